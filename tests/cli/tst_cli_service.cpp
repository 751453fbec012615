/*
 * Drives the pelmora-cli service commands (read-flash, upload with verify, and read-batches)
 * against an emulated gauge that runs as a separate process with its own port. Each test builds
 * the emulator's command line from its data-table options, runs the CLI through RunCli, then
 * checks the exit code, stdout and stderr. Flash reads also compare the output file with the image
 * the test seeded. For rows that spoil a page's CRC, NaksInLog reads the emulator's log to prove
 * how many resends took place. All slots share one QTemporaryDir, so the flash rows name their
 * files after their data tag to keep them apart.
 */
#include "../emulator/TEmulatorProcess.h"
#include "CliRunner.h"
#include "SetupFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bytes per flash page; every offset into the seeded image or the read-back file is a multiple of
// it, e.g. page 10 starts at 10 × 264 = 2640.
constexpr int PageSize = 264;

// Flash whose bytes are neither erased nor anything a payload holds, so
// the last page's bytes past the payload differ from anything written.
QByteArray WriteFlash(const QString& fileName, int pages) {
    // Builds the image in memory first, so the caller gets back exactly the bytes it must later
    // compare against; an empty return means the file could not be written, which callers check
    // with QVERIFY.
    QByteArray flash(pages * PageSize, '\0');
    for (int i = 0; i < flash.size(); ++i)
        flash[i] = char(i * 11 + (i >> 8) + 0x5A);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(flash) != flash.size())
        return QByteArray();
    return flash;
}

// Saves a setup file for the given gauge type with a picture 128 wide and as tall as
// SetupFile::ScreenHeight reports for that type, drawn as diagonal stripes (pixel on where x + 2y
// is a multiple of 5) so the uploaded pages are not uniform; the type is in the file name, so
// different types never share a file.
QString WriteSetup(const QTemporaryDir& dir, int gaugeType) {
    TScreen730 screen;
    screen.SetSize(128, SetupFile::ScreenHeight(gaugeType));
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, (x + 2 * y) % 5 == 0);
    const QString file = dir.filePath(QStringLiteral("setup-%1.gsu").arg(gaugeType));
    SaveSetupFile(file, true, gaugeType, screen);
    return file;
}

} // namespace

class TestCliService : public QObject {
    Q_OBJECT
  private slots:
    void readFlash_data();
    void readFlash();
    void readFlashFailures_data();
    void readFlashFailures();
    void uploadVerify_data();
    void uploadVerify();
    void verifyFindsTheDamagedByte();
    void verifyOnAGaugeThatCannotRead_data();
    void verifyOnAGaugeThatCannotRead();
    void readBatchList();
    void readBatchesWithDetails_data();
    void readBatchesWithDetails();
    void readBatchesFailures_data();
    void readBatchesFailures();
    void readBatchDetailsEndedByEot();

  private:
    // Scratch directory shared by all slots of this object; QTemporaryDir removes it with its
    // contents when the object is destroyed.
    QTemporaryDir FDir;
};

// Each row picks the emulator firmware and, optionally, a page whose CRC the emulator spoils; naks
// is the count of NAKs the emulator's log must show, 0 for a clean read and 1 when one page
// arrives damaged.
void TestCliService::readFlash_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("naks");
    QTest::newRow("206 page by page") << QStringList{"--firmware", "206"} << 0;
    QTest::newRow("207 damaged page resent")
        << QStringList{"--firmware", "207", "--bad-crc-page", "11"} << 1;
    QTest::newRow("300 streamed, damaged page resent")
        << QStringList{"--firmware", "300", "--bad-crc-page", "12"} << 1;
}

