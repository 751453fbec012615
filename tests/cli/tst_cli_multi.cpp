/*
 * Runs pelmora-cli against a rack of emulated gauges (TGaugeRackProcess), over several ports at
 * once and in --watch mode. It checks per-port results, the summary table, --json lines, and what
 * each gauge's log and flash file hold afterwards. initTestCase writes the one setup file that
 * every test uploads. Watch tests start the CLI through TRunningCli, which keeps it running while
 * the test plugs, unplugs, mutes or swaps gauges through rack.Control and waits for the matching
 * output lines. Interrupt then sends SIGINT and collects the totals.
 */
#include "CliRunner.h"
#include "GaugeRackProcess.h"
#include "SetupFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

namespace {

// Bytes per page in the emulator's flash file, so page p begins at byte p * 264.
constexpr int PageBytes = 264;
// The emulator's default InfoValue4 is 0x3F8: a 128x64 screen starts 8 pages below it.
constexpr int FirstPage = 0x3F8 - 8;

// Writes a 128x64, enabled, type-0 setup. Pixel (x, y) is set when x + 3y is a multiple of 5, so
// the set columns shift from row to row and a misplaced byte shows. Every call writes the same
// path.
QString WriteSetup(const QTemporaryDir& dir) {
    TScreen730 screen;
    screen.SetSize(128, 64);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, (x + 3 * y) % 5 == 0);
    const QString file = dir.filePath(QStringLiteral("line.gsu"));
    SaveSetupFile(file, true, 0, screen);
    return file;
}

// The bytes an upload of WriteSetup's file leaves in flash: 0x60, 128 and 8 (64 rows / 8), then
// the packed screen. The loaded flag and type are ignored, so the result fits only an enabled
// 128x64 setup such as FSetup.
QByteArray ExpectedPayload(const QString& setupFile) {
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    LoadSetupFile(setupFile, enabled, gaugeType, screen);
    return QByteArray(1, char(0x60)).append(char(128)).append(char(8)).append(screen.Packed());
}

// Reads size bytes from the given page of an emulator flash file; page 1008, for example, starts
// at byte 266112. An unreadable file or failed seek gives an empty array, and a file ending early
// gives fewer bytes; either fails the caller's comparison.
QByteArray FlashAt(const QString& flashFile, int page, int size) {
    QFile file(flashFile);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(page) * PageBytes))
        return QByteArray();
    return file.read(size);
}

// What the PC sent last, from an emulator --log: the link ends with its end
// byte 1b. A gauge busy sending reads it a little later: waits for it, bounded.
// Answers the log's last line when it is not.
QString EndedWithEndByte(const QString& logFile) {
    // Lines holding " < " are the PC's, and only the last of them counts. The whole log is read
    // again every 20 ms for up to 10 s. A missing log leaves that line empty, so the wait runs its
    // full time. At most 200 bytes of the line are returned.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        QFile log(logFile);
        QByteArray last;
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (line.contains(" < "))
                    last = line;
        if (last.endsWith(" 1b"))
            return QString();
        if (deadline.hasExpired())
            return logFile + QStringLiteral(": ") + QString::fromLatin1(last.left(200));
        QThread::msleep(20);
    }
}

// How often the gauge behind an emulator --log sent its identification.
int Identifications(const QString& logFile) {
    // Counts " > 01 58 " in the whole log. The count is 0 while the log cannot be opened, and a
    // wait simply keeps polling.
    QFile log(logFile);
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count(" > 01 58 ")) : 0;
}

// Waits, bounded, until the gauge has identified itself count times.
bool WaitForIdentifications(const QString& logFile, int count) {
    // Polls every 20 ms for up to 60 s. A count that is already reached returns true at once.
    const QDeadlineTimer deadline(60000);
    while (Identifications(logFile) < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Every line of a --json run as parsed objects; a line that is no JSON object fails.
QList<QJsonObject> JsonLines(const QString& out, QString& bad) {
    // Blank lines are skipped. Each line that fails to parse, or parses to something other than an
    // object, is added to bad with its newline, so the caller can print them all.
    QList<QJsonObject> objects;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            bad += line + QLatin1Char('\n');
        else
            objects << document.object();
    }
    return objects;
}

// Counts the lines that begin with start. The count runs over all of the text, and an empty start
// counts every line.
int CountLines(const QString& text, const QString& start) {
    int count = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(start))
            ++count;
    return count;
}

