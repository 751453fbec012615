#pragma once

#include <QString>
#include <QStringList>

// Serial port names and their order, without asking the system: shared by the
// wizard, the command-line tool and the tests. An entry is a plain port name
// ("COM3", "ttyUSB0") or a described entry "description (name)".
//
// Windows names are told apart by their number (COM3 is COM3 whatever the
// text around it). Unix device names are not: ttyS0 and ttyUSB0 both end in 0,
// so there an entry's identity is its device name.
enum class TPortNaming { ComNumber, DeviceName };
TPortNaming NativePortNaming();

// The last run of decimal digits in text, -1 when none or too large for 32 bits.
int ComPortNumber(const QString& text);
// -1, 0 or 1 by ComPortNumber.
int CompareComPorts(const QString& a, const QString& b);

// The port name of an entry: the text in its last brackets, else the whole text.
QString ComPortName(const QString& entry);
// Names compared piece by piece, digit runs as numbers (ttyS2 before ttyS10).
int CompareComPortNames(const QString& a, const QString& b);

// The pure core of ListComPorts: described entries first, then every plain
// name whose port is not listed yet, ordered by port.
QStringList MergeComPorts(const QStringList& described, const QStringList& plain,
                          TPortNaming naming);

// The pure core of EnumSerialCommPorts: the system's plain port names in
// order. With COM numbering and no names, the given list stays, or COM1 to
// COM8 when it is empty.
QStringList PlainComPorts(QStringList names, const QStringList& given, TPortNaming naming);