void TestCliService::readFlash() {
    QFETCH(QStringList, options);
    QFETCH(int, naks);
    const QString flashFile =
        FDir.filePath(QStringLiteral("read-%1.bin").arg(QTest::currentDataTag()));
    // Sixteen pages, so the requested range 10 to 13 has pages on both sides and an off-by-one
    // offset would read the wrong bytes.
    const QByteArray flash = WriteFlash(flashFile, 16);
    QVERIFY(!flash.isEmpty());
    const QString log = flashFile + QStringLiteral(".log");
    // --flash-pages 16 matches the size of the image written just above.
    TEmulatorProcess gauge(options +
                           QStringList{"--flash", flashFile, "--flash-pages", "16", "--log", log});
    const QString output = flashFile + QStringLiteral(".out");
    const TCliResult result = RunCli(
        {"read-flash", "--port", gauge.PortPath, "--first", "10", "--count", "4", "-o", output});
    QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
    QVERIFY(result.Out.contains("Read pages 10 to 13"));
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Pages 10 to 13 are bytes 2640 up to 3696 (4 × 264 = 1056 bytes); they must match byte for
    // byte even in the rows where page 11 or 12 was first sent damaged.
    QCOMPARE(file.readAll(), flash.mid(10 * PageSize, 4 * PageSize));
    QCOMPARE(NaksInLog(log), naks);
}

// Each row pairs emulator options with CLI arguments and the stderr text expected; the rows that
// check arguments (count 0, first -3, no -o) use a normally behaving emulator, so only the CLI's
// own validation can fail them.
void TestCliService::readFlashFailures_data() {
    QTest::addColumn<QStringList>("gaugeOptions");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << QStringList{"--bel-read"}
                             << QStringList{"--first", "0", "--count", "1", "-o", "x.bin"}
                             << "The gauge cannot read back its flash pages";
    QTest::newRow("no pages") << QStringList()
                              << QStringList{"--first", "0", "--count", "0", "-o", "x.bin"}
                              << "--count needs a whole number of at least 1";
    QTest::newRow("negative page")
        << QStringList() << QStringList{"--first", "-3", "--count", "1", "-o", "x.bin"}
        << "--first needs a whole number of at least 0";
    QTest::newRow("no output") << QStringList() << QStringList{"--first", "0", "--count", "1"}
                               << "-o FILE is required";
    QTest::newRow("silent gauge") << QStringList{"--baud", "57600"}
                                  << QStringList{"--first", "0", "--count", "1", "-o", "x.bin"}
                                  << "The gauge failed to respond";
}

void TestCliService::readFlashFailures() {
    QFETCH(QStringList, gaugeOptions);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TEmulatorProcess gauge(gaugeOptions);
    const TCliResult result =
        RunCli(QStringList{"read-flash", "--port", gauge.PortPath} + arguments);
    QVERIFY(result.ExitCode != 0);
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
    // x.bin is a relative path, so this looks in the working directory: no failure, argument
    // errors included, may leave an output file behind.
    QVERIFY(!QFile::exists(QStringLiteral("x.bin")));
}

// gaugeType selects the setup file that WriteSetup builds; naks is 1 in the rows that spoil a
// page's CRC during the read-back and 0 otherwise.
void TestCliService::uploadVerify_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("gaugeType");
    QTest::addColumn<int>("naks");
    QTest::newRow("730, 207 page by page") << QStringList{"--model", "730"} << 0 << 0;
    QTest::newRow("807, 206 unchecked")
        << QStringList{"--model", "807", "--firmware", "206"} << 1 << 0;
    QTest::newRow("582, 207 damaged read")
        << QStringList{"--model", "582", "--bad-crc-page", "1008"} << 0 << 1;
    QTest::newRow("961, 210 streamed, damaged read")
        << QStringList{"--model", "961", "--firmware", "210", "--bad-crc-page", "1014"} << 0 << 1;
}