// pelmora-cli running on its own, read line by line while the test acts.
class TRunningCli {
  public:
    // Keeps stdout and stderr apart so Out holds only stdout. start does not wait; a program that
    // fails to start makes the first WaitForLines return false.
    explicit TRunningCli(const QStringList& arguments) {
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"), arguments);
    }
    // Kills a CLI still running when the object goes out of scope, for example after a failed
    // QVERIFY returns early, and waits up to 5 s so no CLI outlives its test.
    ~TRunningCli() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    // Waits until count lines start with start; false after timeoutMs.
    bool WaitForLines(const QString& start, int count, int timeoutMs = 60000) {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            // Out grows by what arrived since the last read and is counted whole, so count is a
            // running total over the CLI's life. A second OK is therefore awaited with count 2. A
            // timeoutMs of 0 takes only what has already arrived and checks once.
            Out += QString::fromLocal8Bit(FProcess.readAllStandardOutput());
            if (CountLines(Out, start) >= count)
                return true;
            // A CLI that has ended prints nothing more, so waiting is pointless. stderr is
            // collected only here and in Interrupt.
            if (deadline.hasExpired() || FProcess.state() == QProcess::NotRunning) {
                Err += QString::fromLocal8Bit(FProcess.readAllStandardError());
                return false;
            }
            // Waits at least 1 ms, since a remaining time of −1 would mean a wait without bound.
            FProcess.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }
    // Sends SIGINT as Ctrl+C would, waits up to timeoutMs for the CLI to end, and appends its last
    // output, including the totals printed at the end. Returns whether the CLI ended in time.
    bool Interrupt(int timeoutMs = 30000) {
        ::kill(pid_t(FProcess.processId()), SIGINT);
        const bool ended = FProcess.waitForFinished(timeoutMs);
        Out += QString::fromLocal8Bit(FProcess.readAllStandardOutput());
        Err += QString::fromLocal8Bit(FProcess.readAllStandardError());
        return ended;
    }
    int ExitCode() const {
        // Gives −1 when the CLI crashed or was killed, so only a code the CLI itself returned can
        // equal an expected value.
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }

    // Everything read from stdout so far. Err receives stderr only after a failed wait or
    // Interrupt.
    QString Out;
    QString Err;

  private:
    QProcess FProcess;
};

} // namespace

// FDir holds every test's files under names that differ per test. FSetup is the one setup file all
// tests upload; initTestCase sets both.
class TestCliMulti : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void oneFailingGaugeStopsNoOther();
    void allSkipsPortHeldByAnotherProgram();
    void watchProgramsOncePerPlugIn();
    void watchProgramsAGaugeThatAnswersAgain();
    void jsonLinesHoldTheFields();
    void verifyPolicyHoldsForSeveralPorts_data();
    void verifyPolicyHoldsForSeveralPorts();
    void watchServesTwoNamesOfADeviceOnce();
    void patternMatchingNothingIsNamed();
    void watchAdapterGoneBeforeAnyGaugeIsNoFailure();
    void watchWritesOnlyWhatDiffers_data();
    void watchWritesOnlyWhatDiffers();
    void jsonCarriesControlBytesAsJson_data();
    void jsonCarriesControlBytesAsJson();
    void summaryEscapesPortNames();
    void portThatDoesNotOpenHasItsKind_data();
    void portThatDoesNotOpenHasItsKind();
    void watchLeavesAGaugeAloneUntilUnplugged_data();
    void watchLeavesAGaugeAloneUntilUnplugged();
    void watchServesShortPlugIns();

  private:
    QTemporaryDir FDir;
    QString FSetup;
};

// Stops the run at once if the temporary folder could not be made, before any setup file is
// written into it.
void TestCliMulti::initTestCase() {
    QVERIFY(FDir.isValid());
    FSetup = WriteSetup(FDir);
}

// Two good gauges among a wrong model, a refusal and a hang-up: the good ones
// are programmed and verified, the summary names each failure, every link
// that still had a gauge ends with its end byte.
void TestCliMulti::oneFailingGaugeStopsNoOther() {
    const QString base = FDir.filePath(QStringLiteral("several"));
    // Five gauges with ports base-1 to base-5, flash files base-flash-N and logs base-log-N. Gauge
    // 2 is an 807, gauge 3 refuses the upload and gauge 4 hangs up.
    TGaugeRackProcess rack(5, {"--link", base, "--flash", base + "-flash", "--log", base + "-log",
                               "--gauge", "2=--model 807", "--gauge", "3=--bel-upload", "--gauge",
                               "4=--hangup-after 1"});
    QCOMPARE(rack.Ports.size(), 5);
    QStringList arguments{"upload", FSetup};
    for (int i = 1; i <= 5; ++i)
        arguments << "--port" << QStringLiteral("%1-%2").arg(base).arg(i);
    const TCliResult result = RunCli(arguments);
    // The exit code is 1 because three gauges failed, even though two were programmed.
    QCOMPARE(result.ExitCode, 1);
    const QByteArray payload = ExpectedPayload(FSetup);
    for (int good : {1, 5}) {
        const QString port = QStringLiteral("%1-%2").arg(base).arg(good);
        QVERIFY2(
            result.Out.contains(port + QStringLiteral(": OK, pages %1 to %2 written and verified")
                                           .arg(FirstPage)
                                           .arg(FirstPage + 3)),
            qPrintable(result.Out));
        QCOMPARE(FlashAt(QStringLiteral("%1-flash-%2").arg(base).arg(good), FirstPage,
                         int(payload.size())),
                 payload);
    }
    // The summary starts at its PORT header. Rows are matched as regular expressions, with " +"
    // standing for the padding between columns.
    const QString summary = result.Out.mid(result.Out.indexOf(QStringLiteral("\nPORT")));
    const QStringList expected{
        QStringLiteral("-2 +807 +FAILED .*Invalid Gauge Type: The gauge is an 807"),
        QStringLiteral("-3 +730 +FAILED .*The gauge does not support downloading welcome screens"),
        QStringLiteral("-4 +730 +FAILED .*The connection to the gauge was lost"),
        QStringLiteral("-1 +730 +ok "), QStringLiteral("-5 +730 +ok ")};
    for (const QString& row : expected)
        QVERIFY2(summary.contains(QRegularExpression(row)), qPrintable(row + "\n" + summary));
    // Two programmed (gauges 1 and 5) plus three failed account for all five ports.
    QVERIFY2(summary.contains(QStringLiteral("Programmed: 2, failed: 3, skipped: 0")),
             qPrintable(summary));
    // Gauge 4 is left out: it hung up, and its link is gone, as the last check shows.
    for (int released : {1, 2, 3, 5})
        QCOMPARE(EndedWithEndByte(QStringLiteral("%1-log-%2").arg(base).arg(released)), QString());
    // A hang-up is no reason to hold the port: the gauge is gone with its port.
    QVERIFY(!QFileInfo::exists(base + QStringLiteral("-4")));
}

