/*
 * Runs the built pelmora-cli against one emulated gauge per test row (TEmulatorProcess) and checks
 * its exit code, stdout and stderr for identify, upload, read-flash, read-batches and ports.
 * WriteSetup draws a patterned screen into a setup file in the shared temporary folder.
 * ExpectedPayload rebuilds from that file the bytes an upload should leave in the emulator's flash
 * file, which uploadLandsInFlash reads back at a page offset. Emulator options make the gauge
 * misbehave in one way per row; the row then checks the wording of the message, what must not be
 * said, and that the run ends within a time bound. Some tests start the CLI as a QProcess
 * directly, to run it as another user or to send it a signal.
 */
#include "../emulator/TEmulatorProcess.h"
#include "CliRunner.h"
#include "SetupFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {

// The wording every command uses when the gauge gives no answer. Rows of misbehavingGauge append
// the sentence naming what was waited for, so they match only if the CLI prints this text followed
// directly by that sentence.
const QString NoAnswer = QStringLiteral(
    "The gauge failed to respond, please make sure the gauge is connected to the specified "
    "communications port and is switched on.");

// Writes a setup file holding a screen 128 pixels wide and as high as the gauge type needs, and
// returns its path. Pixel (x, y) is set when x*(y+1) is a multiple of 3: columns 0, 3, 6 and so on
// are fully set, and the others only in rows 2, 5, 8 and so on. A shifted or truncated upload
// therefore cannot match. The file name carries the type and the flag, and calls with the same
// arguments rewrite the same file with the same content.
QString WriteSetup(const QTemporaryDir& dir, bool enabled, int gaugeType) {
    TScreen730 screen;
    screen.SetSize(128, SetupFile::ScreenHeight(gaugeType));
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, (x * y + x) % 3 == 0);
    const QString file =
        dir.filePath(QStringLiteral("setup-%1-%2.gsu").arg(gaugeType).arg(enabled));
    SaveSetupFile(file, enabled, gaugeType, screen);
    return file;
}

// Reads the setup file back with LoadSetupFile and builds the expected payload from what it holds.
// Three header bytes come first: 0x60 or 0xFF by the enabled flag, the byte 128, and the screen
// height divided by 8 (8 for 128x64, 16 for 128x128). The packed screen follows.
QByteArray ExpectedPayload(const QString& setupFile) {
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    LoadSetupFile(setupFile, enabled, gaugeType, screen);
    QByteArray payload;
    payload.append(enabled ? char(0x60) : char(0xFF))
        .append(char(128))
        .append(char(screen.Height() / 8));
    // A disabled screen still takes its full packed length, as zero bytes, so the payload is
    // equally long for both flags.
    payload.append(enabled ? screen.Packed() : QByteArray(screen.PackedSize(), '\0'));
    return payload;
}

} // namespace

// Every test pair runs once per data row. FDir is made once for the test object and is shared by
// every row, so file names carry the row's parameters to keep rows apart.
class TestCliLink : public QObject {
    Q_OBJECT
  private slots:
    void identifyPrintsTheGauge_data();
    void identifyPrintsTheGauge();
    void uploadLandsInFlash_data();
    void uploadLandsInFlash();
    void uploadFailures_data();
    void uploadFailures();
    void portThatCannotOpen();
    void portsListsDevices();
    void misbehavingGauge_data();
    void misbehavingGauge();
    void portWithoutAccessNamesTheGroup_data();
    void portWithoutAccessNamesTheGroup();
    void gaugeTextIsEscaped_data();
    void gaugeTextIsEscaped();
    void signalClosesThePort_data();
    void signalClosesThePort();

  private:
    // Lives as long as the test object: files from all rows stay here until the run ends.
    QTemporaryDir FDir;
};

