/*
 * Runs the command-line tool against a pseudo-terminal or a rack of simulated gauges while a
 * helper process holds some ports, either through a UUCP lock file carrying its PID in ten digits
 * or through flock. The ports test walks four holder cases row by row. For each, it sets up the
 * holder, checks the 'ports' listing and, for a held port, checks that 'identify' fails and leaves
 * the lock file alone. The upload test runs '--all' over three rack ports, two of them held, and
 * checks the per-port lines and the closing counts.
 */
#include "../link/SerialTestKit.h"
#include "CliRunner.h"
#include "GaugeRackProcess.h"
#include "SetupFile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <unistd.h>

namespace {

// The UUCP lock file of a device, spelled out as serial programs name it.
QString LockFileOf(const QString& device) {
    // Symlinks are resolved first, then the leading "/dev/" is cut by its length and any further
    // slash becomes an underscore, so /dev/pts/3 gives LCK..pts_3.
    QString name = QFileInfo(device).canonicalFilePath().mid(int(qstrlen("/dev/")));
    return QStringLiteral("/var/lock/LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

QString WriteSetup(const QTemporaryDir& dir) {
    TScreen730 screen;
    // Every pixel whose x + y is a multiple of three is set, for example (0,0), (2,1) and (1,2),
    // so the screen is neither blank nor full.
    screen.SetSize(128, 64);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, (x + y) % 3 == 0);
    const QString file = dir.filePath(QStringLiteral("ports.gsu"));
    SaveSetupFile(file, true, 0, screen);
    return file;
}

} // namespace

class TestCliPorts : public QObject {
    Q_OBJECT
  private slots:
    void portsAndIdentifySayWhoHoldsAPort_data();
    void portsAndIdentifySayWhoHoldsAPort();
    void uploadAllSkipsOtherProgramsPorts();
};

// 'ports' shows each port's state under its name; identify refuses a port
// another program holds, naming it, and leaves that program's lock file be.
void TestCliPorts::portsAndIdentifySayWhoHoldsAPort_data() {
    // An empty holder leaves the port free; the placeholder "PID PID" in state is swapped for the
    // helper's real PID before any comparison.
    QTest::addColumn<QString>(
        "holder"); // sleep: a lock file of ten digits; flock; dead: a stale lock
    QTest::addColumn<QString>("state"); // PID stands for the holder's
    QTest::newRow("free") << ""
                          << "free";
    QTest::newRow("lock file of a live process") << "sleep"
                                                 << "in use by another program (sleep, PID PID)";
    QTest::newRow("flock") << "flock"
                           << "in use by another program (flock, PID PID)";
    QTest::newRow("stale lock file") << "dead"
                                     << "free";
}

void TestCliPorts::portsAndIdentifySayWhoHoldsAPort() {
    QFETCH(QString, holder);
    QFETCH(QString, state);
    // Only the lock-file rows need the lock folder; flock works on the device itself.
    if ((holder == QLatin1String("sleep") || holder == QLatin1String("dead")) &&
        !LockFolderWritable())
        QSKIP("/var/lock is not writable for this user, so no lock file can be made");
    TTestPty pty;
    QVERIFY(!pty.Path.isEmpty());
    TOtherSerialProgram other;
    // Only the sleep and dead rows write a lock file, so every later check on it is guarded by
    // !lock.
    std::optional<TTestLockFile> lock;
    if (holder == QLatin1String("sleep")) {
        QVERIFY(other.StartIdle());
        lock.emplace(LockFileOf(pty.Path), TTestLockFile::TenDigits(other.Pid()));
    } else if (holder == QLatin1String("dead")) {
        const std::optional<qint64> dead = DeadPid();
        QVERIFY(dead);
        lock.emplace(LockFileOf(pty.Path), TTestLockFile::TenDigits(*dead));
    } else if (holder == QLatin1String("flock")) {
        QVERIFY(other.StartFlock(pty.Path));
    }
    QVERIFY(!lock || lock->Written);
    // For the free and dead rows no helper runs and state holds no placeholder, so this leaves it
    // unchanged.
    state.replace(QStringLiteral("PID PID"), QStringLiteral("PID %1").arg(other.Pid()));

    const TCliResult ports = RunCli({"ports", "--port", pty.Path});
    QCOMPARE(ports.ExitCode, 0);
    // The device path stands alone on one line and its state follows on the next, indented by four
    // spaces.
    QCOMPARE(ports.Out, QStringLiteral("%1\n    %2\n").arg(pty.Path, state));
    // Listing the ports also removes a stale lock file.
    if (holder == QLatin1String("dead"))
        QVERIFY2(lock->Gone(), "the stale lock file is still there");
    if (state == QLatin1String("free"))
        return;
    // Identify must neither delete nor rewrite the other program's lock file, checked before and
    // after the run.
    QVERIFY(!lock || lock->Intact());
    const TCliResult identify = RunCli({"identify", "--port", pty.Path});
    QCOMPARE(identify.ExitCode, 1);
    const QString expected =
        QStringLiteral(
            "Cannot open the port \"%1\": it is %2; close that program or choose another port")
            .arg(pty.Path, state);
    QVERIFY2(identify.Err.contains(expected), qPrintable(identify.Err));
    QVERIFY(!lock || lock->Intact());
}

// --all goes past ports other programs hold, by lock file or by flock, and
// says who holds them.
void TestCliPorts::uploadAllSkipsOtherProgramsPorts() {
    if (!LockFolderWritable())
        QSKIP("/var/lock is not writable for this user, so no lock file can be made");
    QTemporaryDir dir;
    const QString setup = WriteSetup(dir);
    const QString base = dir.filePath(QStringLiteral("gauge"));
    TGaugeRackProcess rack(3, {"--link", base});
    QCOMPARE(rack.Ports.size(), 3);
    TOtherSerialProgram lockHolder;
    QVERIFY(lockHolder.StartIdle());
    // The port at index 1 is the one named with suffix -2 in the skip line below; index 2 is -3.
    TTestLockFile lock(LockFileOf(rack.Ports.at(1)), TTestLockFile::TenDigits(lockHolder.Pid()));
    QVERIFY(lock.Written);
    TOtherSerialProgram flockHolder;
    QVERIFY(flockHolder.StartFlock(QFileInfo(rack.Ports.at(2)).canonicalFilePath()));

    const TCliResult result =
        RunCli({"upload", setup, "--all", "--port", base + QStringLiteral("-*")});
    // Skipped ports do not make the run fail: exit code 0, with one port programmed and two
    // skipped.
    QCOMPARE(result.ExitCode, 0);
    QVERIFY2(result.Out.contains(
                 QStringLiteral("%1-2: skipped: in use by another program (sleep, PID %2)")
                     .arg(base)
                     .arg(lockHolder.Pid())),
             qPrintable(result.Out));
    QVERIFY2(result.Out.contains(
                 QStringLiteral("%1-3: skipped: in use by another program (flock, PID %2)")
                     .arg(base)
                     .arg(flockHolder.Pid())),
             qPrintable(result.Out));
    QVERIFY2(result.Out.contains(base + QStringLiteral("-1: OK")), qPrintable(result.Out));
    QVERIFY2(result.Out.contains(QStringLiteral("Programmed: 1, failed: 0, skipped: 2")),
             qPrintable(result.Out));
    QVERIFY(lock.Intact());
}

QTEST_GUILESS_MAIN(TestCliPorts)
#include "tst_cli_ports.moc"
