/*
 * Exercises the transfer link's service commands against gauge-emulator: flash page downloads,
 * refused reads, batch readings, live readings in setup mode, and instrument EEPROM writes and
 * reads. Each test starts an emulator with options and builds a TServiceRun whose start callback
 * issues the command once the gauge is identified. It then opens the link at 19200 and pumps
 * events until a counter shows success or failure. Outcomes are compared with the flash file
 * WriteFlash made, with the readings file's contents, or with the NAKs counted in the emulator
 * log.
 */
#include "RunEventsUntil.h"
#include "TEmulatorProcess.h"
#include "TQtLinkEnvironment.h"
#include "UnitScreenTransfer730.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bytes per flash page, for both the file written here and the offsets read back.
constexpr int PageSize = 264;

// A flash file whose every byte tells its page and offset apart.
QByteArray WriteFlash(const QString& fileName, int pages) {
    // The byte value depends on both the page index and the offset, so a misplaced page or byte
    // shows up in a comparison; it returns empty if the file cannot be fully written, which the
    // caller checks.
    QByteArray flash(pages * PageSize, '\0');
    for (int i = 0; i < flash.size(); ++i)
        flash[i] = char((i / PageSize) * 31 + i * 7 + (i >> 9));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(flash) != flash.size())
        return QByteArray();
    return flash;
}

// The real link on the emulator's pty; start runs once the gauge is identified.
struct TServiceRun {
    std::unique_ptr<TTessolinTransfer> Link =
        std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    int Timeouts = 0, Refusals = 0, Completions = 0, Downloads = 0, EEPROMReads = 0;
    QList<double> AdcReadings, Readings;

    // A null start leaves OnInstrumentConnect unset, which liveReadingsInSetupMode relies on.
    explicit TServiceRun(std::function<void(TTessolinTransfer&)> start) {
        if (start)
            Link->OnInstrumentConnect = [this, start] { start(*Link); };
        Link->OnFailure = [this](TLinkFailure, const QString&) { ++Timeouts; };
        Link->OnCommandNotAvailable = [this] { ++Refusals; };
        Link->OnCommandComplete = [this] { ++Completions; };
        Link->OnPageDownloadComplete = [this] { ++Downloads; };
        Link->OnInstrumentEEPROMAvailable = [this] { ++EEPROMReads; };
        Link->OnRealADCReadingAvailable = [this](double r) { AdcReadings << r; };
        Link->OnRealReadingAvailable = [this](double r) { Readings << r; };
    }
    // Ends a wait on any failure or refusal; each test checks its own success counter.
    bool Failed() const { return Timeouts + Refusals > 0; }
};

} // namespace

class TestEmulatorService : public QObject {
    Q_OBJECT
  private slots:
    void flashDownload_data();
    void flashDownload();
    void flashReadRefused();
    void batchReadings();
    void liveReadingsInSetupMode_data();
    void liveReadingsInSetupMode();
    void instrumentEEPROMWriteThenRead();

  private:
    QTemporaryDir FDir;
};

void TestEmulatorService::flashDownload_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("naks");
    QTest::newRow("206 page by page") << "206" << QStringList() << 0;
    QTest::newRow("207 page by page, damaged page")
        << "207" << QStringList{"--bad-crc-page", "6"} << 1;
    QTest::newRow("208 streamed, damaged page")
        << "208" << QStringList{"--bad-crc-page", "5", "--stream-pages", "4"} << 1;
    QTest::newRow("208 streamed to the end") << "208" << QStringList() << 0;
}

void TestEmulatorService::flashDownload() {
    QFETCH(QString, firmware);
    QFETCH(QStringList, options);
    QFETCH(int, naks);
    const QString flashFile =
        FDir.filePath(QStringLiteral("flash-%1.bin").arg(QTest::currentDataTag()));
    const QString logFile = flashFile + QStringLiteral(".log");
    // Eight known pages; the download asks for three of them, starting at page 4.
    const QByteArray flash = WriteFlash(flashFile, 8);
    QVERIFY(!flash.isEmpty());
    TEmulatorProcess gauge(options + QStringList{"--firmware", firmware, "--flash", flashFile,
                                                 "--flash-pages", "8", "--log", logFile});
    QVERIFY(!gauge.PortPath.isEmpty());
    TServiceRun run([](TTessolinTransfer& link) { link.StartPageDownload(4, 3); });
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return run.Downloads > 0 || run.Failed(); }, 30000));
    QCOMPARE(run.Downloads, 1);
    // Only the first three pages are compared, because a streamed read returns more; for "208" the
    // string comparison with "207" is true, so 4 * 264 = 1056 bytes are expected, and otherwise
    // 792.
    QCOMPARE(run.Link->PagesRead().left(3 * PageSize), flash.mid(4 * PageSize, 3 * PageSize));
    // A streamed read goes on to where the gauge stops; page by page stops at the last page asked
    // for.
    QCOMPARE(run.Link->PagesRead().size(), (firmware > "207" ? 4 : 3) * PageSize);
    run.Link->CloseLink();
    // One NAK for the row with a damaged page, none otherwise; the data above must match either
    // way.
    QCOMPARE(NaksInLog(logFile), naks);
}

