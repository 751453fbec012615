#include "GaugeRackProcess.h"
#include "RecordQuery.h"
#include "RecordStore.h"
#include "SetupFile.h"
#include "StationLog.h"
#include "TPortTile.h"
#include "TScriptedDialogs.h"
#include "TStationWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

namespace {

constexpr int PageBytes = 264;
// The emulator's default InfoValue4 is 0x3F8: a 128x64 screen starts 8 pages below it.
constexpr int FirstPage = 0x3F8 - 8;
constexpr int ResultTimeoutMs = 120000;

QString WriteSetup(const QString& file) {
    TScreen730 screen;
    screen.SetSize(128, 64);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, (x * y + x) % 7 == 0);
    SaveSetupFile(file, true, 0, screen);
    return file;
}

QByteArray ExpectedPayload(const QString& setupFile) {
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    LoadSetupFile(setupFile, enabled, gaugeType, screen);
    return QByteArray(1, char(0x60)).append(char(128)).append(char(8)).append(screen.Packed());
}

QByteArray FlashAt(const QString& flashFile, int page, int size) {
    QFile file(flashFile);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(page) * PageBytes))
        return QByteArray();
    return file.read(size);
}

// What the station sent last, from an emulator --log: a link ends with its
// end byte 1b. Answers the log's last line when it does not.
QString EndedWithEndByte(const QString& logFile) {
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
        QTest::qWait(20);
    }
}

int CountOutcome(const TStationLog& log, const QString& port, TOutcome outcome) {
    int count = 0;
    for (int row = 0; row < log.rowCount(); ++row)
        if (log.Entry(row).Port == port && log.Entry(row).Outcome == outcome)
            ++count;
    return count;
}

} // namespace

class TestStationWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void choicesAreRemembered_data();
    void choicesAreRemembered();
    void lineOfEightGauges();
    void stopDuringUploads_data();
    void stopDuringUploads();
    void signalEndsTheProgramAsStopDoes();

  private:
    QTemporaryDir FDir;
    QString FSetup;
};

void TestStationWindow::initTestCase() {
    QVERIFY(FDir.isValid());
    FSetup = WriteSetup(FDir.filePath(QStringLiteral("line.gsu")));
}

