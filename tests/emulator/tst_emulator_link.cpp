/*
 * Drives the gauge-emulator program over its pseudo-terminal and checks both the emulator's own
 * answers and the real transfer link working against it. Each test starts an emulator with
 * command-line options and waits for the port path it prints. It then either talks to the port
 * directly through a QSerialPort, using Exchange and hand-built frames, or opens a
 * TTessolinTransfer through TUploadRun and pumps events with RunEventsUntil until a callback
 * counter shows the run is over. Outcomes are checked against those counters, against the flash
 * file read back with FlashPages, against the emulator's log, or against its exit code and error
 * text. The shared temporary directory FDir holds every link, log and flash file.
 */
#include "RunEventsUntil.h"
#include "TEmulatorProcess.h"
#include "TQtLinkEnvironment.h"
#include "UnitScreenTransfer730.h"
#include "WelcomePayload.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a repeatable packed picture, 128 pixels wide at eight pixels a byte, so height 64 gives
// 128 * 64 / 8 = 1024 bytes; seed makes each test upload different data.
QByteArray Picture(int height, int seed) {
    QByteArray packed(128 * height / 8, '\0');
    for (int i = 0; i < packed.size(); ++i)
        packed[i] = char((i * 31 + seed) ^ (i >> 3));
    return packed;
}

// The real link on the emulator's pty, uploading as the wizard does from
// OnInstrumentConnect; records what the host sees.
struct TUploadRun {
    // Initialised before the constructor body runs, so the callbacks set there can already reach
    // Link; the run owns the link, so the two go away together.
    std::unique_ptr<TTessolinTransfer> Link =
        std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    QByteArray Payload;
    // Timeouts: no answer, or the same frame refused ten times.
    int Connects = 0, Timeouts = 0, Refusals = 0, Resets = 0, Completions = 0, Lost = 0;
    QString LostMessage;
    // Stays -1 until the gauge is identified; it is the page the upload was sent to, which is
    // where the tests read the flash back.
    int FirstPage = -1;

    explicit TUploadRun(const QByteArray& payload, int pageCount) : Payload(payload) {
        Link->OnInstrumentConnect = [this, pageCount] {
            ++Connects;
            // The start page comes from the gauge's fourth info value and the page count; with
            // info4 3F8 the tests expect 0x3F8 - 2 * pages.
            FirstPage = WelcomePayload::FirstPage(Link->InfoValue4(), pageCount);
            Link->StartPageUpload(FirstPage, Payload);
        };
        Link->OnFailure = [this](TLinkFailure kind, const QString& message) {
            // Only LinkLost is told apart; every other failure kind is counted as a timeout.
            if (kind == TLinkFailure::LinkLost) {
                ++Lost;
                LostMessage = message;
            } else {
                ++Timeouts;
            }
        };
        Link->OnCommandNotAvailable = [this] { ++Refusals; };
        Link->OnReset = [this] { ++Resets; };
        Link->OnPageUploadComplete = [this] { ++Completions; };
    }
    // True once any ending outcome is seen; Connects and Resets never end a run, because a reset
    // mid-upload is followed by a fresh connect that restarts the upload.
    bool Ended() const { return Timeouts + Refusals + Completions + Lost > 0; }
};

// Writes to the emulator and collects its answer: at least wanted bytes, or
// whatever came within quietMs.
QByteArray Exchange(QSerialPort& port, const QByteArray& bytes, int wanted, int quietMs = 300) {
    port.write(bytes);
    // On the line before the rate may change.
    RunEventsUntil([&] { return port.bytesToWrite() == 0; }, 20000);
    QByteArray answer;
    // With wanted > 0 this stops as soon as that many bytes are in, under a 20 s ceiling; with
    // wanted 0 it always waits the full quietMs, so an empty answer shows the gauge stayed silent.
    RunEventsUntil(
        [&] {
            answer += port.readAll();
            return wanted > 0 && answer.size() >= wanted;
        },
        wanted > 0 ? 20000 : quietMs);
    return answer;
}

// Wraps text between a 0x01 and a 0x17 byte, the frame shape the emulator answers with.
QByteArray RawFrame(const QByteArray& text) {
    return char(0x01) + text + char(0x17);
}

// The page bytes plus their Crc8, written as hex text; the rules test spoils one CRC digit, or
// lower-cases the text, to get a NAK back.
QByteArray PageFrame(const QByteArray& bytes) {
    return RawFrame(HexEncode(bytes + char(Crc8(bytes))));
}

// Reads size bytes from the flash file, starting at page firstPage of 264 bytes each (page 3
// starts at byte 792); if the file will not open it returns empty, and the comparison then fails.
QByteArray FlashPages(const QString& file, int firstPage, int size) {
    QFile flash(file);
    if (!flash.open(QIODevice::ReadOnly))
        return QByteArray();
    flash.seek(qint64(firstPage) * 264);
    return flash.read(size);
}

} // namespace