void TestCliMulti::allSkipsPortHeldByAnotherProgram() {
    const QString base = FDir.filePath(QStringLiteral("all"));
    TGaugeRackProcess rack(2, {"--link", base});
    QCOMPARE(rack.Ports.size(), 2);
    QSerialPort other(rack.Ports.at(1)); // another program holds gauge 2
    QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    // --all with the glob base-* reaches both gauges. The held port is skipped rather than failed,
    // so the exit code stays 0.
    const TCliResult result =
        RunCli({"upload", FSetup, "--all", "--port", base + QStringLiteral("-*")});
    QCOMPARE(result.ExitCode, 0);
    QVERIFY2(result.Out.contains(base + QStringLiteral("-2: skipped: in use by another program")),
             qPrintable(result.Out));
    QVERIFY(result.Out.contains(base + QStringLiteral("-1: OK")));
    QVERIFY(result.Out.contains(QStringLiteral("Programmed: 1, failed: 0, skipped: 1")));
    // The CLI must not have taken the port away from its other holder.
    QVERIFY(other.isOpen());
}

// One gauge programmed per plug-in: gauge 2 plugged in later proves the scans
// went on without programming gauge 1 twice; unplugging and plugging gauge 1
// programs it again; Ctrl+C during an upload ends with the end byte and the totals.
void TestCliMulti::watchProgramsOncePerPlugIn() {
    const QString base = FDir.filePath(QStringLiteral("watch"));
    const QString fifo = FDir.filePath(QStringLiteral("watch-control"));
    // Gauge 3 falls silent once identified, so that Ctrl+C finds its upload
    // under way however loaded the machine is.
    TGaugeRackProcess rack(
        3, {"--link", base, "--log", base + "-log", "--gauge", "3=--silent-after-identify"}, fifo);
    QCOMPARE(rack.Ports.size(), 3);
    // Gauges 2 and 3 start unplugged, so only gauge 1 is there when the watch begins.
    QVERIFY(rack.Control(QStringLiteral("unplug 2")));
    QVERIFY(rack.Control(QStringLiteral("unplug 3")));
    TRunningCli cli(
        {"upload", FSetup, "--watch", "--port", base + QStringLiteral("-*"), "--interval", "100"});
    const QString gauge1 = base + QStringLiteral("-1: ");
    const QString gauge2 = base + QStringLiteral("-2: ");
    const QString gauge3 = base + QStringLiteral("-3: ");
    QVERIFY2(cli.WaitForLines(gauge1 + QStringLiteral("OK"), 1), qPrintable(cli.Out + cli.Err));

    QVERIFY(rack.Control(QStringLiteral("plug 2")));
    QVERIFY2(cli.WaitForLines(gauge2 + QStringLiteral("OK"), 1), qPrintable(cli.Out));
    // Gauge 1's "gauge 730" line appears only once: the scans that found gauge 2 did not serve
    // gauge 1 again.
    QCOMPARE(CountLines(cli.Out, gauge1 + QStringLiteral("gauge 730")), 1);

    QVERIFY(rack.Control(QStringLiteral("unplug 1")));
    QVERIFY2(cli.WaitForLines(gauge1 + QStringLiteral("unplugged"), 1), qPrintable(cli.Out));
    QVERIFY(rack.Control(QStringLiteral("plug 1")));
    // The count is cumulative: 2 means one OK for the first plug-in and one for the second.
    QVERIFY2(cli.WaitForLines(gauge1 + QStringLiteral("OK"), 2), qPrintable(cli.Out));

    QVERIFY(rack.Control(QStringLiteral("plug 3")));
    // Gauge 3 identifies itself and then falls silent, so its upload is under way when the
    // interrupt comes.
    QVERIFY2(cli.WaitForLines(gauge3 + QStringLiteral("gauge 730"), 1), qPrintable(cli.Out));
    QVERIFY(cli.Interrupt());
    QCOMPARE(cli.ExitCode(), 1); // the interrupted gauge was not programmed
    QVERIFY2(cli.Out.contains(gauge3 + QStringLiteral("FAILED: Interrupted")), qPrintable(cli.Out));
    // Programmed counts plug-ins, not gauges: gauge 1 twice plus gauge 2 once make 3, and gauge 3
    // is the one failure.
    QVERIFY2(cli.Out.contains(QStringLiteral("Programmed: 3, failed: 1, skipped: 0")),
             qPrintable(cli.Out));
    QCOMPARE(CountLines(cli.Out, gauge1 + QStringLiteral("OK")), 2);
    QCOMPARE(CountLines(cli.Out, gauge2 + QStringLiteral("OK")), 1);
    QCOMPARE(EndedWithEndByte(base + QStringLiteral("-log-3")), QString());
    QCOMPARE(EndedWithEndByte(base + QStringLiteral("-log-1")), QString());
}