void TestStationWindow::init() {
    // Each test starts from nothing remembered.
    const QString settings =
        FDir.filePath(QStringLiteral("settings-%1").arg(QTest::currentTestFunction()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
}

void TestStationWindow::choicesAreRemembered_data() {
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<bool>("allPorts");
    QTest::addColumn<int>("verify");
    QTest::addColumn<bool>("force");
    using V = TUploadSession::TVerify;
    QTest::newRow("a batch from a launcher")
        << QStringList{"line.gsu", "--port", "/dev/ttyUSB*", "--no-verify", "--force"}
        << QStringList{} << "line.gsu" << QStringList{"/dev/ttyUSB*"} << false << int(V::Skip)
        << true;
    QTest::newRow("options alone change only themselves")
        << QStringList{"line.gsu", "--port", "/dev/ttyUSB*", "--force"} << QStringList{"--verify"}
        << "line.gsu" << QStringList{"/dev/ttyUSB*"} << false << int(V::Require) << true;
    QTest::newRow("a setup file alone is every port, checked as by default")
        << QStringList{"old.gsu", "--port", "/dev/ttyUSB*", "--no-verify", "--force"}
        << QStringList{"line.gsu"} << "line.gsu" << QStringList{} << true << int(V::Try) << false;
}

// What a launcher or the operator chose is there at the next start.
void TestStationWindow::choicesAreRemembered() {
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, setup);
    QFETCH(QStringList, ports);
    QFETCH(bool, allPorts);
    QFETCH(int, verify);
    QFETCH(bool, force);
    {
        TStationWindow window;
        window.ApplyOptions(StationOptions::Parse(first + QStringList{"--records", "line.db"}));
    }
    TStationWindow window;
    window.ApplyOptions(StationOptions::Parse(second));
    const TStationOptions choices = window.Choices();
    QCOMPARE(choices.SetupFile, setup);
    QCOMPARE(choices.Ports, ports);
    QCOMPARE(choices.AllPorts, allPorts);
    QCOMPARE(int(choices.Verify.value_or(TUploadSession::TVerify::Try)), verify);
    QCOMPARE(choices.Force, force);
    QCOMPARE(choices.Records.value_or(QString()), QStringLiteral("line.db"));
}

// Eight gauges on the line: one refuses the upload, one holds the screen
// already, one is swapped for a new gauge on its adapter. Every tile tells its
// result, the totals count them, the log has each one, newest first.
void TestStationWindow::lineOfEightGauges() {
    const QString base = FDir.filePath(QStringLiteral("gauge"));
    const QString flash = FDir.filePath(QStringLiteral("flash"));
    const QString log = FDir.filePath(QStringLiteral("log"));
    TGaugeRackProcess rack(
        8, {"--link", base, "--flash", flash, "--log", log, "--gauge", "3=--bel-upload"},
        FDir.filePath(QStringLiteral("control")));
    QCOMPARE(rack.Ports.size(), 8);
    const auto port = [&base](int gauge) { return QStringLiteral("%1-%2").arg(base).arg(gauge); };
    // Gauge 5 was programmed before, by the command-line tool.
    QProcess cli;
    cli.start(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"), {"upload", FSetup, "--port", port(5)});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);

    const QString records = FDir.filePath(QStringLiteral("records.sqlite"));
    TStationWindow window;
    window.ApplyOptions(StationOptions::Parse({FSetup, "--port", base + QStringLiteral("-*"),
                                               "--interval", "100", "--records", records}));
    window.show();
    QVERIFY(window.StartRun());
    QVERIFY(window.Running());
    const auto allHaveResults = [&] {
        for (int gauge = 1; gauge <= 8; ++gauge)
            if (!window.Tile(port(gauge)) || !window.Tile(port(gauge))->HasResult())
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allHaveResults(), ResultTimeoutMs);

    for (int gauge : {1, 2, 4, 6, 7, 8}) {
        const TPortTile* tile = window.Tile(port(gauge));
        QCOMPARE(int(tile->Outcome()), int(TOutcome::Verified));
        QVERIFY2(tile->ResultLine().contains(StationTexts::OutcomeTitle(TOutcome::Verified)),
                 qPrintable(tile->ResultLine()));
        QCOMPARE(tile->GaugeLine(), StationTexts::GaugeText("730", "207"));
        QCOMPARE(FlashAt(QStringLiteral("%1-%2").arg(flash).arg(gauge), FirstPage, 1027),
                 ExpectedPayload(FSetup));
    }
    const TPortTile* refused = window.Tile(port(3));
    QCOMPARE(int(refused->Outcome()), int(TOutcome::Failed));
    QVERIFY2(refused->ResultLine().contains(StationTexts::OutcomeSymbol(TOutcome::Failed)),
             qPrintable(refused->ResultLine()));
    QVERIFY2(refused->ReasonLine().contains(
                 QStringLiteral("does not support downloading welcome screens")),
             qPrintable(refused->ReasonLine()));
    QVERIFY2(refused->ReasonLine().contains(QStringLiteral("Put this gauge aside")),
             qPrintable(refused->ReasonLine()));
    QCOMPARE(int(window.Tile(port(5))->Outcome()), int(TOutcome::Unchanged));
    QCOMPARE(window.Programmed(), 6);
    QCOMPARE(window.Unchanged(), 1);
    // A refusing gauge is reported once while it stays plugged in.
    QCOMPARE(window.Failed(), 1);
    QVERIFY2(
        window.TotalsLine().startsWith(QStringLiteral("Programmed: 6    Unchanged: 1    Failed: ")),
        qPrintable(window.TotalsLine()));
    QCOMPARE(window.Log().rowCount(), window.Programmed() + window.Unchanged() + window.Failed());
    for (int gauge : {1, 2, 4, 6, 7, 8})
        QCOMPARE(CountOutcome(window.Log(), port(gauge), TOutcome::Verified), 1);
    QCOMPARE(CountOutcome(window.Log(), port(5), TOutcome::Unchanged), 1);
    for (int row = 1; row < window.Log().rowCount(); ++row)
        QVERIFY(window.Log().Entry(row - 1).Time >= window.Log().Entry(row).Time);

    // Every result of the run is a record, with what the station knows of it.
    {
        TRecordStore store(records);
        const std::vector<TProductionRecord> kept = store.Find(TRecordFilter());
        QCOMPARE(int(kept.size()), 8);
        for (const TProductionRecord& record : kept) {
            const int gauge = record.Port.section(QLatin1Char('-'), -1).toInt();
            const TRecordResult expected = gauge == 3   ? TRecordResult::Failed
                                           : gauge == 5 ? TRecordResult::Unchanged
                                                        : TRecordResult::Ok;
            QCOMPARE(int(record.Result), int(expected));
            QCOMPARE(record.GaugeModel, QStringLiteral("730"));
            QCOMPARE(record.SetupFile, QFileInfo(FSetup).absoluteFilePath());
            QCOMPARE(record.Verified, expected != TRecordResult::Failed);
            if (expected == TRecordResult::Ok)
                QVERIFY(record.FirstPage.has_value());
        }
    }

    // A new gauge on adapter 1, with nothing on it: programmed, and the newest line of the log.
    QVERIFY(rack.Control(QStringLiteral("swap 1")));
    QTRY_COMPARE_WITH_TIMEOUT(window.Programmed(), 7, ResultTimeoutMs);
    QCOMPARE(CountOutcome(window.Log(), port(1), TOutcome::Verified), 2);
    int newestOfGauge1 = -1;
    for (int row = window.Log().rowCount() - 1; row >= 0; --row)
        if (window.Log().Entry(row).Port == port(1))
            newestOfGauge1 = row;
    QVERIFY(newestOfGauge1 >= 0);
    QVERIFY(window.Log().Entry(newestOfGauge1).Time >=
            window.Log().Entry(window.Log().rowCount() - 1).Time);
    // The refusal stays on its tile while other gauges come and go.
    QCOMPARE(int(window.Tile(port(3))->Outcome()), int(TOutcome::Failed));

    // Stop (asking first if the refusing gauge is being tried again): every link ends with its end
    // byte.
    TScriptedDialogs dialogs;
    dialogs.Answers << QMessageBox::Yes;
    QVERIFY(window.StopRun());
    QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 30000);
    for (int gauge = 1; gauge <= 8; ++gauge)
        QCOMPARE(EndedWithEndByte(QStringLiteral("%1-%2").arg(log).arg(gauge)), QString());
}

void TestStationWindow::stopDuringUploads_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("Stop, No: the uploads go on") << "stop" << int(QMessageBox::No);
    QTest::newRow("Stop, Yes") << "stop" << int(QMessageBox::Yes);
    QTest::newRow("Esc, Yes") << "escape" << int(QMessageBox::Yes);
    QTest::newRow("close box, Yes") << "close" << int(QMessageBox::Yes);
}