class TestEmulatorLink : public QObject {
    Q_OBJECT
  private slots:
    void emulatorAnswersByTheRules();
    void wireTimeDelaysEachByte();
    void screenLandsInFlash_data();
    void screenLandsInFlash();
    void faultsEndAsExpected_data();
    void faultsEndAsExpected();
    void hangupFailsCleanly();
    void gaugeAt115100IsFound();
    void mistypedNumberIsRefused_data();
    void mistypedNumberIsRefused();
    void portLockHoldsForEveryName_data();
    void portLockHoldsForEveryName();

  private:
    // One directory for the whole test object: files shared between rows, such as fault.bin, must
    // be removed first, and the other files carry the row in their names.
    QTemporaryDir FDir;
};

void TestEmulatorLink::emulatorAnswersByTheRules() {
    const QString link = FDir.filePath(QStringLiteral("gauge-link"));
    const QString log = FDir.filePath(QStringLiteral("gauge.log"));
    const QString flash = FDir.filePath(QStringLiteral("rules.bin"));
    // The flash file is made with 16 pages, which the identification frame below reports as hex
    // 10.
    TEmulatorProcess gauge({"--link", link, "--log", log, "--flash", flash, "--flash-pages", "16"});
    QVERIFY(!gauge.PortPath.isEmpty());
    // --link makes a symbolic link whose target is the pty path the emulator printed.
    QCOMPARE(QFileInfo(link).symLinkTarget(), gauge.PortPath);
    QSerialPort port(link);
    port.setBaudRate(9600);
    QVERIFY(port.open(QIODevice::ReadWrite));

    QCOMPARE(Exchange(port, "*", 0), QByteArray()); // listens at 19200 only
    port.setBaudRate(19200);
    const char fs = 0x1C;
    // Field 2 tells the number of flash pages: 16 here.
    QCOMPARE(Exchange(port, "*", 20),
             RawFrame(QByteArray("X730207") + fs + "10" + fs + "0" + fs + "3F8" + fs + "1"));

    // Pages 0x20 to 0x20 are page 32, past the 16-page flash, so the command is refused with 0x07.
    QCOMPARE(Exchange(port, RawFrame(QByteArray("X") + fs + "20" + fs + "20"), 1),
             QByteArray("\x07")); // off the flash
    // A negative page is no refusal of the command but the PC's fault.
    QCOMPARE(Exchange(port, RawFrame(QByteArray("X") + fs + "-8" + fs + "-6"), 1),
             QByteArray("\x15"));
    // Page 3 is in range, so it is acknowledged, and the page frames that follow are stored from
    // page 3 on.
    QCOMPARE(Exchange(port, RawFrame(QByteArray("X") + fs + "3" + fs + "3"), 1),
             QByteArray("\x06"));
    const QByteArray page(264, char(0xA5));
    QByteArray badCrc = PageFrame(page);
    // Switches the last CRC digit, the byte just before the closing 0x17, between '0' and '1', so
    // it always differs from the right value.
    badCrc[badCrc.size() - 2] = badCrc.at(badCrc.size() - 2) == '0' ? '1' : '0';
    QCOMPARE(Exchange(port, badCrc, 1), QByteArray("\x15"));
    QCOMPARE(Exchange(port, PageFrame(page).toLower(), 1),
             QByteArray("\x15")); // upper-case digits only
    QCOMPARE(Exchange(port, PageFrame(page), 1), QByteArray("\x06"));
    // A short frame is accepted as well; the flash check below expects its 4 bytes right after the
    // full page.
    QCOMPARE(Exchange(port, PageFrame("tail"), 1), QByteArray("\x06"));
    QCOMPARE(Exchange(port, "\x14", 1), QByteArray("\x06"));        // EOT
    QCOMPARE(Exchange(port, "\x10", 1), QByteArray("\x06"));        // EOS
    QCOMPARE(Exchange(port, RawFrame("Q"), 1), QByteArray("\x07")); // unknown command
    port.close();

    // page + "tail" is 268 bytes starting at page 3, and the file keeps its full 16 * 264 = 4224
    // bytes.
    QCOMPARE(FlashPages(flash, 3, 264 + 4), page + "tail");
    QCOMPARE(QFileInfo(flash).size(), 16 * 264);
    // A second emulator started on the same file must find the earlier writes still there.
    TEmulatorProcess nextRun({"--flash", flash, "--flash-pages", "16"});
    QVERIFY(!nextRun.PortPath.isEmpty());
    QCOMPARE(FlashPages(flash, 3, 264 + 4), page + "tail"); // kept across runs
    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QByteArray logged = logFile.readAll();
    // Log lines carry the rate, then > for gauge bytes or < for PC bytes, then the bytes in hex;
    // 58 37 33 30 is the "X730" that opens the identification frame.
    QVERIFY2(logged.contains(" 19200 > 01 58 37 33 30"), logged.left(400).constData());
    QVERIFY(logged.contains("  9600 < 2a"));
}