void TestEmulatorService::flashReadRefused() {
    // --bel-read makes the gauge refuse the read, which must end in one refusal and no download.
    TEmulatorProcess gauge({"--bel-read"});
    TServiceRun run([](TTessolinTransfer& link) { link.StartPageDownload(0, 2); });
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return run.Downloads > 0 || run.Failed(); }, 30000));
    QCOMPARE(run.Refusals, 1);
    QCOMPARE(run.Downloads, 0);
    run.Link->CloseLink();
}

void TestEmulatorService::batchReadings() {
    const QString readings = FDir.filePath(QStringLiteral("readings.txt"));
    QFile file(readings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Three fields a line, the second read as hex: of batch 7, the 80 line is dropped and the 00
    // line is kept but not counted, leaving six items of which five count.
    file.write("7 40 118.3125\n7 80 1\n8 40 5\n7 00 2.5\n7 60 -4\n7 40 1\n7 40 2\n7 40 3\n");
    file.close();
    TEmulatorProcess gauge({"--readings", readings});
    QList<QPair<int, int>> progress;
    TServiceRun run([](TTessolinTransfer& link) {
        link.CurrentBatch = -1;
        link.ReadReadings(7, 5);
    });
    run.Link->OnProgress = [&](int pos, int max) { progress << qMakePair(pos, max); };
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    // Clears anything reported while the link opened, so that only the reading transfer's five
    // steps, ending at (5, 5), remain.
    progress.clear();
    QVERIFY(RunEventsUntil([&] { return run.Completions > 0 || run.Failed(); }, 30000));
    const T730ReadingList& list = run.Link->Readings;
    QCOMPARE(list.Count(), 6); // the 0x80 reading and batch 8's are not there
    QCOMPARE(list.CountedReadings(), 5);
    QCOMPARE(list.Items(0).Value, 118.3125);
    QVERIFY(list.Items(1).NotCounted);
    QCOMPARE(list.Items(2).Value, -4.0);
    QCOMPARE(progress.size(), 5);
    QCOMPARE(progress.last(), qMakePair(5, 5));
    run.Link->CloseLink();
}

void TestEmulatorService::liveReadingsInSetupMode_data() {
    QTest::addColumn<QString>("firmware");
    QTest::newRow("108: hexadecimal") << "108";
    QTest::newRow("207: decimal") << "207";
}

void TestEmulatorService::liveReadingsInSetupMode() {
    QFETCH(QString, firmware);
    TEmulatorProcess gauge({"--firmware", firmware, "--live-readings", "3"});
    TServiceRun run(nullptr); // no host at identification: SetupMode asks for readings
    run.Link->SetupMode = true;
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return run.AdcReadings.size() >= 3 || run.Failed(); }, 30000));
    // Both firmware rows must give 96, 97 and 98, whether the gauge sends them in hexadecimal or
    // in decimal.
    QCOMPARE(run.AdcReadings, (QList<double>{96, 97, 98}));
    QCOMPARE(run.Completions, 1); // the readings-mode command
    run.Link->CloseLink();
}

void TestEmulatorService::instrumentEEPROMWriteThenRead() {
    TEmulatorProcess gauge({"--model", "807"});
    const QByteArray written = QByteArray::fromHex("00FF7E1C");
    TServiceRun run([&](TTessolinTransfer& link) { link.WriteInstrumentEEPROM(100, written); });
    // Replaces the run's counting callback: completing the write starts a 6-byte read from address
    // 99, one byte on either side of the 4 bytes written at 100.
    run.Link->OnCommandComplete = [&] { run.Link->ReadInstrumentEEPROM(99, 6); };
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return run.EEPROMReads > 0 || run.Failed(); }, 30000));
    // Bytes around the written ones keep the gauge's own contents.
    const QByteArray expected = char((99 * 7 + 1) & 0xFF) + written + char((104 * 7 + 1) & 0xFF);
    // For address 99 that is (693 + 1) & 0xFF = 182, and for 104 it is 729 & 0xFF = 217.
    QCOMPARE(run.Link->InstrumentEEPROM, expected);
    run.Link->CloseLink();
}

QTEST_GUILESS_MAIN(TestEmulatorService)
#include "tst_emulator_service.moc"
