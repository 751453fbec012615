// The wizard's record of each upload, against gauge-emulator on a
// pseudo-terminal as demo mode starts it.
#include "WizardFixture.h"

#include "PelmoraSettings.h"
#include "RecordStore.h"
#include "RunEventsUntil.h"
#include "SetupFile.h"
#include "TDemoGauge.h"
#include "UnitScreen730.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSysInfo>

// Drives the setup wizard through a full upload of a 128x64 setup file to an emulated gauge, then
// checks the production record that the upload left in a SQLite record store. Each test gets a
// fresh fixture in init, which points the data and record locations into the fixture through
// environment variables and writes the setup file. Upload then adds the emulator's port to the
// wizard and steps through its pages to the transfer page. The data-driven test compares record
// fields with the emulator's options, its port and a SHA-256 of the packed screen, while the other
// test turns records off in the settings and checks that no database file appears.
class TestTransferRecords : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void uploadLeavesOneRecord_data();
    void uploadLeavesOneRecord();
    void settingSwitchesRecordsOff();

  private:
    // Walks an existing 128x64 setup to the transfer page and waits for its end.
    void Upload(const QStringList& gaugeOptions, int endPage);

    std::unique_ptr<TWizardFixture> F;
    std::unique_ptr<TDemoGauge> FGauge;
    QString FSetup;
    QByteArray FScreen;
};

void TestTransferRecords::init() {
    F = std::make_unique<TWizardFixture>();
    // Pointing XDG_DATA_HOME into the fixture keeps the default record location
    // (data/pelmora/records.sqlite, checked in settingSwitchesRecordsOff) inside it, and
    // PELMORA_RECORDS names the database that uploadLeavesOneRecord reads back.
    qputenv("XDG_DATA_HOME", F->File(QStringLiteral("data")).toLocal8Bit());
    qputenv("PELMORA_RECORDS", F->File(QStringLiteral("records.sqlite")).toLocal8Bit());
    qunsetenv("PELMORA_RECORDS_SERVER");
    F->Create();
    TScreen730 screen;
    screen.SetSize(128, 64);
    // A pixel is set where x+y is a multiple of 3, for example (0,0), (1,2) and (3,0); FScreen
    // keeps the packed bytes, whose SHA-256 the record's ScreenSha256 must match.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            screen.SetPixel(x, y, (x + y) % 3 == 0);
    FScreen = screen.Packed();
    FSetup = F->File(QStringLiteral("line.gsu"));
    ::SaveSetupFile(FSetup, true, 0, screen);
}

void TestTransferRecords::cleanup() {
    F.reset();
    FGauge.reset();
}

void TestTransferRecords::Upload(const QStringList& gaugeOptions, int endPage) {
    FGauge = std::make_unique<TDemoGauge>(QStringLiteral(BUILD_BIN_DIR),
                                          gaugeOptions + QStringList{"--no-wire-time"});
    F->Form->ExtraComPorts.append(FGauge->Entry());
    F->Next();
    F->Check(QStringLiteral("RadioButtonSelectWelcomeScreen"));
    F->Next();
    F->Widget<QLineEdit>(QStringLiteral("EditFilenameOpen"))->setText(FSetup);
    F->Next();
    // After the welcome-screen choice and opening the file the wizard must be on page 10, and the
    // two Next calls after choosing transfer must reach page 12.
    QCOMPARE(F->Page(), 10);
    F->Check(QStringLiteral("RadioButtonYesTransfer"));
    F->Next();
    F->Next();
    QCOMPARE(F->Page(), 12);
    // Waits up to 30000 ms for endPage; on timeout the wizard's error memo becomes the failure
    // message.
    QVERIFY2(RunEventsUntil([this, endPage] { return F->Page() == endPage; }, 30000),
             qPrintable(F->Form->MemoError->toPlainText()));
}

void TestTransferRecords::uploadLeavesOneRecord_data() {
    QTest::addColumn<QStringList>("gaugeOptions");
    QTest::addColumn<int>("endPage");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("verified");
    // A matching gauge ends on page 14 with a verified "ok" record, while an emulator reporting
    // model 807 ends on page 13 with a failed, unverified wrongGauge record.
    QTest::newRow("ok") << QStringList{"--firmware", "214"} << 14 << "ok"
                        << ""
                        << "730" << true;
    QTest::newRow("wrong gauge") << QStringList{"--firmware", "214", "--model", "807"} << 13
                                 << "failed"
                                 << "wrongGauge"
                                 << "807" << false;
}

// One upload, one record: the gauge, the port, the setup and the screen.
void TestTransferRecords::uploadLeavesOneRecord() {
    QFETCH(QStringList, gaugeOptions);
    QFETCH(int, endPage);
    QFETCH(QString, result);
    QFETCH(QString, failure);
    QFETCH(QString, model);
    QFETCH(bool, verified);
    Upload(gaugeOptions, endPage);
    // A failed check inside Upload only returns from Upload, so the test stops here instead of
    // reading a missing record.
    if (QTest::currentTestFailed())
        return;
    TRecordStore store(F->File(QStringLiteral("records.sqlite")));
    const std::vector<TProductionRecord> records = store.Find(TRecordFilter());
    QCOMPARE(int(records.size()), 1);
    const TProductionRecord& record = records.front();
    QCOMPARE(Records::ResultName(record.Result), result);
    QCOMPARE(record.FailureKind, failure);
    QCOMPARE(record.GaugeModel, model);
    QCOMPARE(record.GaugeFirmware, QStringLiteral("214"));
    QCOMPARE(record.Verified, verified);
    QCOMPARE(record.Port, FGauge->PortPath());
    QCOMPARE(record.Device, FGauge->PortPath());
    QCOMPARE(record.SetupFile, FSetup);
    QCOMPARE(
        record.ScreenSha256,
        QString::fromLatin1(QCryptographicHash::hash(FScreen, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(record.Host, QSysInfo::machineHostName());
    // FirstPage is present exactly in the verified row.
    QCOMPARE(record.FirstPage.has_value(), verified);
    QVERIFY(record.Start <= record.End);
    // DurationMs must equal the span from Start to End in milliseconds.
    QCOMPARE(record.DurationMs, record.Start.msecsTo(record.End));
    if (!failure.isEmpty()) // the reason the user read on the error page
        QVERIFY2(record.Message.contains(QStringLiteral("807")), qPrintable(record.Message));
}

// RecordsEnabled=0 in the settings: the upload leaves no record anywhere.
void TestTransferRecords::settingSwitchesRecordsOff() {
    // With the override removed, both the XDG default path and the explicit path are checked for
    // absence; Upload with no options still has to reach page 14.
    qunsetenv("PELMORA_RECORDS");
    PelmoraSettings::WriteString(QStringLiteral("RecordsEnabled"), QStringLiteral("0"));
    Upload({}, 14);
    QVERIFY(!QFileInfo::exists(F->File(QStringLiteral("data/pelmora/records.sqlite"))));
    QVERIFY(!QFileInfo::exists(F->File(QStringLiteral("records.sqlite"))));
}

QTEST_MAIN(TestTransferRecords)
#include "tst_transfer_records.moc"
