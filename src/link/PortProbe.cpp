#include "PortProbe.h"

#include "LinkLogging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

class TPortText {
    Q_DECLARE_TR_FUNCTIONS(PortProbe)
};

const QString DevFolder = QStringLiteral("/dev/");
// Where serial programs and QSerialPort put their UUCP lock files.
const QString LockFolder = QStringLiteral("/var/lock/");
// More than any lock file's PID line; a larger file is not read whole.
constexpr qint64 LockFileReadLimit = 4096;

bool Exists(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

// The PID a lock file names: its first line as a decimal number, whatever
// spaces pad it (QLockFile writes the PID, program and host on three lines;
// older programs "%10d\n" or the bare number). 0 when it names none.
qint64 LockFilePid(const QByteArray& content) {
    const int end = content.indexOf('\n');
    bool ok = false;
    const qint64 pid = content.left(end < 0 ? content.size() : end).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool ProcessAlive(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // EPERM: it exists, but belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

TPortHolder HolderOf(qint64 pid) {
    TPortHolder holder;
    holder.Pid = pid;
    holder.ThisProgram = pid == qint64(::getpid());
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        holder.Program = QString::fromLocal8Bit(comm.read(256)).trimmed();
    return holder;
}

// The process that holds flock on the device, from /proc/locks, where a
// lock reads "1: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF" with
// the device number of the file system in hex. Unknown (PID 0) when the
// system does not tell.
TPortHolder FlockHolder(const QString& device) {
    struct stat node {};
    if (::stat(QFile::encodeName(device).constData(), &node) != 0)
        return {};
    const QByteArray file = QByteArray::number(major(node.st_dev), 16).rightJustified(2, '0') +
                            ':' +
                            QByteArray::number(minor(node.st_dev), 16).rightJustified(2, '0') +
                            ':' + QByteArray::number(qulonglong(node.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Waiters are listed with "->" after the number; they hold nothing.
        if (fields.size() < 6 || fields[1] != "FLOCK" ||
            fields[5].compare(file, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 pid = fields[4].toLongLong(&ok);
        if (ok && pid > 0)
            return HolderOf(pid);
    }
    return {};
}

TPortHolder UnknownHolder(const QString& lockFile) {
    TPortHolder holder;
    holder.LockFile = lockFile;
    return holder;
}

TPortProbe Held(const QString& device, const TPortHolder& holder) {
    TPortProbe probe;
    probe.State = TPortState::Held;
    probe.Device = device;
    probe.Holder = holder;
    return probe;
}

// "minicom, PID 4242", "PID 4242", "lock file /var/lock/LCK..ttyUSB0", or
// empty when nothing is known.
QString HolderDetails(const TPortHolder& holder) {
    if (holder.Pid <= 0)
        return holder.LockFile.isEmpty() ? QString()
                                         : TPortText::tr("lock file %1").arg(holder.LockFile);
    if (holder.Program.isEmpty())
        return TPortText::tr("PID %1").arg(holder.Pid);
    return TPortText::tr("%1, PID %2").arg(holder.Program).arg(holder.Pid);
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
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK | W_OK, AT_EACCESS) !=
               0 &&
           errno == EACCES;
}

QString PortLockFilePath(const QString& device) {
    // Named as QSerialPort names it, so that both find the same file.
    QString name = device.startsWith(DevFolder) ? device.mid(DevFolder.size()) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return LockFolder + QStringLiteral("LCK..") + name;
}

TPortProbe CheckPortLockFile(const QString& device) {
    TPortProbe probe;
    probe.State = TPortState::Free;
    probe.Device = device;
    const QString path = PortLockFilePath(device);
    QFile lock(path);
    if (!lock.exists())
        return probe;
    // A file that cannot be read or names no PID may be one being written
    // right now: taken as held, never removed.
    if (!lock.open(QIODevice::ReadOnly)) {
        qCDebug(lcLink).noquote() << "lock file" << path << "unreadable:" << lock.errorString();
        return Held(device, UnknownHolder(path));
    }
    const qint64 pid = LockFilePid(lock.read(LockFileReadLimit));
    lock.close();
    if (pid == 0) {
        qCDebug(lcLink).noquote() << "lock file" << path << "names no process";
        return Held(device, UnknownHolder(path));
    }
    if (ProcessAlive(pid)) {
        TPortHolder holder = HolderOf(pid);
        holder.LockFile = path;
        qCDebug(lcLink).noquote() << "port" << device << "locked by" << holder.Program << "PID"
                                  << pid;
        return Held(device, holder);
    }
    // The convention lets anyone remove the lock of a dead process.
    if (QFile::remove(path))
        qCDebug(lcLink).noquote() << "removed the stale lock file" << path << "of PID" << pid;
    else
        qCDebug(lcLink).noquote() << "cannot remove the stale lock file" << path << "of PID" << pid;
    return probe;
}

TPortProbe LockOpenPort(int descriptor, const QString& device) {
    TPortProbe probe;
    probe.State = TPortState::Free;
    probe.Device = device;
    if (descriptor < 0)
        return probe;
    int result = 0;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return probe;
    if (errno != EWOULDBLOCK) {
        // A device without flock support: nothing to honour or to show.
        qCDebug(lcLink).noquote() << "no flock on" << device << ":" << qt_error_string(errno);
        return probe;
    }
    const TPortHolder holder = FlockHolder(device);
    qCDebug(lcLink).noquote() << "port" << device << "held with flock by" << holder.Program << "PID"
                              << holder.Pid;
    return Held(device, holder);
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
    const TPortProbe lockFile = CheckPortLockFile(probe.Device);
    if (lockFile.State != TPortState::Free)
        return lockFile; // QSerialPort would take that lock for stale
    QSerialPort port(probe.Device);
    if (port.open(QIODevice::ReadWrite)) {
        probe = LockOpenPort(int(port.handle()), probe.Device);
        port.close(); // lets go of the flock too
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
        if (probe.State == TPortState::Held)
            probe.Holder = CheckPortLockFile(path).Holder;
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
        if (probe.Holder.ThisProgram)
            return TPortText::tr("this program has it open already; choose another port");
        if (const QString holder = HolderDetails(probe.Holder); !holder.isEmpty())
            return TPortText::tr("it is in use by another program (%1); close that program or "
                                 "choose another port")
                .arg(holder);
        return TPortText::tr(
            "it is in use by another program; close that program or choose another port");
    case TPortState::NoAccess:
        return TPortText::tr("you have no access to it; add yourself to the \"dialout\" group "
                             "(sudo adduser \"$USER\" dialout) and log in again");
    case TPortState::Missing:
        return TPortText::tr(
            "there is no such port; check the name and that the adapter is plugged in");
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
        if (probe.Holder.ThisProgram)
            return TPortText::tr("open in this program");
        if (const QString holder = HolderDetails(probe.Holder); !holder.isEmpty())
            return TPortText::tr("in use by another program (%1)").arg(holder);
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

QString PortStateText(const TPortProbe& probe) {
    return probe.State == TPortState::Free ? TPortText::tr("free") : PortProblemShort(probe);
}

QString PortOpenFailureText(const QString& name, const TPortProbe& probe) {
    return TPortText::tr("Cannot open the port \"%1\": %2").arg(name, PortProblem(probe));
}
