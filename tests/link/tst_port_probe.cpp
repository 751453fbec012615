/*
 * Checks how a serial device is probed before use: name resolution, the probe's state and its
 * texts for the user, the environment's answer on whether a port is free, and how lock files and
 * flock on the device decide who holds it. Tests run against a pseudo-terminal from TTestPty. The
 * other holder is a second QSerialPort or a helper process from TOtherSerialProgram. The probe's
 * verdict is compared with what the link's own TQtSerialPort::Open does.
 */
#include "PortProbe.h"
#include "SerialTestKit.h"
#include "TQtLinkEnvironment.h"
#include "TQtSerialPort.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed uid that root takes as its effective user in ProbeWithoutAccess; it is not looked up on
// the system.
constexpr uid_t NobodyUid = 65534;

// The probe as a user without access to the device: root takes another
// effective user for the moment, anyone else loses the permission bits.
TPortProbe ProbeWithoutAccess(const QString& path) {
    // A non-root user loses access through mode 0 on the device, and the probe then runs in this
    // process unchanged.
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(path).constData(), 0);
        return ProbePort(path);
    }
    // If the switch fails, a default-constructed probe is returned, and the caller's state
    // comparison decides the test.
    if (::seteuid(NobodyUid) != 0)
        return {};
    const TPortProbe probe = ProbePort(path);
    // The probe result is kept before switching back to root, and the return value of that switch
    // is not checked.
    [[maybe_unused]] const int back = ::seteuid(0);
    return probe;
}

} // namespace

class TestPortProbe : public QObject {
    Q_OBJECT
  private slots:
    void namesResolveToTheirDevice();
    void states_data();
    void states();
    void environmentAsksTheProbe();
    void otherProgramsLocks_data();
    void otherProgramsLocks();
    void othersSeeOurOpenPort();
};

void TestPortProbe::namesResolveToTheirDevice() {
    TTestPty pty;
    QVERIFY(!pty.Path.isEmpty());
    QTemporaryDir dir;
    // The symlink in a temporary directory must resolve to the pty itself. Stripping /dev/ from
    // the pty path then checks the bare-name form for a device that exists.
    const QString link = dir.filePath(QStringLiteral("gauge"));
    QVERIFY(QFile::link(pty.Path, link));
    QCOMPARE(ResolvePortPath(link), pty.Path);
    QCOMPARE(ResolvePortPath(pty.Path), pty.Path);
    // A bare name is one in /dev, also when it does not exist.
    QCOMPARE(ResolvePortPath(QStringLiteral("ttyNoSuchPort")),
             QStringLiteral("/dev/ttyNoSuchPort"));
    QCOMPARE(ResolvePortPath(pty.Path.mid(QStringLiteral("/dev/").size())), pty.Path);
}

void TestPortProbe::states_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("state");
    // Fragments that the long failure text must and must not contain; an empty fragment is not
    // checked.
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("notSaid");
    QTest::newRow("free") << "free" << int(TPortState::Free) << ""
                          << "";
    // Other programs' locks are the table of otherProgramsLocks.
    QTest::newRow("held in this program")
        << "held" << int(TPortState::Held) << "this program has it open already"
        << "dialout";
    QTest::newRow("no access")
        << "no access" << int(TPortState::NoAccess)
        << "add yourself to the \"dialout\" group (sudo adduser \"$USER\" dialout) and log in again"
        << "in use";
    QTest::newRow("missing, full path")
        << "missing path" << int(TPortState::Missing) << "no such port"
        << "in use";
    QTest::newRow("missing, bare name")
        << "missing name" << int(TPortState::Missing) << "no such port"
        << "in use";
}

