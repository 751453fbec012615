#pragma once

#include <QSerialPort>
#include <QString>

// Whether a serial port can be opened right now, and if not, why. Every
// place that lists, skips or fails to open a port asks this one probe, so
// that the wizard, the port lists and the command-line tool say the same.
enum class TPortState {
    Free,     // it opens
    Held,     // another program holds it (lock file, flock or exclusive open)
    NoAccess, // the device's permissions keep this user out
    Missing,  // no such device (unplugged, mistyped)
    Unusable, // it exists but does not open as a serial port
};

// Who holds a port, as far as the system tells.
struct TPortHolder {
    qint64 Pid = 0;           // 0 when unknown
    QString Program;          // from /proc/PID/comm; empty when unknown
    bool ThisProgram = false; // our own process, through another open
    QString LockFile;         // the lock file that says so, if one does
};

struct TPortProbe {
    TPortState State = TPortState::Missing;
    QString Device;       // the path probed: the name resolved, links followed
    QString SystemReason; // the system's own words, for Unusable only
    TPortHolder Holder;   // for Held only
};

// The device path a port name leads to: a relative name that is no file here
// ("ttyS0", "pts/3") is one in /dev, and symbolic links are followed, so that
// every name of a port takes the same lock.
QString ResolvePortPath(const QString& name);
// True when the file exists and its permissions keep this process from
// opening it for reading and writing (decided by the effective user, as the
// open would be).
bool PortAccessDenied(const QString& path);
// The UUCP lock file of a device: /var/lock/LCK..ttyUSB0, /var/lock/LCK..pts_3.
QString PortLockFilePath(const QString& device);
// The lock file of the device, read in each convention serial programs use
// (QLockFile's lines, the PID as ten right-aligned digits and a newline, a
// plain number). Held when it names a live process or cannot be read; a lock
// of a dead process is removed. QSerialPort takes a lock in another format
// for stale and deletes it, so this is asked before every open.
TPortProbe CheckPortLockFile(const QString& device);
// Takes flock(LOCK_EX | LOCK_NB) on the open descriptor of the device, kept
// until the descriptor is closed, so that programs using flock see the port
// held. Held, naming the holder, when another open of the device has it.
TPortProbe LockOpenPort(int descriptor, const QString& device);
// Opens the port and closes it again, after the lock file and with flock, as
// the link opens it.
TPortProbe ProbePort(const QString& name);
// What a failed open of the device at path means, from Qt's error kind and
// the device's permissions.
TPortProbe ExplainOpenFailure(const QString& path, const QSerialPort& port);
// Why the port cannot be used and what to do about it, in one phrase that
// follows "Cannot open the port "NAME": "; empty for a free port.
QString PortProblem(const TPortProbe& probe);
// The same, short, for a list of ports: "in use by another program (minicom,
// PID 4242)", "no access (join the "dialout" group)", "not there".
QString PortProblemShort(const TPortProbe& probe);
// The state for a list of every port: "free", else PortProblemShort.
QString PortStateText(const TPortProbe& probe);
// "Cannot open the port "NAME": " and PortProblem.
QString PortOpenFailureText(const QString& name, const TPortProbe& probe);