void TestCliLink::identifyPrintsTheGauge_data() {
    QTest::addColumn<QString>("portForm");
    // The same port is given as its bare path and as a whole line of the ports listing, so a line
    // copied from that listing must also work as a port name.
    QTest::newRow("device path") << "%1";
    QTest::newRow("line of 'ports'") << "Emulated gauge (%1)";
}

void TestCliLink::identifyPrintsTheGauge() {
    QFETCH(QString, portForm);
    // The emulator is given every field that identify prints. --info4 is hex text: 200 must show
    // as InfoValue4 512, which is 0x200.
    TEmulatorProcess gauge(
        {"--model", "961", "--firmware", "110", "--info4", "200", "--baud", "14400"});
    const TCliResult result = RunCli({"identify", "--port", portForm.arg(gauge.PortPath)});
    QCOMPARE(result.ExitCode, 0);
    QVERIFY2(result.Out.contains("Model: 961 (it961)"), qPrintable(result.Out));
    QVERIFY(result.Out.contains("Firmware: 110"));
    QVERIFY(result.Out.contains("InfoValue4: 512"));
    QVERIFY(result.Out.contains("Baud rate: 14400"));
}

void TestCliLink::uploadLandsInFlash_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gaugeType");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("582 128x64") << "582" << 0 << true;
    QTest::newRow("807 128x128") << "807" << 1 << true;
    QTest::newRow("807 disabled") << "807" << 1 << false;
}

void TestCliLink::uploadLandsInFlash() {
    QFETCH(QString, model);
    QFETCH(int, gaugeType);
    QFETCH(bool, enabled);
    // One flash file per model and flag, so the disabled 807 row never reads the enabled 807 row's
    // file.
    const QString flash = FDir.filePath(QStringLiteral("flash-%1-%2.bin").arg(model).arg(enabled));
    // --info4 400 is 0x400 = 1024, the value the first page below is computed from.
    TEmulatorProcess gauge({"--model", model, "--info4", "400", "--flash", flash});
    const QString setup = WriteSetup(FDir, enabled, gaugeType);
    const TCliResult result = RunCli({"upload", setup, "--port", gauge.PortPath});
    QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
    // The screen starts 8 pages below InfoValue4 for type 0 and 16 pages below for type 1. That
    // gives 1024 − 8 = 1016 for the 582 row and 1024 − 16 = 1008 for the 807 rows.
    const int firstPage = 0x400 - 2 * (gaugeType == 0 ? 4 : 8);
    const QByteArray payload = ExpectedPayload(setup);
    QFile file(flash);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Flash pages are 264 bytes, so page 1016 begins at byte 268224 and page 1008 at byte 266112.
    // The read takes only the payload's length and ignores the rest of the last page.
    file.seek(qint64(firstPage) * 264);
    QCOMPARE(file.read(payload.size()), payload);
}

void TestCliLink::uploadFailures_data() {
    QTest::addColumn<QStringList>("gaugeOptions");
    QTest::addColumn<QString>("message");
    // The setup here is always 128x64. An 807 takes the 128x128 setups of uploadLandsInFlash, so
    // for this setup it is refused just like the unknown model 123.
    QTest::newRow("wrong model") << QStringList{"--model", "807"} << "Invalid Gauge Type";
    QTest::newRow("unknown model") << QStringList{"--model", "123"} << "Invalid Gauge Type";
    QTest::newRow("refused") << QStringList{"--bel-upload"}
                             << "The gauge does not support downloading welcome screens";
    // With the emulator at 57600 baud the CLI gets no answer, and the row checks that it says so
    // in the NoAnswer wording.
    QTest::newRow("silent gauge") << QStringList{"--baud", "57600"} << NoAnswer;
    QTest::newRow("unplugged") << QStringList{"--hangup-after", "2"}
                               << "The connection to the gauge was lost";
}