// Stop while gauges are being written asks first (default No); Yes ends every
// link its normal way, with the end byte, and frees the ports.
void TestStationWindow::stopDuringUploads() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    const QString base = FDir.filePath(QStringLiteral("stop-%1-%2").arg(how).arg(answer));
    // The gauges fall silent once identified, so the uploads are under way
    // however loaded the machine is.
    TGaugeRackProcess rack(3, {"--link", base, "--log", base + "-log", "--silent-after-identify"});
    QCOMPARE(rack.Ports.size(), 3);
    // The ports as the station names them: the rack's links.
    const QStringList ports{base + QStringLiteral("-1"), base + QStringLiteral("-2"),
                            base + QStringLiteral("-3")};
    TStationWindow window;
    window.ApplyOptions(StationOptions::Parse(
        {FSetup, "--port", base + QStringLiteral("-[0-9]"), "--interval", "100"}));
    window.show();
    QVERIFY(window.StartRun());
    const auto allBusy = [&] {
        for (const QString& port : ports)
            if (!window.Tile(port) || !window.Tile(port)->Busy())
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allBusy(), ResultTimeoutMs);

    TScriptedDialogs dialogs;
    dialogs.Answers << QMessageBox::StandardButton(answer);
    if (how == QLatin1String("stop"))
        window.StopRun();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        window.close();
    QCOMPARE(dialogs.Messages.size(), 1);
    QCOMPARE(dialogs.Messages.first().MessageKind, TDialogs::Kind::Confirmation);
    QVERIFY2(dialogs.Messages.first().Text.startsWith(
                 QStringLiteral("Stop the uploads to the gauges on ")),
             qPrintable(dialogs.Messages.first().Text));
    for (const QString& port : ports)
        QVERIFY2(dialogs.Messages.first().Text.contains(port),
                 qPrintable(dialogs.Messages.first().Text));
    if (answer == QMessageBox::No) {
        QVERIFY(window.Running());
        QVERIFY(!window.Stopping());
        QVERIFY(window.isVisible());
        QVERIFY(allBusy());
        QTest::qWait(300); // a few looks at the ports: the links stay as they are
        QVERIFY(allBusy());
        dialogs.Answers << QMessageBox::Yes;
        QVERIFY(window.StopRun());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 30000);
    QCOMPARE(window.isVisible(), how != QLatin1String("close"));
    if (answer == QMessageBox::No)
        return;
    for (int gauge = 1; gauge <= 3; ++gauge)
        QCOMPARE(EndedWithEndByte(QStringLiteral("%1-log-%2").arg(base).arg(gauge)), QString());
    for (const QString& port : ports) {
        QSerialPort serial(port);
        QVERIFY2(serial.open(QIODevice::ReadWrite),
                 qPrintable(port + QStringLiteral(": ") + serial.errorString()));
    }
    // The stopped uploads are results of their own: failed, and logged.
    QCOMPARE(window.Failed(), 3);
    QCOMPARE(window.Log().rowCount(), 3);
}

