#pragma once

#include <QSerialPort>
#include <QString>

// Whether a serial port can be opened right now, and if not, why. Every
// place that lists, skips or fails to open a port asks this one probe, so
// that the wizard, the port lists and the command-line tool say the same.
enum class TPortState {
    Free,     // it opens
    Held,     // another program holds it (lock file or exclusive open)
    NoAccess, // the device's permissions keep this user out
    Missing,  // no such device (unplugged, mistyped)
    Unusable, // it exists but does not open as a serial port
};

struct TPortProbe {
    TPortState State = TPortState::Missing;
    QString Device;       // the path probed: the name resolved, links followed
    QString SystemReason; // the system's own words, for Unusable only
};

// The device path a port name leads to: a relative name that is no file here
// ("ttyS0", "pts/3") is one in /dev, and symbolic links are followed, so that
// every name of a port takes the same lock.
QString ResolvePortPath(const QString& name);
// True when the file exists and its permissions keep this process from
// opening it for reading and writing (decided by the effective user, as the
// open would be).
bool PortAccessDenied(const QString& path);
// Opens the port and closes it again; QSerialPort honours the lock files
// other serial programs take.
TPortProbe ProbePort(const QString& name);
// What a failed open of the device at path means, from Qt's error kind and
// the device's permissions.
TPortProbe ExplainOpenFailure(const QString& path, const QSerialPort& port);
// Why the port cannot be used and what to do about it, in one phrase that
// follows "Cannot open the port "NAME": "; empty for a free port.
QString PortProblem(const TPortProbe& probe);
// The same, short, for a list of ports: "in use by another program", "no
// access (not in the dialout group)", "not there".
QString PortProblemShort(const TPortProbe& probe);
// "Cannot open the port "NAME": " and PortProblem.
QString PortOpenFailureText(const QString& name, const TPortProbe& probe);