void TestCliLink::uploadFailures() {
    QFETCH(QStringList, gaugeOptions);
    QFETCH(QString, message);
    TEmulatorProcess gauge(gaugeOptions);
    const TCliResult result =
        RunCli({"upload", WriteSetup(FDir, true, 0), "--port", gauge.PortPath});
    // Each failure must give a non-zero exit code and its own message on stderr; stderr is printed
    // when the message is missing.
    QVERIFY(result.ExitCode != 0);
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
}

void TestCliLink::portThatCannotOpen() {
    // A path in the temporary folder that nothing created, so opening it must fail. The second
    // run, without --port, must fail and name the missing option.
    const TCliResult result = RunCli({"identify", "--port", FDir.filePath("no-such-port")});
    QVERIFY(result.ExitCode != 0);
    QVERIFY2(result.Err.contains("Cannot open the port"), qPrintable(result.Err));
    const TCliResult noPort = RunCli({"identify"});
    QVERIFY(noPort.ExitCode != 0);
    QVERIFY(noPort.Err.contains("--port"));
}

void TestCliLink::portsListsDevices() {
    const TCliResult result = RunCli({"ports"});
    QCOMPARE(result.ExitCode, 0);
    // Each port is a device name, or a description with the name in brackets,
    // and an indented line of its state.
    const QRegularExpression entry(QStringLiteral("^(?:.+ \\((\\S+)\\)|(\\S+))$"));
    // Empty lines are dropped before pairing, so an even count is needed for every name line to
    // have its state line. With no ports at all, the loop checks nothing.
    const QStringList lines = result.Out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() % 2 == 0, qPrintable(result.Out));
    for (int i = 0; i < lines.size(); i += 2) {
        const QString& line = lines.at(i);
        QVERIFY2(lines.at(i + 1).startsWith(QStringLiteral("    ")) &&
                     !lines.at(i + 1).trimmed().isEmpty(),
                 qPrintable(result.Out));
        const QRegularExpressionMatch match = entry.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // Group 1 holds a name in brackets and group 2 a bare name, and a matching line fills only
        // one of them. For "Some adapter (ttyUSB0)" the name is ttyUSB0, so /dev/ttyUSB0 must
        // exist.
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        QVERIFY2(QFileInfo::exists(QStringLiteral("/dev/") + name), qPrintable(line));
    }
}