void TestCliService::uploadVerify() {
    QFETCH(QStringList, options);
    QFETCH(int, gaugeType);
    QFETCH(int, naks);
    const QString flashFile =
        FDir.filePath(QStringLiteral("verify-%1.bin").arg(QTest::currentDataTag()));
    // 1024 pages of 264 bytes give the emulator a full image, into which the welcome pages 1008 to
    // 1011 are written.
    QVERIFY(!WriteFlash(flashFile, 1024).isEmpty());
    const QString log = flashFile + QStringLiteral(".log");
    // The welcome pages are 1008 to 1011: 0x3F8 (the emulator's Info4) less 2 x 4.
    TEmulatorProcess gauge(options + QStringList{"--flash", flashFile, "--log", log});
    // --verify makes the upload read the welcome pages back and compare them; success shows as
    // "Verified" on stdout.
    const TCliResult result =
        RunCli({"upload", WriteSetup(FDir, gaugeType), "--port", gauge.PortPath, "--verify"});
    QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
    QVERIFY2(result.Out.contains("Verified"), qPrintable(result.Out));
    QCOMPARE(NaksInLog(log), naks);
}

// The emulator damages a page it was asked to write, so the read-back must name both the exact
// page and the byte offset within it.
void TestCliService::verifyFindsTheDamagedByte() {
    // 1016 - 8 = 1008 is the first welcome page; its second page is damaged.
    TEmulatorProcess gauge({"--damage-page", "1009"});
    const TCliResult result =
        RunCli({"upload", WriteSetup(FDir, 0), "--port", gauge.PortPath, "--verify"});
    QVERIFY(result.ExitCode != 0);
    QVERIFY2(result.Err.contains("differs from what was written at page 1009, offset 100"),
             qPrintable(result.Err));
}

// exitCode also decides whether the upload must be reported on stdout: 0 means the success line
// appears, 1 means it must not.
void TestCliService::verifyOnAGaugeThatCannotRead_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    // Verifying is the default: a gauge that cannot read back leaves the upload unverified, not
    // failed.
    QTest::newRow("by default") << QStringList() << 0;
    // Asked for by name, the check that cannot be made is a failure.
    QTest::newRow("--verify") << QStringList{"--verify"} << 1;
}

void TestCliService::verifyOnAGaugeThatCannotRead() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    TEmulatorProcess gauge({"--bel-read"});
    const TCliResult result =
        RunCli(QStringList{"upload", WriteSetup(FDir, 0), "--port", gauge.PortPath} + options);
    QCOMPARE(result.ExitCode, exitCode);
    // Compares a bool with exitCode == 0, so the success line is required only in the default row
    // and forbidden in the --verify row.
    QCOMPARE(result.Out.contains("Welcome screen uploaded to pages 1008 to 1011"), exitCode == 0);
    QVERIFY(!result.Out.contains("Verified"));
    // Both rows expect the same warning text; they differ only in exit code and stdout.
    QVERIFY2(result.Err.contains(
                 "The gauge cannot read back its flash pages: the welcome screen was uploaded but "
                 "could not be verified"),
             qPrintable(result.Err));
}

// The same list command goes to both the emulator and the CLI; the expected stdout is exact, with
// three batches of 3, 4 and 5 readings in order and nothing else.
void TestCliService::readBatchList() {
    TEmulatorProcess gauge({"--batch-list-command", "L|1"});
    const TCliResult result =
        RunCli({"read-batches", "--port", gauge.PortPath, "--list-command", "L|1"});
    QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
    QCOMPARE(result.Out,
             QStringLiteral("Batch 1 \"BATCH 1\": 3 readings\nBatch 2 \"BATCH 2\": 4 readings\n"
                            "Batch 3 \"BATCH 3\": 5 readings\n"));
}

void TestCliService::readBatchesWithDetails_data() {
    QTest::addColumn<QStringList>("gaugeOptions");
    QTest::newRow("plain") << QStringList();
    // The read starts over from the first batch after the gauge's reset.
    QTest::newRow("gauge resets after a batch") << QStringList{"--reset-after-batch", "4"};
    // A reset once everything is read must not start the read again.
    QTest::newRow("gauge resets after the last batch") << QStringList{"--reset-after-batch", "9"};
}