// Gauges changing on an adapter that stays plugged in: the port never goes
// away. Switched off and on, the gauge still holds the screen; swapped for
// another, the new one is written at once, however short the silence.
void TestCliMulti::watchProgramsAGaugeThatAnswersAgain() {
    const QString base = FDir.filePath(QStringLiteral("again"));
    const QString fifo = FDir.filePath(QStringLiteral("again-control"));
    TGaugeRackProcess rack(1, {"--link", base}, fifo);
    QCOMPARE(rack.Ports.size(), 1);
    TRunningCli cli(
        {"upload", FSetup, "--watch", "--port", base + QStringLiteral("-*"), "--interval", "100"});
    const QString gauge = base + QStringLiteral("-1: ");
    QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("OK"), 1), qPrintable(cli.Out + cli.Err));
    // Muting keeps the port present while the gauge stops answering.
    QVERIFY(rack.Control(QStringLiteral("mute 1")));
    QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("the gauge stopped answering"), 1),
             qPrintable(cli.Out));
    // Still one OK: a gauge going silent is not programmed again.
    QCOMPARE(CountLines(cli.Out, gauge + QStringLiteral("OK")), 1);
    // The same gauge back: it holds the screen already, so nothing is written.
    QVERIFY(rack.Control(QStringLiteral("unmute 1")));
    QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("unchanged: already holds this screen"), 1),
             qPrintable(cli.Out));
    QCOMPARE(CountLines(cli.Out, gauge + QStringLiteral("OK")), 1);
    // Another gauge on the same adapter, with nothing on it: written, without any unplug.
    QVERIFY(rack.Control(QStringLiteral("swap 1")));
    QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("OK"), 2), qPrintable(cli.Out));
    QCOMPARE(CountLines(cli.Out, gauge + QStringLiteral("unplugged")), 0);
    QVERIFY(cli.Interrupt());
    QCOMPARE(cli.ExitCode(), 0);
    // Two programmings, of the first gauge and of the swapped one, and one gauge found already
    // holding the screen. Unchanged is no failure, so the exit code is 0.
    QVERIFY2(cli.Out.contains(QStringLiteral("Programmed: 2, failed: 0, skipped: 0, unchanged: 1")),
             qPrintable(cli.Out));
}

void TestCliMulti::jsonLinesHoldTheFields() {
    const QString base = FDir.filePath(QStringLiteral("json"));
    // Every gauge reports firmware 311; gauge 2 refuses the upload.
    TGaugeRackProcess rack(2, {"--link", base, "--firmware", "311", "--gauge", "2=--bel-upload"});
    QCOMPARE(rack.Ports.size(), 2);
    const TCliResult result =
        RunCli({"upload", FSetup, "--json", "--port", base + "-1", "--port", base + "-2"});
    QCOMPARE(result.ExitCode, 1);
    QMap<QString, QJsonObject> byPort;
    // Every stdout line must be one JSON object. Lines are keyed by their port field, so two lines
    // for one port would leave fewer than two entries.
    for (const QString& line : result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(line));
        byPort[document.object().value("port").toString()] = document.object();
    }
    QCOMPARE(byPort.size(), 2);
    const QJsonObject good = byPort.value(base + "-1");
    QCOMPARE(good.value("model").toString(), QStringLiteral("730"));
    QCOMPARE(good.value("firmware").toString(), QStringLiteral("311"));
    // The defaults differ from the expected values: −1 for page numbers, false for the good
    // gauge's verified and true for the refused one's below. A missing field therefore fails
    // instead of matching by chance.
    QCOMPARE(good.value("firstPage").toInt(-1), FirstPage);
    QCOMPARE(good.value("lastPage").toInt(-1), FirstPage + 3);
    QCOMPARE(good.value("verified").toBool(false), true);
    QCOMPARE(good.value("result").toString(), QStringLiteral("ok"));
    QCOMPARE(good.value("message").toString(), QString());
    const QJsonObject refused = byPort.value(base + "-2");
    QCOMPARE(refused.value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(refused.value("message").toString(),
             QStringLiteral("The gauge does not support downloading welcome screens. Nothing was "
                            "written: the gauge keeps the screen it had."));
    // The refused gauge wrote no pages, so its firstPage is JSON null, not a number.
    QVERIFY(refused.value("firstPage").isNull());
    QCOMPARE(refused.value("verified").toBool(true), false);
    for (const QJsonObject& object : {good, refused}) {
        // start and end are ISO 8601 times with milliseconds. An unparsable value is invalid, and
        // start may equal end but must not follow it.
        const QDateTime start =
            QDateTime::fromString(object.value("start").toString(), Qt::ISODateWithMs);
        const QDateTime end =
            QDateTime::fromString(object.value("end").toString(), Qt::ISODateWithMs);
        QVERIFY2(start.isValid() && end.isValid() && start <= end,
                 qPrintable(QJsonDocument(object).toJson()));
    }
    // The summary stays off stdout, which carries only the result lines.
    QVERIFY(result.Err.contains(QStringLiteral("Programmed: 1, failed: 1, skipped: 0")));
}