// Each row is a gauge, cable or adapter that misbehaves; the CLI must neither
// report success with wrong or missing data nor hang.
void TestCliLink::misbehavingGauge_data() {
    QTest::addColumn<QStringList>("gaugeOptions");
    QTest::addColumn<QStringList>("arguments"); // SETUP stands for a 128x64 setup file
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("expected"); // in stdout on success, in stderr on failure
    QTest::addColumn<QString>("absent");   // in neither
    // Argument lists shared by rows. SETUP and OUT are placeholders that misbehavingGauge replaces
    // for each row.
    const QStringList upload{"upload", "SETUP"};
    // Four pages from page 10, that is pages 10 to 13, so the damaged pages 11 and 12 of later
    // rows fall inside the range.
    const QStringList readFlash{"read-flash", "--first", "10", "--count", "4", "-o", "OUT"};
    const QString verified =
        QStringLiteral("Verified: the pages read back hold the welcome screen");
    const QString noRoom = QStringLiteral("The gauge reports no room for the welcome screen");
    // Control bytes on the line while the CLI polls must break neither the batch list nor the
    // upload: both still succeed with their full results.
    QTest::newRow("stray control bytes while polling, batch list")
        << QStringList{"--control-noise", "--batch-list-command", "L"}
        << QStringList{"read-batches", "--list-command", "L"} << true
        << "Batch 3 \"BATCH 3\": 5 readings"
        << "";
    QTest::newRow("stray control bytes while polling, upload")
        << QStringList{"--control-noise"} << upload << true << verified << "";
    // A batch printed with the last batch's readings: readBatchDetailsEndedByEot in
    // tst_cli_service.
    QTest::newRow("identification without the free-page field")
        << QStringList{"--info4", ""} << upload << false << noRoom << "uploaded";
    QTest::newRow("free-page field below the screen's pages")
        << QStringList{"--info4", "5"} << upload << false << noRoom << "uploaded";
    QTest::newRow("free-page field at 80000000")
        << QStringList{"--info4", "80000000"} << upload << false << noRoom << "uploaded";
    // The CLI retries a page that comes back damaged. After ten damaged copies it must give up and
    // not print the read summary.
    QTest::newRow("page read back one byte too long")
        << QStringList{"--long-page", "11"} << readFlash << false
        << "The gauge sent page 11 damaged ten times"
        << "Read pages";
    // One duplicated ACK makes the read-back find page 1009 different from what was written, so
    // the upload must not claim it was verified.
    QTest::newRow("duplicated ACK shifts a page")
        << QStringList{"--duplicate-ack", "1"} << upload << false
        << "differs from what was written at page 1009"
        << "Verified";
    // The screen's pages, not the range its command announces; and nothing was written.
    QTest::newRow("NAK to every frame") << QStringList{"--nak-every", "1"} << upload << false
                                        << "The gauge refused the upload command for pages 1008 to "
                                           "1011 ten times. Nothing was written: the gauge "
                                           "keeps the screen it had."
                                        << "may hold part";
    // The upload command was taken, then a data page refused: a refusal
    // midway, naming what the gauge holds.
    QTest::newRow("BEL to data page 2") << QStringList{"--bel-page", "2"} << upload << false
                                        << "The gauge refused page 1009 of the welcome screen. The "
                                           "screen is partly written (pages 1008 to 1008 "
                                           "hold new data, page 1009 perhaps too): upload again."
                                        << "does not support";
    // Refused at the command, before any page: the message must say nothing was written and must
    // never speak of a partial write.
    QTest::newRow("BEL to the upload command")
        << QStringList{"--bel-upload"} << upload << false
        << "The gauge does not support downloading welcome screens. Nothing was written"
        << "partly written";
    // When the gauge refuses every read-back, a plain upload still succeeds with a warning,
    // --verify turns that into a failure, and read-flash fails outright.
    QTest::newRow("read-back always refused, upload warns")
        << QStringList{"--bel-read"} << upload << true
        << "Welcome screen uploaded to pages 1008 to 1011"
        << "Verified";
    QTest::newRow("read-back always refused, --verify fails")
        << QStringList{"--bel-read"} << QStringList{"upload", "SETUP", "--verify"} << false
        << "The gauge cannot read back its flash pages: the welcome screen was uploaded but could "
           "not be verified"
        << "Verified";
    QTest::newRow("read-back always refused, read-flash")
        << QStringList{"--bel-read"} << readFlash << false
        << "The gauge cannot read back its flash pages"
        << "Read pages";
    // The one no-answer wording, naming what was waited for, from every command.
    QTest::newRow("silent once identified, read-flash")
        << QStringList{"--silent-after-identify"} << readFlash << false
        << NoAnswer + " It was waiting for the answer to the read of page 10."
        << "Read pages";
    QTest::newRow("silent once identified, batch list")
        << QStringList{"--silent-after-identify"}
        << QStringList{"read-batches", "--list-command", "L"} << false
        << NoAnswer + " It was waiting for the answer to the command."
        << "Batch";
    QTest::newRow("silent gauge, identify")
        << QStringList{"--baud", "57600"} << QStringList{"identify"} << false
        << NoAnswer + " It was waiting for the gauge's identification."
        << "Model";
    // Any byte in the identification: printed escaped, the model still known.
    QTest::newRow("identification with a DEL byte")
        << QStringList{"--identification", "X730207\\x7f|400|0|3F8|1"} << QStringList{"identify"}
        << true << "Model: 730 (it730)\nFirmware: 207\\x7f\n"
        << "";
    // Not read back: the link takes a firmware above "207" for one that streams its pages.
    QTest::newRow("identification with a DEL byte, upload")
        << QStringList{"--identification", "X730207\\x7f|400|0|3F8|1"}
        << QStringList{"upload", "SETUP", "--no-verify"} << true
        << "Welcome screen uploaded to pages 1008 to 1011"
        << "";
    // Every read of page 12 has a bad CRC, so all ten tries fail, as they do for the too-long page
    // 11.
    QTest::newRow("CRC of page 12 always wrong")
        << QStringList{"--always-bad-crc-page", "12"} << readFlash << false
        << "The gauge sent page 12 damaged ten times"
        << "Read pages";
    // The pages go out but the gauge never answers the end of the transfer. The upload must fail,
    // naming that wait, and must not be reported as uploaded.
    QTest::newRow("no answer to EOT")
        << QStringList{"--no-eot-answer"} << upload << false
        << "It was waiting for the answer to the end of the transfer (EOT)"
        << "uploaded";
    // Each page frame takes 2.2 s on the line and the gauge 1.5 s more: the
    // command and the first page together take longer than one window.
    QTest::newRow("slow gauge at 2400 baud")
        << QStringList{"--baud", "2400", "--wire-time", "--answer-delay", "1500"}
        << QStringList{"upload", "SETUP", "--no-verify"} << true
        << "Welcome screen uploaded to pages 1008 to 1011"
        << "";
    // 2147483647 is the largest signed 32-bit value. Two pages from it would end at 2147483648,
    // past that limit, so the range is refused with no pages read.
    QTest::newRow("first page at the top of 32 bits")
        << QStringList()
        << QStringList{"read-flash", "--first", "2147483647", "--count", "2", "-o", "OUT"} << false
        << "runs past the largest page number"
        << "Read pages";
    // The emulator has 1024 pages, 0 to 1023. Two million pages from page 0 run far past the last,
    // and the message must name the real range.
    QTest::newRow("more pages than the gauge has")
        << QStringList()
        << QStringList{"read-flash", "--first", "0", "--count", "2000000", "-o", "OUT"} << false
        << "The gauge has 1024 flash pages (0 to 1023)"
        << "Read pages";
    // The same hang-up as in uploadFailures, here checking that the message names no system call.
    QTest::newRow("hang-up names no ioctl") << QStringList{"--hangup-after", "2"} << upload << false
                                            << "The connection to the gauge was lost"
                                            << "ioctl";
}

