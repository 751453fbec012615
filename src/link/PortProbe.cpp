#include "PortProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TPortText {
    Q_DECLARE_TR_FUNCTIONS(PortProbe)
};

const QString DevFolder = QStringLiteral("/dev/");

bool Exists(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

QString ResolvePortPath(const QString& name) {
    // As QSerialPort reads a name, except that a file given relative to the
    // working folder (a link made there) stays itself.
    const bool asGiven = name.startsWith(QLatin1Char('/')) || Exists(name);
    const QString path = asGiven ? name : DevFolder + name;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

bool PortAccessDenied(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK | W_OK, AT_EACCESS) != 0 &&
           errno == EACCES;
}

TPortProbe ProbePort(const QString& name) {
    TPortProbe probe;
    probe.Device = ResolvePortPath(name);
    if (!Exists(probe.Device)) {
        probe.State = TPortState::Missing;
        return probe;
    }
    if (PortAccessDenied(probe.Device)) {
        probe.State = TPortState::NoAccess;
        return probe;
    }
    QSerialPort port(probe.Device);
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        probe.State = TPortState::Free;
        return probe;
    }
    return ExplainOpenFailure(probe.Device, port);
}

TPortProbe ExplainOpenFailure(const QString& path, const QSerialPort& port) {
    TPortProbe probe;
    probe.Device = path;
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        probe.State = TPortState::Missing;
        break;
    case QSerialPort::PermissionError:
        // The user may open the device (checked above), so what kept us out
        // is another program: its lock file, or its exclusive open (EBUSY).
        probe.State = PortAccessDenied(probe.Device) ? TPortState::NoAccess : TPortState::Held;
        break;
    default:
        probe.State = TPortState::Unusable;
        probe.SystemReason = port.errorString();
        break;
    }
    return probe;
}

QString PortProblem(const TPortProbe& probe) {
    switch (probe.State) {
    case TPortState::Free:
        return QString();
    case TPortState::Held:
        return TPortText::tr("it is in use by another program; close that program or choose another port");
    case TPortState::NoAccess:
        return TPortText::tr("you have no access to it; add yourself to the \"dialout\" group "
                             "(sudo adduser \"$USER\" dialout) and log in again");
    case TPortState::Missing:
        return TPortText::tr("there is no such port; check the name and that the adapter is plugged in");
    case TPortState::Unusable:
        return TPortText::tr("it does not open as a serial port (%1)").arg(probe.SystemReason);
    }
    return QString();
}

QString PortProblemShort(const TPortProbe& probe) {
    switch (probe.State) {
    case TPortState::Free:
        return QString();
    case TPortState::Held:
        return TPortText::tr("in use by another program");
    case TPortState::NoAccess:
        return TPortText::tr("no access (join the \"dialout\" group)");
    case TPortState::Missing:
        return TPortText::tr("not there");
    case TPortState::Unusable:
        return TPortText::tr("not a serial port (%1)").arg(probe.SystemReason);
    }
    return QString();
}

QString PortOpenFailureText(const QString& name, const TPortProbe& probe) {
    return TPortText::tr("Cannot open the port \"%1\": %2").arg(name, PortProblem(probe));
}