// The same policy as for one port: --verify fails where nothing can be read
// back, --no-verify reads nothing, the two together are a usage error.
void TestCliMulti::verifyPolicyHoldsForSeveralPorts_data() {
    QTest::addColumn<QStringList>("policy");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    // Every row runs on gauges that refuse read-back (--bel-read), so verified is false in each
    // JSON line.
    QTest::newRow("by default: a warning") << QStringList{} << 0 << "ok"
                                           << "could not be verified";
    QTest::newRow("--verify: a failure") << QStringList{"--verify"} << 1 << "failed"
                                         << "could not be verified";
    QTest::newRow("--no-verify: nothing read") << QStringList{"--no-verify"} << 0 << "ok"
                                               << "nothing was verified";
    // Exit code 2 is the usage error; result and message are not used for that row.
    QTest::newRow("both: usage error") << QStringList{"--verify", "--no-verify"} << 2 << ""
                                       << "";
}

void TestCliMulti::verifyPolicyHoldsForSeveralPorts() {
    QFETCH(QStringList, policy);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    QFETCH(QString, message);
    const QString base = FDir.filePath(QStringLiteral("policy"));
    TGaugeRackProcess rack(2, {"--link", base, "--bel-read"});
    QCOMPARE(rack.Ports.size(), 2);
    const TCliResult run = RunCli(
        QStringList{"upload", FSetup, "--json", "--port", base + "-1", "--port", base + "-2"} +
        policy);
    QCOMPARE(run.ExitCode, exitCode);
    // A usage error stops before any port is opened: only the stderr message, nothing on stdout.
    if (exitCode == 2) {
        QVERIFY2(run.Err.contains(QStringLiteral("--verify and --no-verify exclude each other")),
                 qPrintable(run.Err));
        QVERIFY(run.Out.isEmpty());
        return;
    }
    // A line that is not JSON parses to an empty object, whose empty result fails the comparison.
    for (const QString& line : run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        QCOMPARE(object.value("result").toString(), result);
        QCOMPARE(object.value("verified").toBool(true), false);
        QVERIFY2(object.value("message").toString().contains(message), qPrintable(line));
    }
    // Exactly two lines, one per port.
    QCOMPARE(CountLines(run.Out, QStringLiteral("{")), 2);
}

// by-id and by-path links name one adapter twice: one gauge, programmed once.
void TestCliMulti::watchServesTwoNamesOfADeviceOnce() {
    const QString base = FDir.filePath(QStringLiteral("twice"));
    // --alias gives the adapter a second link, base-again-1, which the pattern base-* also
    // matches.
    TGaugeRackProcess rack(1, {"--link", base, "--alias", base + QStringLiteral("-again")});
    QCOMPARE(rack.Ports.size(), 1);
    TRunningCli cli(
        {"upload", FSetup, "--watch", "--port", base + QStringLiteral("-*"), "--interval", "100"});
    QVERIFY2(cli.WaitForLines(base + QStringLiteral("-again-1: the same device as ") + base +
                                  QStringLiteral("-1"),
                              1),
             qPrintable(cli.Out + cli.Err));
    QVERIFY2(cli.WaitForLines(base + QStringLiteral("-1: OK"), 1), qPrintable(cli.Out + cli.Err));
    QVERIFY(cli.Interrupt());
    QCOMPARE(cli.ExitCode(), 0);
    // No "gauge" line under the second name: the device was served only as base-1.
    QCOMPARE(CountLines(cli.Out, base + QStringLiteral("-again-1: gauge")), 0);
    QVERIFY2(cli.Out.contains(QStringLiteral("Programmed: 1, failed: 0, skipped: 0")),
             qPrintable(cli.Out));
}