// SIGTERM ends the program as Stop does, without a question: every link ends
// with its end byte and the exit code says which signal it was.
void TestStationWindow::signalEndsTheProgramAsStopDoes() {
    const QString base = FDir.filePath(QStringLiteral("signal"));
    TGaugeRackProcess rack(2, {"--link", base, "--log", base + "-log", "--silent-after-identify"});
    QCOMPARE(rack.Ports.size(), 2);
    QProcess station;
    station.setProcessChannelMode(QProcess::ForwardedChannels);
    station.start(
        QStringLiteral(BUILD_BIN_DIR "/PelmoraStation"),
        {FSetup, "--port", base + QStringLiteral("-[0-9]"), "--interval", "100", "--start"});
    QVERIFY(station.waitForStarted(30000));
    // Both gauges answered: the station is writing to them.
    const auto identified = [&base](int gauge) {
        QFile log(QStringLiteral("%1-log-%2").arg(base).arg(gauge));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(" > ");
    };
    QTRY_VERIFY_WITH_TIMEOUT(identified(1) && identified(2), ResultTimeoutMs);
    ::kill(pid_t(station.processId()), SIGTERM);
    QVERIFY(station.waitForFinished(30000));
    QCOMPARE(station.exitStatus(), QProcess::NormalExit);
    QCOMPARE(station.exitCode(), 128 + SIGTERM);
    for (int gauge = 1; gauge <= 2; ++gauge)
        QCOMPARE(EndedWithEndByte(QStringLiteral("%1-log-%2").arg(base).arg(gauge)), QString());
}

QTEST_MAIN(TestStationWindow)
#include "tst_station_window.moc"