void TestPortProbe::states() {
    QFETCH(QString, situation);
    QFETCH(int, state);
    QFETCH(QString, said);
    QFETCH(QString, notSaid);
    TTestPty pty;
    QVERIFY(!pty.Path.isEmpty());
    QSerialPort other(pty.Path);
    TPortProbe probe;
    if (situation == QLatin1String("free")) {
        probe = ProbePort(pty.Path);
    } else if (situation == QLatin1String("held")) {
        QVERIFY(other.open(QIODevice::ReadWrite));
        probe = ProbePort(pty.Path);
    } else if (situation == QLatin1String("no access")) {
        // Owner-only permissions do not stop root, which is why ProbeWithoutAccess then switches
        // root to another user.
        QVERIFY(::chmod(QFile::encodeName(pty.Path).constData(), S_IRUSR | S_IWUSR) == 0);
        probe = ProbeWithoutAccess(pty.Path);
    } else if (situation == QLatin1String("missing path")) {
        probe = ProbePort(QStringLiteral("/dev/ttyNoSuchPort"));
    } else {
        probe = ProbePort(QStringLiteral("ttyNoSuchPort"));
        // The bare name is reported with /dev/ put in front.
        QCOMPARE(probe.Device, QStringLiteral("/dev/ttyNoSuchPort"));
    }
    QCOMPARE(int(probe.State), state);
    const QString text = PortOpenFailureText(QStringLiteral("NAME"), probe);
    if (!said.isEmpty())
        QVERIFY2(text.contains(said), qPrintable(text));
    if (!notSaid.isEmpty())
        QVERIFY2(!text.contains(notSaid), qPrintable(text));
    // Both problem texts are empty exactly when the port is free.
    QCOMPARE(PortProblem(probe).isEmpty(), probe.State == TPortState::Free);
    QCOMPARE(PortProblemShort(probe).isEmpty(), probe.State == TPortState::Free);
}

// The wizard's list of free ports and the link's wait for a released port
// take the same answer.
void TestPortProbe::environmentAsksTheProbe() {
    TTestPty pty;
    TQtLinkEnvironment environment;
    QVERIFY(environment.IsPortFree(pty.Path));
    QSerialPort other(pty.Path);
    QVERIFY(other.open(QIODevice::ReadWrite));
    QVERIFY(!environment.IsPortFree(pty.Path));
    other.close();
    QVERIFY(environment.IsPortFree(pty.Path));
    // A port that does not exist is never reported as free.
    QVERIFY(!environment.IsPortFree(QStringLiteral("ttyNoSuchPort")));
}

// Each row is a way another program (or we) may hold a port. A held port is
// refused by the probe and by the link's open, naming its holder, and no lock
// file of a live process is touched; a stale one goes.
void TestPortProbe::otherProgramsLocks_data() {
    QTest::addColumn<QString>("lock"); // the lock file's content, PID and HOST replaced
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("named"); // in the short and the long text
    QTest::newRow("QLockFile's format, live") << "PID\nsleep\nHOST\n"
                                              << "sleep" << true << "sleep, PID ";
    QTest::newRow("ten right-aligned digits, live") << "TEN\n"
                                                    << "sleep" << true << "sleep, PID ";
    QTest::newRow("plain number, live") << "PID"
                                        << "sleep" << true << "sleep, PID ";
    QTest::newRow("ten digits of a dead process") << "TEN\n"
                                                  << "dead" << false << "";
    QTest::newRow("QLockFile's format, dead process") << "PID\nsleep\nHOST\n"
                                                      << "dead" << false << "";
    // Content that names no process keeps the lock file, and the port counts as held, with the
    // texts naming the lock file.
    QTest::newRow("names no process") << "garbage\n"
                                      << "none" << true << "lock file /var/lock/LCK..";
    // No lock file exists here: the holder is found through its flock on the device and named with
    // its PID.
    QTest::newRow("flock held, no lock file") << ""
                                              << "flock" << true << "flock, PID ";
    QTest::newRow("held by us") << ""
                                << "us" << true << "this program";
}