void TestCliMulti::patternMatchingNothingIsNamed() {
    // A glob in the temporary folder that matches no file. The run must fail with exit code 1 and
    // name the pattern.
    const QString pattern = FDir.filePath(QStringLiteral("nothing-*"));
    const TCliResult run = RunCli({"upload", FSetup, "--port", pattern});
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Err.contains(QStringLiteral("no port matches ") + pattern), qPrintable(run.Err));
}

// An adapter whose gauge never answered, unplugged while the watch polls it:
// it was waiting for a gauge, nothing failed.
void TestCliMulti::watchAdapterGoneBeforeAnyGaugeIsNoFailure() {
    const QString base = FDir.filePath(QStringLiteral("vanish"));
    const QString fifo = FDir.filePath(QStringLiteral("vanish-control"));
    TGaugeRackProcess rack(1, {"--link", base}, fifo);
    QCOMPARE(rack.Ports.size(), 1);
    // Muted before the watch starts, the port is there but its gauge never answers.
    QVERIFY(rack.Control(QStringLiteral("mute 1")));
    TRunningCli cli(
        {"upload", FSetup, "--watch", "--port", base + QStringLiteral("-*"), "--interval", "100"});
    const QString gauge = base + QStringLiteral("-1: ");
    QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("plugged in"), 1),
             qPrintable(cli.Out + cli.Err));
    QVERIFY(rack.Control(QStringLiteral("unplug 1")));
    QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("unplugged"), 1), qPrintable(cli.Out));
    QVERIFY(cli.Interrupt());
    QVERIFY2(CountLines(cli.Out, gauge + QStringLiteral("FAILED")) == 0, qPrintable(cli.Out));
    QCOMPARE(cli.ExitCode(), 0);
    // Nothing programmed, failed or skipped: a gauge that never answered leaves no result at all.
    QVERIFY2(cli.Out.contains(QStringLiteral("Programmed: 0, failed: 0, skipped: 0")),
             qPrintable(cli.Out));
}

void TestCliMulti::watchWritesOnlyWhatDiffers_data() {
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("result");
    QTest::newRow("holds the screen: unchanged") << false << "unchanged";
    QTest::newRow("--force: written anyway") << true << "ok";
}

// A gauge that already holds the screen is left alone unless --force.
void TestCliMulti::watchWritesOnlyWhatDiffers() {
    QFETCH(bool, force);
    QFETCH(QString, result);
    // The folder name carries the force flag, so each row has its own gauge and flash file.
    const QString base = FDir.filePath(QStringLiteral("differs-%1").arg(force));
    TGaugeRackProcess rack(1, {"--link", base, "--flash", base + "-flash"});
    QCOMPARE(rack.Ports.size(), 1);
    // A plain upload comes first, so the gauge already holds the screen when the watch finds it.
    QCOMPARE(RunCli({"upload", FSetup, "--port", base + "-1"}).ExitCode, 0);
    QStringList arguments{"upload",     FSetup,   "--watch",
                          "--json",     "--port", base + QStringLiteral("-*"),
                          "--interval", "100"};
    if (force)
        arguments << "--force";
    TRunningCli cli(arguments);
    QVERIFY2(cli.WaitForLines(QStringLiteral("{"), 1), qPrintable(cli.Out + cli.Err));
    QVERIFY(cli.Interrupt());
    const QJsonObject line =
        QJsonDocument::fromJson(cli.Out.section(QLatin1Char('\n'), 0, 0).toUtf8()).object();
    QCOMPARE(line.value("result").toString(), result);
    // verified must be true in both rows, also when nothing was written.
    QCOMPARE(line.value("verified").toBool(false), true);
    if (!force)
        QCOMPARE(line.value("message").toString(), QStringLiteral("already holds this screen"));
    QCOMPARE(cli.ExitCode(), 0);
    // Either way the flash holds the screen: 1027 bytes from page 1008, compared with the whole
    // expected payload.
    QCOMPARE(FlashAt(base + QStringLiteral("-flash-1"), FirstPage, 1027), ExpectedPayload(FSetup));
    // Without --watch there is nothing to force.
    if (force)
        QCOMPARE(RunCli({"upload", FSetup, "--port", base + "-1", "--force"}).ExitCode, 2);
}

// A gauge (and a port) whose name holds DEL and other control bytes: every
// --json line stays JSON and carries the bytes themselves, in every host.
void TestCliMulti::jsonCarriesControlBytesAsJson_data() {
    QTest::addColumn<QString>("host");
    QTest::newRow("one port") << "one";
    QTest::newRow("several ports") << "several";
    QTest::newRow("watch") << "watch";
}

