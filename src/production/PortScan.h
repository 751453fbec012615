#pragma once

#include <QString>
#include <QStringList>

// Which serial ports are there right now. --port takes patterns: a path glob
// ("/tmp/gauge-*", "/dev/ttyUSB*") is matched against the file system, so
// symbolic links and pseudo-terminals count too (the system's port list
// never holds those); a bare name or glob ("ttyUSB*") against the system's
// list and /dev.
namespace PortScan {
bool IsPattern(const QString& text);
// The ports the patterns name that exist now, sorted, each once. A name
// without wildcards is kept as given when it exists.
QStringList Expand(const QStringList& patterns);
// The system's serial ports as device paths.
QStringList SystemPorts();
// The device a port name leads to (symbolic links resolved), or the name
// itself when it does not exist.
QString Device(const QString& port);
// What tells one plug-in from the next behind the same name: the device,
// and the name's own node (a re-made link or device node is a new one, even
// when the device number comes back within one look at the ports).
QString Identity(const QString& port);
// Why the port cannot be opened right now, in the port probe's short words
// (another program holds it, no access); empty when it is free.
QString WhyNotFree(const QString& device);
} // namespace PortScan