void TestPortProbe::otherProgramsLocks() {
    QFETCH(QString, lock);
    QFETCH(QString, holder);
    QFETCH(bool, held);
    QFETCH(QString, named);
    if (!LockFolderWritable())
        QSKIP("/var/lock is not writable for this user, so no lock file can be made");
    TTestPty pty;
    QVERIFY(!pty.Path.isEmpty());
    const QString lockPath = PortLockFilePath(pty.Path);
    QVERIFY2(lockPath.startsWith(QStringLiteral("/var/lock/LCK..pts_")), qPrintable(lockPath));

    TOtherSerialProgram other;
    TQtSerialPort ours;
    std::optional<qint64> pid;
    if (holder == QLatin1String("sleep")) {
        QVERIFY(other.StartIdle());
        pid = other.Pid();
    } else if (holder == QLatin1String("dead")) {
        pid = DeadPid();
        QVERIFY(pid);
    } else if (holder == QLatin1String("flock")) {
        QVERIFY(other.StartFlock(pty.Path));
    } else if (holder == QLatin1String("us")) {
        ours.Open(pty.Path);
    }
    std::optional<TTestLockFile> lockFile;
    if (!lock.isEmpty()) {
        QString text = lock;
        // TEN with its line end is replaced by TenDigits' text for the PID, then PID by the plain
        // number; HOST becomes this machine's name.
        if (pid) {
            text.replace(QStringLiteral("TEN\n"),
                         QString::fromLatin1(TTestLockFile::TenDigits(*pid)));
            text.replace(QStringLiteral("PID"), QString::number(*pid));
        }
        text.replace(QStringLiteral("HOST"), QSysInfo::machineHostName());
        lockFile.emplace(lockPath, text.toLatin1());
        QVERIFY2(lockFile->Written, qPrintable(lockPath));
    }

    const TPortProbe probe = ProbePort(pty.Path);
    // A live or unreadable holder makes the port Held, and a dead process's lock leaves it Free.
    QCOMPARE(probe.State, held ? TPortState::Held : TPortState::Free);
    if (held) {
        QVERIFY2(PortProblemShort(probe).contains(named), qPrintable(PortProblemShort(probe)));
        QVERIFY2(PortProblem(probe).contains(named), qPrintable(PortProblem(probe)));
        if (holder == QLatin1String("sleep"))
            QCOMPARE(probe.Holder.Pid, *pid);
        if (lockFile)
            QVERIFY(lockFile->Intact());
    }

    // The link's own open: what identify and an upload do.
    TQtSerialPort link;
    QString failure;
    try {
        // TQtSerialPort::Open reports a held port by throwing TPortOpenFailure. The message must
        // name both the holder and the device path.
        link.Open(pty.Path);
    } catch (const TPortOpenFailure& error) {
        failure = error.Message();
    }
    QCOMPARE(link.IsOpen(), !held);
    if (held) {
        QVERIFY2(failure.contains(named), qPrintable(failure));
        QVERIFY2(failure.contains(pty.Path), qPrintable(failure));
        if (lockFile)
            QVERIFY(lockFile->Intact());
    } else if (lockFile) {
        // A stale lock file is replaced when the link opens, and after Close no lock file is left.
        QVERIFY2(!lockFile->Intact(), "the stale lock file is still there");
    }
    link.Close();
    if (!held && lockFile)
        QVERIFY2(lockFile->Gone(), "a lock file is left after the port was closed");
}

// While the link has the port open, a program that flocks the device, or
// reads the lock file, sees it held; after closing, neither does.
void TestPortProbe::othersSeeOurOpenPort() {
    TTestPty pty;
    QVERIFY(!pty.Path.isEmpty());
    // Before the open and after the close another program can flock the device; while the link
    // holds it, it cannot.
    QVERIFY(OthersCanFlock(pty.Path));
    {
        TQtSerialPort link;
        link.Open(pty.Path);
        QVERIFY(!OthersCanFlock(pty.Path));
        if (LockFolderWritable()) {
            const QByteArray lock = ReadWholeFile(PortLockFilePath(pty.Path));
            // The first line of the lock file, trimmed, must read as this process's PID.
            QCOMPARE(lock.left(lock.indexOf('\n')).trimmed().toLongLong(),
                     QCoreApplication::applicationPid());
        }
        link.Close();
    }
    QVERIFY(OthersCanFlock(pty.Path));
}

QTEST_GUILESS_MAIN(TestPortProbe)
#include "tst_port_probe.moc"
