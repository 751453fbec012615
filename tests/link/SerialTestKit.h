#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <pty.h>
#include <unistd.h>

// Pseudo-terminals and other serial programs, for tests of how ports are
// shared.

// A pseudo-terminal: a serial port as far as a program can tell.
struct TTestPty {
    int Master = -1;
    int Slave = -1;
    QString Path;
    TTestPty() {
        char name[256] = {};
        if (::openpty(&Master, &Slave, name, nullptr, nullptr) == 0)
            Path = QString::fromLocal8Bit(name);
    }
    ~TTestPty() {
        if (Slave >= 0)
            ::close(Slave);
        if (Master >= 0)
            ::close(Master);
    }
    TTestPty(const TTestPty&) = delete;
    TTestPty& operator=(const TTestPty&) = delete;
};

// Another serial program, as tests play it: a child process whose PID goes
// into a lock file, or flock(1) holding the device. It ends with the object.
class TOtherSerialProgram {
  public:
    // Bounds every wait on a child process.
    static constexpr int WaitMs = 10000;

    // A process that only waits ("sleep" in /proc/PID/comm).
    bool StartIdle() {
        FProcess.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        return FProcess.waitForStarted(WaitMs);
    }
    // flock(1) holding the device, started once it says it has the lock.
    bool StartFlock(const QString& device) {
        FProcess.start(QStringLiteral("flock"),
                       {QStringLiteral("--exclusive"), QStringLiteral("--nonblock"), device,
                        QStringLiteral("-c"), QStringLiteral("echo locked; exec sleep 60")});
        return FProcess.waitForReadyRead(WaitMs) && FProcess.readAll().startsWith("locked");
    }
    qint64 Pid() const { return FProcess.processId(); }
    ~TOtherSerialProgram() {
        FProcess.kill();
        FProcess.waitForFinished(WaitMs);
    }

  private:
    QProcess FProcess;
};

// The PID of a process that has ended.
inline std::optional<qint64> DeadPid() {
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    if (!process.waitForStarted(TOtherSerialProgram::WaitMs))
        return std::nullopt;
    const qint64 pid = process.processId();
    if (!process.waitForFinished(TOtherSerialProgram::WaitMs))
        return std::nullopt;
    return pid;
}

// Whether another program could flock the device now (flock(1) without waiting).
inline bool OthersCanFlock(const QString& device) {
    QProcess process;
    process.start(QStringLiteral("flock"),
                  {QStringLiteral("--exclusive"), QStringLiteral("--nonblock"), device,
                   QStringLiteral("true")});
    return process.waitForFinished(TOtherSerialProgram::WaitMs) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Lock files live in /var/lock, which only some users may write.
inline bool LockFolderWritable() {
    return QFileInfo(QStringLiteral("/var/lock")).isWritable();
}

inline QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A lock file the test made, removed with the object.
class TTestLockFile {
  public:
    TTestLockFile(const QString& path, const QByteArray& content) : FPath(path), FContent(content) {
        QFile file(path);
        Written = !QFileInfo::exists(path) && file.open(QIODevice::WriteOnly) &&
                  file.write(content) == content.size();
    }
    ~TTestLockFile() { QFile::remove(FPath); }
    TTestLockFile(const TTestLockFile&) = delete;
    TTestLockFile& operator=(const TTestLockFile&) = delete;

    // The PID as serial terminals write it: ten right-aligned digits and a newline.
    static QByteArray TenDigits(qint64 pid) {
        return QStringLiteral("%1\n").arg(pid, 10).toLatin1();
    }
    bool Intact() const { return ReadWholeFile(FPath) == FContent; }
    bool Gone() const { return !QFileInfo::exists(FPath); }

    bool Written = false;

  private:
    QString FPath;
    QByteArray FContent;
};