void TestCliLink::misbehavingGauge() {
    QFETCH(QStringList, gaugeOptions);
    QFETCH(QStringList, arguments);
    QFETCH(bool, succeeds);
    QFETCH(QString, expected);
    QFETCH(QString, absent);
    // Each row has its own output path, named by its data tag, so the check that a failed run
    // leaves no file cannot be fooled by another row's output.
    const QString output = FDir.filePath(QStringLiteral("out-%1.bin").arg(QTest::currentDataTag()));
    // A fresh 128x64 enabled setup replaces SETUP and the row's output path replaces OUT. Rows
    // without these placeholders stay as they are.
    arguments.replaceInStrings(QStringLiteral("SETUP"), WriteSetup(FDir, true, 0));
    arguments.replaceInStrings(QStringLiteral("OUT"), output);
    TEmulatorProcess gauge(gaugeOptions);
    QElapsedTimer clock;
    clock.start();
    const TCliResult result = RunCli(arguments + QStringList{"--port", gauge.PortPath}, 90000);
    const QString said = result.Out + result.Err;
    // A negative exit code fails here, before the success check, and shows everything the CLI
    // printed.
    QVERIFY2(result.ExitCode >= 0, qPrintable(said));
    QCOMPARE(result.ExitCode == 0, succeeds);
    // The expected text is looked for on stdout after a success and on stderr after a failure. The
    // absent text is checked in both streams together.
    QVERIFY2((succeeds ? result.Out : result.Err).contains(expected), qPrintable(said));
    if (!absent.isEmpty())
        QVERIFY2(!said.contains(absent), qPrintable(said));
    // A failed run must leave no output file behind. For rows that write no file, this holds
    // trivially.
    if (!succeeds)
        QVERIFY(!QFile::exists(output));
    // Every wait is bounded well below the old five minutes.
    QVERIFY2(clock.elapsed() < 40000, qPrintable(QString::number(clock.elapsed())));
}