void TestEmulatorLink::wireTimeDelaysEachByte() {
    // --wire-time makes the emulator take the line's real time for each byte at 1200 baud.
    TEmulatorProcess gauge({"--baud", "1200", "--wire-time"});
    QVERIFY(!gauge.PortPath.isEmpty());
    QSerialPort port(gauge.PortPath);
    port.setBaudRate(1200);
    QVERIFY(port.open(QIODevice::ReadWrite));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Exchange(port, "*", 21).size(), 21);
    // The poll and the 21-byte answer, 10 bits a byte: at least 183 ms.
    QVERIFY2(clock.elapsed() >= 22 * 10 * 1000 / 1200, QByteArray::number(clock.elapsed()));
}

void TestEmulatorLink::screenLandsInFlash_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("730 128x64") << "730" << 64 << true;
    QTest::newRow("807 128x128") << "807" << 128 << true;
    // A disabled screen is still uploaded and must land in flash like the others.
    QTest::newRow("961 disabled") << "961" << 64 << false;
}

void TestEmulatorLink::screenLandsInFlash() {
    QFETCH(QString, model);
    QFETCH(int, height);
    QFETCH(bool, enabled);
    const QString flash = FDir.filePath(QStringLiteral("flash-%1.bin").arg(model));
    TEmulatorProcess gauge({"--model", model, "--info4", "3F8", "--flash", flash});
    QVERIFY(!gauge.PortPath.isEmpty());
    const int pages = WelcomePayload::PageCount(height);
    TUploadRun run(WelcomePayload::Build(enabled, 128, height, Picture(height, 5)), pages);
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return run.Ended(); }, 30000));
    QCOMPARE(run.Completions, 1);
    // With info4 at 0x3F8 (1016), the upload starts two flash pages per picture page below it,
    // e.g. 1008 for 4 pages.
    QCOMPARE(run.FirstPage, 0x3F8 - 2 * pages);
    run.Link->CloseLink();
    QCOMPARE(FlashPages(flash, run.FirstPage, run.Payload.size()), run.Payload);
}

void TestEmulatorLink::faultsEndAsExpected_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("completions");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("timeouts");
    QTest::addColumn<int>("connects");
    QTest::newRow("NAK storm") << QStringList{"--nak-every", "2"} << 1 << 0 << 0 << 1;
    QTest::newRow("noise") << QStringList{"--noise"} << 1 << 0 << 0 << 1;
    QTest::newRow("BEL") << QStringList{"--bel-upload"} << 0 << 1 << 0 << 1;
    // The reset makes the gauge connect again, so Connects is 2, yet the restarted upload
    // completes once.
    QTest::newRow("reset mid-upload") << QStringList{"--reset-after", "2"} << 1 << 0 << 0 << 2;
    // The gauge stops answering, which must end in one timeout and no completion.
    QTest::newRow("silence") << QStringList{"--silent-after", "1"} << 0 << 0 << 1 << 1;
}

void TestEmulatorLink::faultsEndAsExpected() {
    QFETCH(QStringList, options);
    QFETCH(int, completions);
    QFETCH(int, refusals);
    QFETCH(int, timeouts);
    QFETCH(int, connects);
    const QString flash = FDir.filePath(QStringLiteral("fault.bin"));
    // fault.bin is shared by every row, so it is removed to keep an earlier row's upload from
    // passing for this one.
    QFile::remove(flash);
    TEmulatorProcess gauge(options + QStringList{"--flash", flash});
    QVERIFY(!gauge.PortPath.isEmpty());
    TUploadRun run(WelcomePayload::Build(true, 128, 64, Picture(64, 9)), 4);
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return run.Ended(); }, 30000));
    // Runs events already queued after the ending callback, so a late extra callback would still
    // show in the counters.
    QTest::qWait(0);
    QCOMPARE(run.Completions, completions);
    QCOMPARE(run.Refusals, refusals);
    QCOMPARE(run.Timeouts, timeouts);
    QCOMPARE(run.Connects, connects);
    run.Link->CloseLink();
    // Only rows that complete have an upload in flash to compare.
    if (completions)
        QCOMPARE(FlashPages(flash, run.FirstPage, run.Payload.size()), run.Payload);
}