void TestCliMulti::jsonCarriesControlBytesAsJson() {
    QFETCH(QString, host);
    // Firmware holding DEL, ESC and a double quote. Parsing each JSON line must give back exactly
    // these characters.
    const QString firmware =
        QStringLiteral("207") + QChar(0x7f) + QChar(0x1b) + QStringLiteral("\"x");
    // A DEL in the folder name puts one into every port name as well.
    const QString base = FDir.filePath(QStringLiteral("del-%1").arg(host) + QChar(0x7f));
    TGaugeRackProcess rack(2, {"--link", base, "--firmware", firmware});
    QCOMPARE(rack.Ports.size(), 2);
    QStringList arguments{"upload", FSetup, "--json"};
    QString out;
    if (host == QLatin1String("watch")) {
        TRunningCli cli(arguments +
                        QStringList{"--watch", "--port", base + "-*", "--interval", "100"});
        // Two gauges match base-*, so the watch waits for two result lines.
        QVERIFY2(cli.WaitForLines(QStringLiteral("{"), 2), qPrintable(cli.Out + cli.Err));
        QVERIFY(cli.Interrupt());
        out = cli.Out;
    } else {
        arguments << "--port" << base + "-1";
        if (host == QLatin1String("several"))
            arguments << "--port" << base + "-2";
        const TCliResult result = RunCli(arguments);
        QCOMPARE(result.ExitCode, 0);
        out = result.Out;
    }
    QString bad;
    const QList<QJsonObject> objects = JsonLines(out, bad);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
    // One line for the one-port run, one per gauge otherwise.
    QCOMPARE(objects.size(), host == QLatin1String("one") ? 1 : 2);
    for (const QJsonObject& object : objects) {
        QCOMPARE(object.value("firmware").toString(), firmware);
        // The parsed port must start with the name holding the raw DEL, not with an escaped form
        // of it.
        QVERIFY2(object.value("port").toString().startsWith(base + QLatin1Char('-')),
                 qPrintable(object.value("port").toString()));
        QCOMPARE(object.value("result").toString(), QStringLiteral("ok"));
    }
}

// A port name with an escape sequence in it reaches no terminal raw, also
// not through the summary table.
void TestCliMulti::summaryEscapesPortNames() {
    const QString base =
        FDir.filePath(QStringLiteral("esc") + QChar(0x1b) + QStringLiteral("]2;t"));
    TGaugeRackProcess rack(2, {"--link", base});
    QCOMPARE(rack.Ports.size(), 2);
    const TCliResult result =
        RunCli({"upload", FSetup, "--port", base + "-1", "--port", base + "-2"});
    QCOMPARE(result.ExitCode, 0);
    // Not a single raw ESC anywhere on stdout.
    QVERIFY2(!result.Out.contains(QChar(0x1b)), qPrintable(result.Out));
    const QString summary = result.Out.mid(result.Out.indexOf(QStringLiteral("\nPORT")));
    // In the summary, ESC appears as the four characters \x1b, and the row goes on with two spaces
    // and the model 730.
    QVERIFY2(summary.contains(QStringLiteral("esc\\x1b]2;t-1  730 ")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("esc\\x1b]2;t-2  730 ")), qPrintable(summary));
}

// A port that does not open is a failure of its own kind, not null.
void TestCliMulti::portThatDoesNotOpenHasItsKind_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("failure");
    // missing names a port that does not exist. held opens the port in the test first, and all
    // does the same and adds --all, which skips the port instead of failing.
    QTest::newRow("missing") << "missing"
                             << "failed"
                             << "portMissing";
    QTest::newRow("held by another program") << "held"
                                             << "failed"
                                             << "portHeld";
    QTest::newRow("held, skipped by --all") << "all"
                                            << "skipped"
                                            << "portHeld";
}

void TestCliMulti::portThatDoesNotOpenHasItsKind() {
    QFETCH(QString, how);
    QFETCH(QString, result);
    QFETCH(QString, failure);
    const QString base = FDir.filePath(QStringLiteral("open-%1").arg(how));
    TGaugeRackProcess rack(1, {"--link", base});
    QCOMPARE(rack.Ports.size(), 1);
    // Constructed in every row but opened only when the port is to be held.
    QSerialPort other(rack.Ports.at(0));
    QStringList arguments{"upload", FSetup, "--json", "--port"};
    if (how == QLatin1String("missing")) {
        arguments << base + QStringLiteral("-gone");
    } else {
        QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
        arguments << base + "-1";
        if (how == QLatin1String("all"))
            arguments << "--all";
    }
    const TCliResult run = RunCli(arguments);
    // Exit code 1 in every row, including the one where --all skips the only port and nothing is
    // programmed.
    QCOMPARE(run.ExitCode, 1);
    QString bad;
    const QList<QJsonObject> objects = JsonLines(run.Out, bad);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
    QCOMPARE(objects.size(), 1);
    QCOMPARE(objects.first().value("result").toString(), result);
    QCOMPARE(objects.first().value("failure").toString(), failure);
    // Whatever the kind, the line must also carry a message.
    QVERIFY2(!objects.first().value("message").toString().isEmpty(), qPrintable(run.Out));
}