void TestCliLink::portWithoutAccessNamesTheGroup_data() {
    QTest::addColumn<bool>("bareName");
    QTest::newRow("device path") << false;
    QTest::newRow("name without /dev/") << true;
}

// A port the user may not open: say what gives access, not that another
// program holds it, also for a name the user gives without its folder.
void TestCliLink::portWithoutAccessNamesTheGroup() {
    QFETCH(bool, bareName);
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    // runuser switches user only when run by root, so both conditions are needed.
    if (::geteuid() != 0 || runuser.isEmpty())
        QSKIP("needs root and runuser to try the port as another user");
    // A bare name is looked for in /dev, where only root may add one.
    const QString devName = QStringLiteral("pelmora-test-%1").arg(::getpid());
    // The process id keeps the /dev name apart from that of any other run at the same time.
    const QString devLink = QStringLiteral("/dev/") + devName;
    TEmulatorProcess gauge(bareName ? QStringList{"--link", devLink} : QStringList{});
    // Removes the /dev link on every return, including the early return of a failed QVERIFY. For
    // the device-path row there is no link and the removal does nothing.
    const auto removeLink = qScopeGuard([&] { QFile::remove(devLink); });
    // Owner-only read and write, so the user nobody cannot open the port and gets the permission
    // error under test.
    QVERIFY(
        QFile::setPermissions(gauge.PortPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The bare name is passed without /dev/, so the CLI must look it up there itself.
    const QString port = bareName ? devName : gauge.PortPath;
    QProcess cli;
    // Runs the built CLI as nobody; "--" ends runuser's own options.
    cli.start(runuser, {"-u", "nobody", "--", QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"),
                        "identify", "--port", port});
    QVERIFY(cli.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
    // A "Permission denied" that does not name the port comes from starting the program, not from
    // opening the port. The test cannot judge the CLI then, so it skips.
    if (err.contains(QStringLiteral("Permission denied")) && !err.contains(port))
        QSKIP("the other user cannot run this build's programs");
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY2(err.contains(
                 QStringLiteral(
                     "Cannot open the port \"%1\": you have no access to it; add yourself to the "
                     "\"dialout\" group (sudo adduser \"$USER\" dialout) and log in again")
                     .arg(port)),
             qPrintable(err));
    // The message must not blame another program for holding the port.
    QVERIFY2(!err.contains(QStringLiteral("in use")), qPrintable(err));
}

void TestCliLink::gaugeTextIsEscaped_data() {
    QTest::addColumn<QStringList>("gaugeOptions");
    QTest::addColumn<QStringList>(
        "arguments"); // SETUP stands for a 128x64 setup file, PORT for the port
    QTest::addColumn<QString>("expected"); // on stdout or stderr
    // The firmware is the free text of the identification (the model must be a number).
    const QString title = QStringLiteral("\x1b]0;owned\x07");
    const QString clear = QStringLiteral("\x1b[2J\x1b[H");
    // The firmware wraps the sequences in 2 and 07, so the escaped output must keep that text
    // around them in order.
    QTest::newRow("identify") << QStringList{"--firmware", "2" + title + "07" + clear}
                              << QStringList{"identify", "--port", "PORT"}
                              << "Firmware: 2\\x1b]0;owned\\x0707\\x1b[2J\\x1b[H";
    // Giving the same port twice makes this a run over several ports, whose lines write the
    // firmware in lower case as "firmware".
    QTest::newRow("several ports, lines")
        << QStringList{"--firmware", "2" + title}
        << QStringList{"upload", "SETUP", "--port", "PORT", "--port", "PORT"}
        << "firmware 2\\x1b]0;owned\\x07";
}

// A gauge's identification may hold any bytes; on a terminal they must not
// retitle the window or clear the screen.
void TestCliLink::gaugeTextIsEscaped() {
    QFETCH(QStringList, gaugeOptions);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    TEmulatorProcess gauge(gaugeOptions);
    // An empty port path would turn PORT into an empty argument, so the emulator must have
    // started.
    QVERIFY(!gauge.PortPath.isEmpty());
    arguments.replaceInStrings(QStringLiteral("SETUP"), WriteSetup(FDir, true, 0));
    arguments.replaceInStrings(QStringLiteral("PORT"), gauge.PortPath);
    const TCliResult result = RunCli(arguments);
    const QString said = result.Out + result.Err;
    QVERIFY2(said.contains(expected), qPrintable(said));
    // Every character of both streams must be a newline or at least 0x20, so a raw ESC (0x1b) or
    // BEL (0x07) anywhere fails.
    for (const QChar c : said)
        QVERIFY2(c == QLatin1Char('\n') || c.unicode() >= 0x20, qPrintable(said));
}

void TestCliLink::signalClosesThePort_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("exitCode");
    // The codes follow the shell's convention of 128 plus the signal number: 130 for SIGINT (2)
    // and 143 for SIGTERM (15).
    QTest::newRow("SIGINT") << int(SIGINT) << 130;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    // The terminal or SSH session closed: ended as SIGTERM ends it.
    QTest::newRow("SIGHUP") << int(SIGHUP) << 143;
}

// Interrupted while it waits on a gauge that went silent, the CLI still
// ends the session and releases the port.
void TestCliLink::signalClosesThePort() {
    QFETCH(int, signalNumber);
    QFETCH(int, exitCode);
    // One log per signal, so each row reads only its own emulator's traffic.
    const QString log = FDir.filePath(QStringLiteral("signal-%1.log").arg(signalNumber));
    TEmulatorProcess gauge({"--silent-after", "1", "--log", log});
    QProcess cli;
    cli.start(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"),
              {"upload", WriteSetup(FDir, true, 0), "--port", gauge.PortPath});
    QVERIFY(cli.waitForStarted(30000));
    // Wait until the second page frame is out: the gauge no longer answers.
    const auto framesFromPc = [&] {
        QFile file(log);
        // Counts the " < 01 " entries in the whole log. The count is 0 while the log cannot be
        // opened.
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count(" < 01 ")) : 0;
    };
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 30 s. waitForFinished(20) serves as a 20 ms pause and returns early if the
    // CLI ends, which the state check below then catches.
    while (framesFromPc() < 3 && clock.elapsed() < 30000)
        cli.waitForFinished(20);
    QCOMPARE(cli.state(), QProcess::Running);
    ::kill(pid_t(cli.processId()), signalNumber);
    QVERIFY(cli.waitForFinished(30000));
    // NormalExit shows the CLI caught the signal and returned its own code, rather than being
    // ended by the signal.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
    const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
    QVERIFY(err.contains(QStringLiteral("interrupted")));
    // Page 1008 was acknowledged before the gauge fell silent: the report says so.
    QVERIFY2(err.contains(QStringLiteral(
                 "The screen is partly written (pages 1008 to 1008 hold new data, page 1009 "
                 "perhaps too): upload again.")),
             qPrintable(err));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains(" < 1b"), "no end-of-communications byte reached the gauge");
    // The port is free again: another program may open it at once.
    const TCliResult again = RunCli({"identify", "--port", gauge.PortPath});
    QVERIFY2(!again.Err.contains(QStringLiteral("in use")), qPrintable(again.Err));
}

QTEST_GUILESS_MAIN(TestCliLink)
#include "tst_cli_link.moc"