// All three rows expect the same six lines and a single warning, so a gauge reset partway through
// or after the last batch must not make any batch print twice.
void TestCliService::readBatchesWithDetails() {
    QFETCH(QStringList, gaugeOptions);
    const QString readings = FDir.filePath(QStringLiteral("batches.txt"));
    QFile file(readings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Seeds readings for batches 4 and 9 only; the output must show batch 4 with 1 reading and
    // batch 9 with 2, one of its listed lines marked "(not counted)".
    file.write("4 40 118.3125\n4 80 1\n9 60 7.5\n9 00 -2\n9 40 8\n");
    file.close();
    // --bad-date-batch 9 makes batch 9's date unusable; the CLI must fall back to the PC's date
    // and warn exactly once.
    TEmulatorProcess gauge(gaugeOptions +
                           QStringList{"--readings", readings, "--batch-list-command", "L",
                                       "--batch-details-command", "D", "--bad-date-batch", "9"});
    // The details command is passed with a %1 placeholder, while the emulator is configured with
    // plain "D".
    const TCliResult result = RunCli({"read-batches", "--port", gauge.PortPath, "--list-command",
                                      "L", "--details-command", "D|%1"});
    QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
    const QStringList lines = result.Out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(
        lines[0],
        QStringLiteral(
            "Batch 4 \"Batch 4\": 1 readings, 2024-03-05T13:05:00, names \"Top\" and \"Bottom\""));
    QCOMPARE(lines[1], QStringLiteral("  1\t118.3125\tTop"));
    QVERIFY(lines[2].startsWith(QStringLiteral("Batch 9 \"Batch 9\": 2 readings, ")));
    QVERIFY(!lines[2].contains(QStringLiteral("2024-"))); // no valid date: the PC's
    QCOMPARE(lines[3], QStringLiteral("  1\t7.5\tBottom"));
    QCOMPARE(lines[4], QStringLiteral("  2\t-2\tTop\t(not counted)"));
    QCOMPARE(result.Err.count(QStringLiteral("warning: Invalid Date in Batch - Using PC Date")), 1);
}

// Every row runs against an emulator given only "L" as its list command, so "Z" must be refused
// whether it is passed as the list command or as the details command.
void TestCliService::readBatchesFailures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no list command") << QStringList() << "--list-command is required";
    QTest::newRow("unknown list command")
        << QStringList{"--list-command", "Z"} << "The gauge refused the command";
    QTest::newRow("unknown details command")
        << QStringList{"--list-command", "L", "--details-command", "Z"}
        << "The gauge refused the command";
}

void TestCliService::readBatchesFailures() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TEmulatorProcess gauge({"--batch-list-command", "L"});
    const TCliResult result =
        RunCli(QStringList{"read-batches", "--port", gauge.PortPath} + arguments);
    QVERIFY(result.ExitCode != 0);
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
}

// The gauge ends batch 2's details command with EOT: batch 2 is printed
// without readings, never with batch 1's.
void TestCliService::readBatchDetailsEndedByEot() {
    TEmulatorProcess gauge(
        {"--batch-list-command", "L", "--batch-details-command", "D", "--eot-for-details", "2"});
    const TCliResult result = RunCli({"read-batches", "--port", gauge.PortPath, "--list-command",
                                      "L", "--details-command", "D|%1"});
    QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
    const QString out = result.Out;
    // Finds where the output of batch 2 and of batch 3 starts; the slice between them must be
    // exactly one line.
    const int second = int(out.indexOf(QStringLiteral("Batch 2 ")));
    const int third = int(out.indexOf(QStringLiteral("Batch 3 ")));
    QVERIFY2(second >= 0 && third > second, qPrintable(out));
    QCOMPARE(out.mid(second, third - second).count('\n'), 1); // its own line, no readings
    QCOMPARE(out.count(QStringLiteral("\t101.25\t")), 1);     // batch 1's reading, printed once
    QVERIFY(out.contains(QStringLiteral("\t301.25\t")));      // batch 3 is read as usual
}

QTEST_GUILESS_MAIN(TestCliService)
#include "tst_cli_service.moc"