// Watching, a gauge that failed or whose pages cannot be read back is told
// once and left alone while it stays plugged in: the looks that follow only
// ask who answers. Unplugged and plugged in again, it is served again.
void TestCliMulti::watchLeavesAGaugeAloneUntilUnplugged_data() {
    QTest::addColumn<QStringList>("gauge");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("result");
    // The read-back rows still end in an OK line: the screen is written, only not read back.
    QTest::newRow("cannot read back") << QStringList{"--bel-read"} << QStringList{} << "OK, pages";
    QTest::newRow("cannot read back, --force")
        << QStringList{"--bel-read"} << QStringList{"--force"} << "OK, pages";
    QTest::newRow("wrong model") << QStringList{"--model", "807"} << QStringList{}
                                 << "FAILED: Invalid Gauge Type";
    QTest::newRow("refuses the upload")
        << QStringList{"--bel-upload"} << QStringList{} << "FAILED: The gauge";
    // Every frame is NAKed, so the CLI gives up after ten tries and reports a failure.
    QTest::newRow("gives up after ten NAKs")
        << QStringList{"--nak-every", "1"} << QStringList{} << "FAILED: ";
}

void TestCliMulti::watchLeavesAGaugeAloneUntilUnplugged() {
    QFETCH(QStringList, gauge);
    QFETCH(QStringList, options);
    QFETCH(QString, result);
    // The data tag names the files, with spaces turned into dashes, so each row has its own ports,
    // control fifo and log.
    const QString base =
        FDir.filePath(QStringLiteral("alone-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QString fifo = base + QStringLiteral("-control");
    const QString log = base + QStringLiteral("-log");
    TGaugeRackProcess rack(1, QStringList{"--link", base, "--log", log} + gauge, fifo);
    QCOMPARE(rack.Ports.size(), 1);
    TRunningCli cli(
        QStringList{"upload", FSetup, "--watch", "--port", base + "-*", "--interval", "100"} +
        options);
    const QString line = base + QStringLiteral("-1: ") + result;
    QVERIFY2(cli.WaitForLines(line, 1), qPrintable(cli.Out + cli.Err));
    // Three looks at it after the result (a look every five intervals).
    const QString log1 = log + QStringLiteral("-1");
    // Counts from the identifications already logged, so three new looks must happen after the
    // result line.
    QVERIFY2(WaitForIdentifications(log1, Identifications(log1) + 3), qPrintable(cli.Out));
    // A zero timeout only pulls in what the CLI has printed so far, so the counts below see every
    // line from those looks.
    cli.WaitForLines(line, 2, 0);
    // Exactly one result line and one "gauge" line for the whole time the gauge stayed plugged in.
    QCOMPARE(CountLines(cli.Out, line), 1);
    QCOMPARE(CountLines(cli.Out, base + QStringLiteral("-1: gauge")), 1);

    QVERIFY(rack.Control(QStringLiteral("unplug 1")));
    QVERIFY2(cli.WaitForLines(base + QStringLiteral("-1: unplugged"), 1), qPrintable(cli.Out));
    QVERIFY(rack.Control(QStringLiteral("plug 1")));
    // Plugged in again, the gauge is served again: a second result line.
    QVERIFY2(cli.WaitForLines(line, 2), qPrintable(cli.Out + cli.Err));
    QVERIFY(cli.Interrupt());
    // After the interrupt there are still just two result lines.
    QCOMPARE(CountLines(cli.Out, line), 2);
}

// Plug-ins that last only as long as their upload: each is served, the port
// released at the end of its session and looked at again at once.
void TestCliMulti::watchServesShortPlugIns() {
    const QString base = FDir.filePath(QStringLiteral("short"));
    const QString fifo = FDir.filePath(QStringLiteral("short-control"));
    TGaugeRackProcess rack(1, {"--link", base}, fifo);
    QCOMPARE(rack.Ports.size(), 1);
    TRunningCli cli(
        {"upload", FSetup, "--watch", "--port", base + QStringLiteral("-*"), "--interval", "100"});
    const QString gauge = base + QStringLiteral("-1: ");
    constexpr int PlugIns = 5;
    for (int i = 1; i <= PlugIns; ++i) {
        // Iteration i waits for the i-th OK, counted over the whole run.
        QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("OK"), i), qPrintable(cli.Out + cli.Err));
        QVERIFY(rack.Control(QStringLiteral("unplug 1"))); // while its link is still closing
        QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("unplugged"), i), qPrintable(cli.Out));
        QVERIFY(rack.Control(QStringLiteral("plug 1")));
    }
    // The first plug-in plus one for each of the five cycles make six OK lines.
    QVERIFY2(cli.WaitForLines(gauge + QStringLiteral("OK"), PlugIns + 1),
             qPrintable(cli.Out + cli.Err));
    QVERIFY(cli.Interrupt());
    QCOMPARE(cli.ExitCode(), 0);
    // No plug-in, however short, may end in a failure.
    QCOMPARE(CountLines(cli.Out, gauge + QStringLiteral("FAILED")), 0);
}

QTEST_GUILESS_MAIN(TestCliMulti)
#include "tst_cli_multi.moc"