void TestEmulatorLink::hangupFailsCleanly() {
    // The emulator hangs up, so the link must report LinkLost exactly once, with a message that
    // mentions "lost", and end up closed.
    TEmulatorProcess gauge({"--hangup-after", "1"});
    QVERIFY(!gauge.PortPath.isEmpty());
    TUploadRun run(WelcomePayload::Build(true, 128, 64, Picture(64, 1)), 4);
    QVERIFY(run.Link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return run.Ended(); }, 10000));
    QCOMPARE(run.Lost, 1);
    QVERIFY(run.LostMessage.contains(QStringLiteral("lost")));
    QVERIFY(!run.Link->LinkOpen());
    // The emulator process itself ends after hanging up.
    QVERIFY(gauge.WaitFinished(5000));
    // Nothing more happens: no time-out, no spinning port.
    RunEventsUntil([] { return false; }, 300);
    QCOMPARE(run.Timeouts + run.Completions, 0);
}

void TestEmulatorLink::gaugeAt115100IsFound() {
    // The gauge runs at 115100 while the link opens at 19200; the link must still find it, report
    // that rate, and identify the 582 model.
    TEmulatorProcess gauge({"--baud", "115100", "--model", "582"});
    QVERIFY(!gauge.PortPath.isEmpty());
    auto link = std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    int connects = 0, timeouts = 0;
    link->OnInstrumentConnect = [&] { ++connects; };
    link->OnFailure = [&](TLinkFailure, const QString&) { ++timeouts; };
    QVERIFY(link->OpenLink(gauge.PortPath, 19200));
    QVERIFY(RunEventsUntil([&] { return connects + timeouts > 0; }, 10000));
    QCOMPARE(connects, 1);
    QCOMPARE(link->InstrumentType, it582);
    QCOMPARE(link->CurrentBaudRate(), 115100);
    link->CloseLink();
}

void TestEmulatorLink::mistypedNumberIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    // Read as 0 it would quietly turn the fault off.
    QTest::newRow("a word for a number")
        << QStringList{"--nak-every", "often"} << QByteArray("--nak-every needs a whole number");
    QTest::newRow("a page that is no number")
        << QStringList{"--bel-page", "2nd"} << QByteArray("--bel-page needs a whole number");
    // Sent as typed, the frame would not be the one the test means.
    QTest::newRow("a byte with one digit") << QStringList{"--identification", "X730207\\x7|400"}
                                           << QByteArray("\\x needs two hexadecimal digits");
    QTest::newRow("a byte with a sign") << QStringList{"--identification", "X730207\\x+1"}
                                        << QByteArray("\\x needs two hexadecimal digits");
}

void TestEmulatorLink::mistypedNumberIsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    QProcess gauge;
    // A plain QProcess, because TEmulatorProcess waits for a port path that a refused command line
    // never prints.
    gauge.start(QStringLiteral(BUILD_BIN_DIR "/gauge-emulator"), arguments);
    QVERIFY(gauge.waitForFinished(30000));
    // Exit code 2 is what the emulator returns for a refused command line.
    QCOMPARE(gauge.exitCode(), 2);
    QVERIFY(gauge.readAllStandardOutput().isEmpty()); // no port was made
    const QByteArray said = gauge.readAllStandardError();
    QVERIFY2(said.contains(error), said.constData());
}

void TestEmulatorLink::portLockHoldsForEveryName_data() {
    QTest::addColumn<bool>("firstByLink");
    QTest::newRow("device first, then its link") << false;
    QTest::newRow("link first, then the device") << true;
}

// A symbolic link is another name for the same device: the lock taken under
// one name must keep a second program out under the other.
void TestEmulatorLink::portLockHoldsForEveryName() {
    QFETCH(bool, firstByLink);
    // The row's flag goes into the alias name, so the two rows never share a link in FDir.
    const QString alias = FDir.filePath(QStringLiteral("alias-%1").arg(firstByLink));
    TEmulatorProcess gauge({"--link", alias});
    QVERIFY(!gauge.PortPath.isEmpty());
    TTessolinTransfer first(std::make_unique<TQtLinkEnvironment>());
    TTessolinTransfer second(std::make_unique<TQtLinkEnvironment>());
    // first takes the lock under one name, either the alias or the device.
    QVERIFY(first.OpenLink(firstByLink ? alias : gauge.PortPath, 19200));
    const QString secondName = firstByLink ? gauge.PortPath : alias;
    QVERIFY(!second.OpenLink(secondName, 19200));
    // Both links are in this process, and the text says so.
    QCOMPARE(
        second.LastError(),
        QStringLiteral(
            "Cannot open the port \"%1\": this program has it open already; choose another port")
            .arg(secondName));
    first.CloseLink();
    // Once first has closed, its lock is gone and the same name opens.
    QVERIFY(second.OpenLink(secondName, 19200));
    second.CloseLink();
}

QTEST_GUILESS_MAIN(TestEmulatorLink)
#include "tst_emulator_link.moc"
