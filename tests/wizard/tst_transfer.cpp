// The transfer pages end to end: the real wizard, driven through its buttons,
// uploading over a pseudo-terminal to gauge-emulator started as demo mode does.
#include "WizardFixture.h"

#include "../emulator/TEmulatorProcess.h"
#include "../link/SerialTestKit.h"
#include "PelmoraSettings.h"
#include "RunEventsUntil.h"
#include "ScreenText.h"
#include "SetupFile.h"
#include "TAppError.h"
#include "TDemoGauge.h"
#include "TQtLinkEnvironment.h"
#include "TWizard.h"
#include "UnitComSelect.h"
#include "UnitScreen730.h"
#include "UnitScreenTransfer730.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>
#include <csignal>

using TRoute = QList<int>;

namespace {

// The emulator's identification field 4 in these tests, and the first page
// of the welcome screen below it.
const QString Info4Hex = QStringLiteral("200");
// The welcome screen ends just below page 0x200 (512). It starts 8 pages lower for the 730 family,
// giving 504, and 16 lower for the 807, giving 496; the error messages below name page 504 for the
// same reason.
int FirstPage(bool gauge807) {
    return 0x200 - (gauge807 ? 16 : 8);
}

const QString GaugeFailedToRespond = QStringLiteral(
    "The gauge failed to respond, please make sure the gauge is connected to the specified "
    "communications port and is switched on.");

// The flash file holds 264-byte pages back to back, so page 504 starts at byte 504*264 = 133056. A
// file that cannot be opened, or a failed seek, gives an empty array, which then fails the
// comparison.
QByteArray ReadFlash(const QString& file, int firstPage, int size) {
    QFile flash(file);
    if (!flash.open(QIODevice::ReadOnly) || !flash.seek(qint64(firstPage) * 264))
        return QByteArray();
    return flash.read(size);
}

// The payload is a three-byte header followed by the packed screen. The header is 0x60 for an
// enabled screen or 0xFF for a disabled one, then the width, then the height in 8-pixel rows. A
// disabled screen sends as many zero bytes as the packed size. A 128x64 screen gives 3 + 1024 =
// 1027 bytes; a 128x128 one gives 3 + 2048 = 2051.
QByteArray ExpectedPayload(bool enabled, const TScreen730& screen) {
    QByteArray payload;
    payload.append(enabled ? char(0x60) : char(0xFF));
    payload.append(char(screen.Width()));
    payload.append(char(screen.Height() / 8));
    payload.append(enabled ? screen.Packed() : QByteArray(screen.PackedSize(), '\0'));
    return payload;
}

// Lights a pixel where (7x + 3y) mod 11 is below 4, plus the diagonal x == y. The result is a
// fixed picture whose bits vary along both axes, so a shifted byte shows in the comparisons.
TScreen730 Pattern(int height) {
    TScreen730 screen;
    screen.SetSize(128, height);
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < height; ++y)
            screen.SetPixel(x, y, (x * 7 + y * 3) % 11 < 4 || x == y);
    return screen;
}

// Asks the link environment whether the port can be opened. Tests use it after a run to show the
// wizard let go of the port.
bool PortFree(const QString& port) {
    return TQtLinkEnvironment().IsPortFree(port);
}

} // namespace

// Drives the real wizard through its pages against emulated gauges. It checks what reaches the
// emulator's flash, which pages and texts the wizard shows, and that the port is released
// afterwards.
class TestTransfer : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void uploadLandsInFlash_data();
    void uploadLandsInFlash();
    void gaugeTypeIsChecked_data();
    void gaugeTypeIsChecked();
    void changeGaugeTypeAfterMismatch_data();
    void changeGaugeTypeAfterMismatch();
    void gaugeErrorsShowPage13_data();
    void gaugeErrorsShowPage13();
    void oversizedScreenShowsErrorBox();
    void hangUpThenRetryOnAnotherPort();
    void backBeforeTheGaugeAnswers();
    void busyPortKeepsTheWizardUsable();
    void rememberedPortIsPreselected_data();
    void rememberedPortIsPreselected();
    void progressBar_data();
    void progressBar();
    void cancelOrCloseDuringUpload_data();
    void cancelOrCloseDuringUpload();
    void comSelectListsFreePorts();
    void portPageShowsEachPortsState();
    void demoArguments_data();
    void demoArguments();
    void demoGaugeEndsWithItsOwner();
    void demoGaugeLookup_data();
    void demoGaugeLookup();
    void demoGaugeFromMovedInstall();
    void sameOutcomeInEveryHost_data();
    void sameOutcomeInEveryHost();
    void completePageSaysWhatHappened_data();
    void completePageSaysWhatHappened();

  private:
    std::unique_ptr<TDemoGauge> StartGauge(const QStringList& options);
    void SetComSelectAnswers(const QList<std::optional<QString>>& answers);
    void WalkNewSetup(bool gauge807, const QString& setupFile);
    void WalkExistingSetup(const QString& setupFile);
    void GoToTransfer();
    bool WaitForPage(int page, int capMs = 30000);
    TWizardButtons EnabledButtons() const;

    // A fresh fixture for every test and data row, built in init and destroyed in cleanup.
    std::unique_ptr<TWizardFixture> F;
    // The failure text of every call to the wizard's ComSelect hook, in call order.
    QStringList FComSelectFailures;
    // Answers handed to ComSelect first in, first out; once none are left the hook answers
    // std::nullopt.
    QList<std::optional<QString>> FComSelectAnswers;
};

void TestTransfer::init() {
    F = std::make_unique<TWizardFixture>();
    F->Create();
    FComSelectFailures.clear();
    FComSelectAnswers.clear();
    // Replacing the hook keeps the port-selection dialog from opening. The lambda records why the
    // wizard asked and answers from the queue.
    F->Form->ComSelect = [this](const QString& failure) -> std::optional<QString> {
        FComSelectFailures.append(failure);
        return FComSelectAnswers.isEmpty() ? std::nullopt : FComSelectAnswers.takeFirst();
    };
}

void TestTransfer::cleanup() {
    F.reset();
}

// Adds field 4 at 200 unless the options already carry --info4, so the screen lands at FirstPage's
// pages. It also lists the gauge's entry among the wizard's extra ports, so page 11 offers it. The
// returned object keeps the emulator running for as long as the caller holds it.
std::unique_ptr<TDemoGauge> TestTransfer::StartGauge(const QStringList& options) {
    auto gauge = std::make_unique<TDemoGauge>(
        QStringLiteral(BUILD_BIN_DIR),
        options.contains(QStringLiteral("--info4"))
            ? options
            : options + QStringList{QStringLiteral("--info4"), Info4Hex});
    F->Form->ExtraComPorts.append(gauge->Entry());
    return gauge;
}

void TestTransfer::SetComSelectAnswers(const QList<std::optional<QString>>& answers) {
    FComSelectAnswers = answers;
}

// Runs the event loop until the wizard shows page or capMs pass; false means the page never came.
bool TestTransfer::WaitForPage(int page, int capMs) {
    return RunEventsUntil([&] { return F->Page() == page; }, capMs);
}

// Gathers the enabled state of Back, Next and Cancel into one set, so a test compares the whole
// set in a single QCOMPARE.
TWizardButtons TestTransfer::EnabledButtons() const {
    TWizardButtons enabled;
    for (TWizardButton button : {TWizardButton::Back, TWizardButton::Next, TWizardButton::Cancel})
        if (F->Form->KWizardWelcomeScreen->Button(button)->isEnabled())
            enabled |= button;
    return enabled;
}

// A new setup from a picture, saved to setupFile, up to page 10.
void TestTransfer::WalkNewSetup(bool gauge807, const QString& setupFile) {
    // The 200x90 picture holds white, black and mid-grey areas.
    QImage picture(200, 90, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRect(20, 10, 70, 70));
        painter.fillRect(QRect(110, 20, 70, 50), QColor(128, 128, 128));
    }
    const QString pictureFile = F->File(QStringLiteral("picture.png"));
    QVERIFY(picture.save(pictureFile));
    F->Next();
    F->Check(QStringLiteral("RadioButtonImportWelcomeScreen"));
    F->Next();
    F->Check(gauge807 ? QStringLiteral("RadioButton807") : QStringLiteral("RadioButton730961"));
    F->Next();
    F->Check(QStringLiteral("RadioButtonWelcomeImport"));
    F->Next();
    F->Widget<QLineEdit>(QStringLiteral("EditFilenameImport"))->setText(pictureFile);
    F->Next();
    // Page 7 follows the picture's file name. One more Next, the save choice and the save file
    // name lead to page 10, where the walk stops.
    QCOMPARE(F->Page(), 7);
    F->Next();
    F->Check(QStringLiteral("RadioButtonYesSave"));
    F->Next();
    F->Widget<QLineEdit>(QStringLiteral("EditFilenameSave"))->setText(setupFile);
    F->Next();
    QCOMPARE(F->Page(), 10);
}

// Takes the setup-file route: the choice after page 1, then the file name, which leads straight to
// page 10.
void TestTransfer::WalkExistingSetup(const QString& setupFile) {
    F->Next();
    F->Check(QStringLiteral("RadioButtonSelectWelcomeScreen"));
    F->Next();
    F->Widget<QLineEdit>(QStringLiteral("EditFilenameOpen"))->setText(setupFile);
    F->Next();
    QCOMPARE(F->Page(), 10);
}

// Accept on page 10, then pages 11 and 12 with the first listed port.
void TestTransfer::GoToTransfer() {
    F->Check(QStringLiteral("RadioButtonYesTransfer"));
    F->Next();
    QCOMPARE(F->Page(), 11);
    // Page 12 opens the link as soon as it is shown, so from here callers wait on the gauge's
    // answer.
    F->Next();
    QCOMPARE(F->Page(), 12);
}

// newSetup walks the picture import; otherwise a Pattern setup is saved and opened. gauge807
// chooses the 807 and its 128x128 screen, enabled is whether the screen is switched on, and
// options go to the emulator.
void TestTransfer::uploadLandsInFlash_data() {
    QTest::addColumn<bool>("newSetup");
    QTest::addColumn<bool>("gauge807");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("options");
    // Without options the gauge runs as in demo mode: a 730 with wire timing.
    QTest::newRow("new 128x64 setup, demo gauge") << true << false << true << QStringList{};
    QTest::newRow("existing 807 setup")
        << false << true << true << QStringList{"--model", "807", "--no-wire-time"};
    QTest::newRow("existing disabled screen")
        << false << false << false << QStringList{"--no-wire-time"};
    // Models 582 and 961 take the same upload as the 128x64 option's 730.
    QTest::newRow("582 for the 128x64 option")
        << false << false << true << QStringList{"--model", "582", "--no-wire-time"};
    QTest::newRow("961 for the 128x64 option")
        << false << false << true << QStringList{"--model", "961", "--no-wire-time"};
    // The emulator restarts after two pages, yet the upload must still end complete in flash.
    QTest::newRow("gauge resets mid-upload")
        << false << false << true << QStringList{"--reset-after", "2", "--no-wire-time"};
}

void TestTransfer::uploadLandsInFlash() {
    QFETCH(bool, newSetup);
    QFETCH(bool, gauge807);
    QFETCH(bool, enabled);
    QFETCH(QStringList, options);
    const QString flash = F->File(QStringLiteral("flash.bin"));
    // The flash file lets the test read afterwards what the gauge stored.
    const auto gauge = StartGauge(options + QStringList{"--flash", flash});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    if (newSetup) {
        WalkNewSetup(gauge807, setupFile);
    } else {
        ::SaveSetupFile(setupFile, enabled, gauge807 ? 1 : 0, Pattern(gauge807 ? 128 : 64));
        // In the saved setup, type 1 marks an 807 and 0 the 730 family, matching the checks of
        // savedType elsewhere.
        WalkExistingSetup(setupFile);
    }
    GoToTransfer();
    // The status line says what happens while the page waits.
    QCOMPARE(F->Form->LabelTransferStatus->text(),
             QStringLiteral("Looking for the gauge on %1\u2026").arg(gauge->PortPath()));
    QVERIFY(F->Form->LabelTransferStatus->isVisible());
    // The pages are read back before the complete page: the status line says so.
    bool sawVerifying = false;
    // sawVerifying latches, because the Verifying text lasts only until page 14 replaces it and a
    // single check could miss it.
    QVERIFY2(RunEventsUntil(
                 [&] {
                     sawVerifying = sawVerifying || (F->Form->LabelTransferStatus->isVisible() &&
                                                     F->Form->LabelTransferStatus->text() ==
                                                         QStringLiteral("Verifying\u2026"));
                     return F->Page() == 14;
                 },
                 30000),
             qPrintable(F->Form->MemoError->toPlainText()));
    if (options.isEmpty()) // with the line's own timing the read-back takes a second
        QVERIFY(sawVerifying);

    bool savedEnabled = false;
    int savedType = -1;
    TScreen730 saved;
    ::LoadSetupFile(setupFile, savedEnabled, savedType, saved);
    // The setup is read back from file because a new setup's screen comes from the imported
    // picture, not from Pattern.
    const QByteArray expected = ExpectedPayload(enabled, saved);
    // The header's 3 bytes plus 1024 packed bytes for 128x64, or plus 2048 for 128x128.
    QCOMPARE(expected.size(), gauge807 ? 2051 : 1027);
    QCOMPARE(ReadFlash(flash, FirstPage(gauge807), expected.size()), expected);
    // At the end the link is closed and the port is free again.
    QVERIFY(!F->Form->TessolinTransfer->LinkOpen());
    QVERIFY(PortFree(gauge->PortPath()));
    // The bar's maximum is one below the page count. 1027 bytes fill 4 pages of 264 and 2051 fill
    // 8, so the maximum is 3 or 7, and the last frame sets the bar full.
    QCOMPARE(F->Form->ProgressBarTransfer->maximum(), gauge807 ? 7 : 3);
    QCOMPARE(F->Form->ProgressBarTransfer->value(), F->Form->ProgressBarTransfer->maximum());

    // The emulator prints the screen it holds as the setup shows it.
    if (enabled) {
        QProcess show;
        // A second emulator run over the same flash, with the same field 4 and model, prints the
        // screen it holds; the output must end with the saved screen as text. The model is the
        // option that follows "--model".
        show.start(QStringLiteral(BUILD_BIN_DIR "/gauge-emulator"),
                   options.filter(QStringLiteral("--model")).isEmpty()
                       ? QStringList{"--show-screen", "--flash", flash, "--info4", Info4Hex}
                       : QStringList{"--show-screen", "--flash", flash, "--info4", Info4Hex,
                                     "--model",
                                     options.at(options.indexOf(QStringLiteral("--model")) + 1)});
        QVERIFY(show.waitForFinished(30000));
        QCOMPARE(show.exitCode(), 0);
        const QString text = QString::fromLocal8Bit(show.readAllStandardOutput());
        QVERIFY(text.endsWith(ScreenToText(saved)));
    }
}

// The message names the connected model and the setup's family. An unknown 999 is reported just as
// it is.
void TestTransfer::gaugeTypeIsChecked_data() {
    QTest::addColumn<bool>("gauge807");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("detail");
    QTest::newRow("807 chosen, 730 connected") << true << "730"
                                               << "The gauge is a 730; this setup is for the 807.";
    QTest::newRow("128x64 chosen, 807 connected")
        << false << "807"
        << "The gauge is an 807; this setup is for the 730 family.";
    QTest::newRow("unknown model") << false << "999"
                                   << "The gauge is a 999; this setup is for the 730 family.";
}

void TestTransfer::gaugeTypeIsChecked() {
    QFETCH(bool, gauge807);
    QFETCH(QString, model);
    QFETCH(QString, detail);
    const QString message = QStringLiteral("Invalid Gauge Type: ") + detail;
    const auto gauge = StartGauge({"--model", model, "--no-wire-time"});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, gauge807 ? 1 : 0, Pattern(gauge807 ? 128 : 64));
    WalkExistingSetup(setupFile);
    GoToTransfer();
    QVERIFY(WaitForPage(13));
    QCOMPARE(F->Form->MemoError->toPlainText(), message);
    QVERIFY(!F->Form->TessolinTransfer->LinkOpen());
    QVERIFY(PortFree(gauge->PortPath()));

    // Back is the retry: a fresh link, the same answer.
    F->Back();
    // Back from the error page retries: page 12 reopens the link at once, and the same mismatch
    // brings page 13 again. Next then leads to the complete page, 14.
    QCOMPARE(F->Page(), 12);
    QVERIFY(F->Form->TessolinTransfer->LinkOpen());
    QVERIFY(WaitForPage(13));
    QCOMPARE(F->Form->MemoError->toPlainText(), message);
    F->Next();
    QCOMPARE(F->Page(), 14);
}

// Where the change button leads depends on how the setup was made.
void TestTransfer::changeGaugeTypeAfterMismatch_data() {
    QTest::addColumn<bool>("newSetup");
    QTest::newRow("new setup: back to the gauge type") << true;
    QTest::newRow("existing setup: back to the setup file") << false;
}

// The wrong gauge type is changed from the error page and the same run
// then uploads: no restart of the wizard.
void TestTransfer::changeGaugeTypeAfterMismatch() {
    QFETCH(bool, newSetup);
    const QString flash = F->File(QStringLiteral("flash.bin"));
    // The default gauge is a 730 while both walks prepare an 807 setup, so the first attempt fails
    // with a type mismatch.
    const auto gauge = StartGauge({"--no-wire-time", "--flash", flash});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    if (newSetup) {
        WalkNewSetup(true, setupFile);
    } else {
        ::SaveSetupFile(setupFile, true, 1, Pattern(128));
        WalkExistingSetup(setupFile);
    }
    GoToTransfer();
    QVERIFY(WaitForPage(13));
    QVERIFY(F->Form->MemoError->toPlainText().startsWith(QStringLiteral("Invalid Gauge Type")));
    // For a new setup the button returns to the gauge type on page 3; for an existing one, to the
    // setup file on page 4.
    F->Click(QStringLiteral("ButtonChangeGaugeType"));
    if (newSetup) {
        QCOMPARE(F->Page(), 3);
        F->Check(QStringLiteral("RadioButton730961"));
        // From page 3 the route runs from 5 to 10, skipping 4, and the loop records each page that
        // Next reaches.
        const TRoute route{5, 6, 7, 8, 9, 10};
        TRoute seen;
        F->Dialogs.Answers = {QMessageBox::Yes}; // overwrite the setup saved on the first walk
        while (seen.size() < route.size()) {
            F->Next();
            seen.append(F->Page());
        }
        QCOMPARE(seen, route);
    } else {
        // The file is rewritten as a 730-family setup with 64 rows before page 4 opens it again.
        QCOMPARE(F->Page(), 4);
        ::SaveSetupFile(setupFile, true, 0, Pattern(64));
        F->Next();
        QCOMPARE(F->Page(), 10);
    }
    F->Next();
    QCOMPARE(F->Page(), 11);
    F->Next();
    // The upload runs from page 12 to 14; if it fails, the error text is shown.
    QVERIFY2(WaitForPage(14), qPrintable(F->Form->MemoError->toPlainText()));
    bool savedEnabled = false;
    int savedType = -1;
    TScreen730 saved;
    ::LoadSetupFile(setupFile, savedEnabled, savedType, saved);
    // Type 0 shows the setup now holds the 730-family choice, and its screen reached page 504.
    QCOMPARE(savedType, 0);
    QCOMPARE(ReadFlash(flash, FirstPage(false), 1027), ExpectedPayload(true, saved));
}

// minimumMs is the least time before page 13 appears. A gauge that stays silent gets at least 5
// seconds, while refusals are reported at once.
void TestTransfer::gaugeErrorsShowPage13_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("minimumMs");
    // 57600 is none of the polling rates: the gauge never answers.
    QTest::newRow("silent gauge") << QStringList{"--baud", "57600"} << GaugeFailedToRespond << 5000;
    QTest::newRow("silent after a page")
        << QStringList{"--silent-after", "1"} << GaugeFailedToRespond << 5000;
    QTest::newRow("BEL") << QStringList{"--bel-upload"}
                         << QStringLiteral("The gauge does not support downloading welcome screens")
                         << 0;
    // Field 4 at 5 would put the screen below page 5, where its 8 pages do not fit.
    QTest::newRow("no room below field 4")
        << QStringList{"--info4", "5"}
        << QStringLiteral(
               "The gauge reports no room for the welcome screen: it places it below page 5, which "
               "leaves no room for its 8 pages")
        << 0;
    // Refusing every frame makes the wizard give up after ten tries at the first command, for
    // pages 504 to 507, before anything is written.
    QTest::newRow("NAK to every frame")
        << QStringList{"--nak-every", "1"}
        << QStringLiteral("The gauge refused the upload command for pages 504 to 507 ten times. "
                          "Nothing was written: "
                          "the gauge keeps the screen it had.")
        << 0;
    QTest::newRow("no answer to EOT")
        << QStringList{"--no-eot-answer"} << GaugeFailedToRespond << 5000;
    // The emulator damages page 505, so the read-back differs there at offset 100.
    QTest::newRow("read back differs")
        << QStringList{"--damage-page", "505"}
        << QStringLiteral(
               "The welcome screen read back differs from what was written at page 505, offset 100")
        << 0;
}

void TestTransfer::gaugeErrorsShowPage13() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QFETCH(int, minimumMs);
    // --no-wire-time makes the line fast, so the timing bound measures the wizard's own waiting.
    const auto gauge = StartGauge(options + QStringList{"--no-wire-time"});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    WalkExistingSetup(setupFile);
    QElapsedTimer clock;
    clock.start();
    GoToTransfer();
    // 60 seconds leave room for the longer waits before a silent gauge is given up.
    QVERIFY(WaitForPage(13, 60000));
    QVERIFY2(clock.elapsed() >= minimumMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(F->Form->MemoError->toPlainText().startsWith(message),
             qPrintable(F->Form->MemoError->toPlainText()));
    // Every one of these errors closes the link and frees the port.
    QVERIFY(!F->Form->TessolinTransfer->LinkOpen());
    QVERIFY(PortFree(gauge->PortPath()));
}

// A 128x128 screen with the 128x64 option checked does not fit its 4 pages.
void TestTransfer::oversizedScreenShowsErrorBox() {
    const QString flash = F->File(QStringLiteral("flash.bin"));
    const auto gauge = StartGauge({"--no-wire-time", "--flash", flash});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 1, Pattern(128));
    WalkExistingSetup(setupFile);
    // The setup is an 807 type with 128 rows, and the 128x64 option is checked directly on its
    // radio button, so the screen outgrows that option's pages.
    F->Widget<QRadioButton>(QStringLiteral("RadioButton730961"))->setChecked(true);
    GoToTransfer();
    // This error arrives as a message box, captured by the fixture's dialogs, not as page 13.
    QVERIFY(RunEventsUntil([&] { return !F->Dialogs.Messages.isEmpty(); }, 30000));
    QCOMPARE(F->Dialogs.Messages.first().Text,
             QStringLiteral("Invalid number of pages for welcome screen."));
    QCOMPARE(F->Dialogs.Messages.first().MessageKind, TDialogs::Kind::Error);
    // Half a second of events shows nothing further happens. The wizard stays on page 12 with only
    // Back and Cancel, and the first three flash bytes are still 0xFF, so no header was written.
    RunEventsUntil([] { return false; }, 500);
    QCOMPARE(F->Page(), 12);
    QCOMPARE(EnabledButtons(), TWizardButtons(TWizardButton::Back | TWizardButton::Cancel));
    QCOMPARE(ReadFlash(flash, FirstPage(false), 3), QByteArray(3, char(0xFF)));
}

void TestTransfer::hangUpThenRetryOnAnotherPort() {
    // Listed by a link of its own: a new pseudo-terminal may reuse the number.
    const QString unpluggedPort = F->File(QStringLiteral("unplugged"));
    // This gauge drops the line after one page, and its port is known through the link path.
    const auto unplugged =
        StartGauge({"--hangup-after", "1", "--no-wire-time", "--link", unpluggedPort});
    // Replacing the list leaves the link as the only extra port, so page 11's first entry is the
    // unplugged gauge.
    F->Form->ExtraComPorts = {QStringLiteral("Gauge emulator (%1)").arg(unpluggedPort)};
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    WalkExistingSetup(setupFile);
    GoToTransfer();
    QVERIFY(WaitForPage(13));
    // What the gauge holds now is said too: the page before the hang-up was
    // written, the one on its way may be.
    const QString error = F->Form->MemoError->toPlainText();
    // The session's words, as every host shows them.
    QVERIFY2(error.startsWith(QStringLiteral("The connection to the gauge was lost (port \"")),
             qPrintable(error));
    // Either ending is accepted, since the hang-up may come before or after the gauge acknowledged
    // the page under way.
    QVERIFY2(error.endsWith(QStringLiteral(
                 "check the cable and that the gauge is switched on. Page 504 may hold "
                 "part of the new screen: upload again.")) ||
                 error.endsWith(QStringLiteral(
                     "check the cable and that the gauge is switched on. The screen is "
                     "partly written (pages 504 to 504 hold new data, page 505 perhaps "
                     "too): upload again.")),
             qPrintable(error));
    QVERIFY(!F->Form->TessolinTransfer->LinkOpen());

    // The old port is gone; the port-selection dialog offers the next gauge.
    QVERIFY(RunEventsUntil([&] { return !QFile::exists(unpluggedPort); }, 10000));
    // The link file disappears once the emulator ends, so the old port is gone before the retry.
    const QString flash = F->File(QStringLiteral("second.bin"));
    const auto second = StartGauge({"--no-wire-time", "--flash", flash});
    // Back from page 13 retries page 12 on the vanished port. Opening fails, ComSelect is asked
    // once, and its answer, the second gauge's port, receives the upload.
    SetComSelectAnswers({second->PortPath()});
    F->Back();
    QCOMPARE(FComSelectFailures.size(), 1);
    QVERIFY(WaitForPage(14));
    QCOMPARE(ReadFlash(flash, FirstPage(false), 1027), ExpectedPayload(true, Pattern(64)));
}

void TestTransfer::backBeforeTheGaugeAnswers() {
    // At 57600 baud the gauge never answers, so page 12 waits with the link open and only Back and
    // Cancel enabled.
    const auto gauge = StartGauge({"--baud", "57600", "--no-wire-time"});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    WalkExistingSetup(setupFile);
    GoToTransfer();
    QVERIFY(F->Form->TessolinTransfer->LinkOpen());
    QCOMPARE(EnabledButtons(), TWizardButtons(TWizardButton::Back | TWizardButton::Cancel));
    // This entry is added after page 11 was filled; finding it there after Back shows page 11
    // builds its list again.
    F->Form->ExtraComPorts.append(QStringLiteral("Plugged in later (/dev/nonexistent-port)"));
    // Releasing the port takes most of a second; the window keeps running meanwhile.
    int ticks = 0;
    // A 20 ms timer runs during Back. At least 10 ticks within the 700 ms or more that Back takes
    // show the event loop kept running while the port was released.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    F->Back();
    ticker.stop();
    QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(F->Page(), 11);
    QVERIFY(!F->Form->TessolinTransfer->LinkOpen());
    QVERIFY(PortFree(gauge->PortPath()));
    auto* list = F->Widget<QComboBox>(QStringLiteral("ComboBoxComPort"));
    QVERIFY(list->findText(QStringLiteral("Plugged in later (/dev/nonexistent-port)")) >= 0);
    // The gauge chosen before stays selected in the rebuilt list.
    QCOMPARE(list->currentText(), gauge->Entry());
    // No time-out reaches the wizard after the link was closed.
    RunEventsUntil([] { return false; }, 6000);
    QCOMPARE(F->Page(), 11);
}

// A port held open by another QSerialPort cannot be opened by page 12. ComSelect is asked once
// with a message naming the port, and its empty answer leaves page 12 with the link closed.
void TestTransfer::busyPortKeepsTheWizardUsable() {
    const auto gauge = StartGauge({"--no-wire-time"});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    WalkExistingSetup(setupFile);
    auto busy = std::make_unique<QSerialPort>(gauge->PortPath());
    QVERIFY(busy->open(QIODevice::ReadWrite));
    GoToTransfer();
    QCOMPARE(FComSelectFailures.size(), 1);
    QVERIFY2(FComSelectFailures.first().contains(gauge->PortPath()),
             qPrintable(FComSelectFailures.first()));
    QVERIFY(!F->Form->TessolinTransfer->LinkOpen());
    QCOMPARE(EnabledButtons(), TWizardButtons(TWizardButton::Back | TWizardButton::Cancel));
    // One message: no bar and no "Please wait" for a search that never started.
    auto* pleaseWait = F->Widget<QLabel>(QStringLiteral("LabelTransfering"));
    QVERIFY(F->Form->LabelTransferStatus->isVisible());
    QVERIFY(F->Form->LabelTransferStatus->text().startsWith(QStringLiteral("No port was opened.")));
    QVERIFY(!F->Form->ProgressBarTransfer->isVisible());
    QVERIFY(!pleaseWait->isVisible());

    // With the port freed, going back to page 11 and forward again retries the same entry, and the
    // search starts with its bar and Please wait shown.
    busy.reset();
    F->Back();
    QCOMPARE(F->Page(), 11);
    F->Next();
    QVERIFY(pleaseWait->isVisible());
    QVERIFY(F->Form->ProgressBarTransfer->isVisible());
    QCOMPARE(F->Form->LabelTransferStatus->text(),
             QStringLiteral("Looking for the gauge on %1\u2026").arg(gauge->PortPath()));
    QVERIFY(WaitForPage(14));
}

// remembered is written to settings before page 11 opens; an unknown or empty value falls back to
// the first entry.
void TestTransfer::rememberedPortIsPreselected_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<int>("selected");
    QTest::newRow("second entry") << "/dev/pts/second" << 1;
    QTest::newRow("first entry") << "/dev/pts/first" << 0;
    QTest::newRow("unknown port") << "/dev/pts/gone" << 0;
    QTest::newRow("stored while the list was empty") << "" << 0;
}

void TestTransfer::rememberedPortIsPreselected() {
    QFETCH(QString, remembered);
    QFETCH(int, selected);
    F->Form->ExtraComPorts = {QStringLiteral("Gauge emulator (/dev/pts/first)"),
                              QStringLiteral("Gauge emulator (/dev/pts/second)")};
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    WalkExistingSetup(setupFile);
    F->Check(QStringLiteral("RadioButtonYesTransfer"));
    // Written after the walk and before Next, so page 11 reads it while filling the port list.
    PelmoraSettings::WriteString(QStringLiteral("ComPort"), remembered);
    F->Next();
    QCOMPARE(F->Page(), 11);
    auto* list = F->Widget<QComboBox>(QStringLiteral("ComboBoxComPort"));
    QCOMPARE(list->currentIndex(), selected);
    // Filling the list stored nothing; a choice by the user does.
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("ComPort")), remembered);
    // 1 - selected picks the other of the two entries. The setting then holds that entry's device
    // path, not its described text.
    list->setCurrentIndex(1 - selected);
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("ComPort")),
             selected ? QStringLiteral("/dev/pts/first") : QStringLiteral("/dev/pts/second"));
}

// max is the bar's maximum after a full upload; the row names give the pages sent against it.
void TestTransfer::progressBar_data() {
    QTest::addColumn<bool>("gauge807");
    QTest::addColumn<int>("max");
    QTest::newRow("128x64: 4 of 3 shows full") << false << 3;
    QTest::newRow("807: 8 of 7 shows full") << true << 7;
}

// The bar starts empty on every visit whose port opened, and the last frame,
// one past the announced pages, shows it full.
void TestTransfer::progressBar() {
    QFETCH(bool, gauge807);
    QFETCH(int, max);
    const auto gauge = StartGauge(gauge807 ? QStringList{"--model", "807", "--no-wire-time"}
                                           : QStringList{"--no-wire-time"});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, gauge807 ? 1 : 0, Pattern(gauge807 ? 128 : 64));
    WalkExistingSetup(setupFile);
    QProgressBar* bar = F->Form->ProgressBarTransfer;
    // Starting at 20 of 50 means a value of 0 after GoToTransfer shows page 12 reset the bar.
    bar->setRange(0, 50);
    bar->setValue(20);
    GoToTransfer();
    QCOMPARE(bar->value(), 0);
    QVERIFY2(WaitForPage(14), qPrintable(F->Form->MemoError->toPlainText()));
    QCOMPARE(bar->maximum(), max);
    QCOMPARE(bar->value(), max);
}

// closeBox chooses the window's close over the Cancel button. Empty answers take the question's
// default button, and ends is whether the wizard closes.
void TestTransfer::cancelOrCloseDuringUpload_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers"); // none: the default button
    QTest::addColumn<bool>("ends");
    using Buttons = QList<QMessageBox::StandardButton>;
    QTest::newRow("Cancel, Yes") << false << Buttons{QMessageBox::Yes} << true;
    QTest::newRow("Cancel, No") << false << Buttons{QMessageBox::No} << false;
    // The default button keeps the upload going, as No does.
    QTest::newRow("Cancel, default") << false << Buttons{} << false;
    QTest::newRow("close box, Yes") << true << Buttons{QMessageBox::Yes} << true;
    QTest::newRow("close box, No") << true << Buttons{QMessageBox::No} << false;
    QTest::newRow("close box, default") << true << Buttons{} << false;
}

// Leaving during an upload asks first, naming it; Yes ends the link as its
// own close does (the end byte reaches the gauge, the port is free).
void TestTransfer::cancelOrCloseDuringUpload() {
    QFETCH(bool, closeBox);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, ends);
    // The emulator's log is read below to find the end byte.
    const QString log = F->File(QStringLiteral("gauge.log"));
    // Wire timing makes the upload last long enough to interrupt it.
    const auto gauge = StartGauge({"--model", "807", "--log", log});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 1, Pattern(128));
    WalkExistingSetup(setupFile);
    GoToTransfer();
    QProgressBar* bar = F->Form->ProgressBarTransfer;
    // Waits until the 807's range is set and one page has been sent, so the question comes while
    // the upload runs.
    QVERIFY(RunEventsUntil([&] { return bar->maximum() == 7 && bar->value() >= 1; }, 30000));
    // While uploading, only Cancel is enabled.
    QCOMPARE(EnabledButtons(), TWizardButtons(TWizardButton::Cancel));
    QCOMPARE(F->Form->LabelTransferStatus->text(),
             QStringLiteral("Found an 807 (firmware 207), uploading\u2026"));
    F->Dialogs.Answers = answers;
    F->Dialogs.Messages.clear();
    // close() returns whether the window closed, which must agree with the answer.
    if (closeBox)
        QCOMPARE(F->Form->close(), ends);
    else
        F->Click(QStringLiteral("ButtonCancel"));
    // Exactly one question is asked, naming the gauge and its port.
    QCOMPARE(F->Dialogs.Messages.size(), 1);
    const QString question = F->Dialogs.Messages.first().Text;
    QVERIFY2(question.startsWith(
                 QStringLiteral("Stop the upload to the 807 on %1 (").arg(gauge->PortPath())),
             qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral(") and exit?")), qPrintable(question));
    // After Yes the window is hidden and the link closed; after No or the default both remain.
    QCOMPARE(F->Form->isVisible(), !ends);
    QCOMPARE(F->Form->TessolinTransfer->LinkOpen(), !ends);
    // The emulator keeps running either way; only the link ends.
    QVERIFY(gauge->Running());
    if (!ends) {
        // The upload goes on to its end.
        QVERIFY(WaitForPage(CompletePage, 60000));
        return;
    }
    QVERIFY(PortFree(gauge->PortPath()));
    // The emulator logs a byte once its wire time has passed. The end byte is
    // the last the wizard sent, though the gauge may still answer the frame
    // it ended (it can arrive in the same read as that frame's last bytes).
    const auto endByteHeard = [&log] {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Only the last line containing " < " decides, and it must end with " 1b". Lines after it
        // are not checked, since the gauge may still answer the frame that was cut short.
        for (auto line = lines.crbegin(); line != lines.crend(); ++line)
            if (line->contains(" < "))
                return line->trimmed().endsWith(" 1b");
        return false;
    };
    // On time-out the test fails and prints the last 600 bytes of the log.
    if (!RunEventsUntil(endByteHeard, 10000)) {
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QFAIL(qPrintable(
            QStringLiteral("the gauge did not hear the end of communications; its log ends:\n") +
            QString::fromLatin1(file.readAll().right(600))));
    }
    // Nothing of the interrupted upload moves the closed wizard any more.
    RunEventsUntil([] { return false; }, 500);
    // The closed wizard stays on page 12.
    QCOMPARE(F->Page(), 12);
}

void TestTransfer::comSelectListsFreePorts() {
    // Two gauges, one with its port held open here, so the free-port filter has an entry to drop.
    const auto freeGauge = StartGauge({"--no-wire-time"});
    const auto busyGauge = StartGauge({"--no-wire-time"});
    QSerialPort busy(busyGauge->PortPath());
    QVERIFY(busy.open(QIODevice::ReadWrite));
    TQtLinkEnvironment environment;
    // FreeEntries keeps only the entries whose port the predicate reports free.
    const QStringList entries = TComSelectForm::FreeEntries(
        {freeGauge->Entry(), busyGauge->Entry()},
        [&environment](const QString& port) { return environment.IsPortFree(port); });
    QVERIFY(entries.contains(freeGauge->Entry()));
    QVERIFY(!entries.contains(busyGauge->Entry()));

    // With a free entry the dialog's OK is enabled, and SelectedPort gives the device path from
    // the chosen entry.
    TComSelectForm form(QStringLiteral("Cannot open the port"), entries);
    QVERIFY(form.ButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
    form.ComboBoxPorts->setCurrentIndex(entries.indexOf(freeGauge->Entry()));
    QCOMPARE(form.SelectedPort(), freeGauge->PortPath());

    // With no entries OK is disabled and the failure line says no port is free.
    TComSelectForm none(QStringLiteral("Cannot open the port"), {});
    QVERIFY(!none.ButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(none.LabelFailure->text().contains(QStringLiteral("No port is free")));
}

// The port page tells of every listed port whether it is free or who holds
// it: the entry's tool tip, and the line under the list for the chosen one.
void TestTransfer::portPageShowsEachPortsState() {
    // Two pseudo-terminals; another program takes a flock on one, and its state text names that
    // lock and the program's PID.
    TTestPty free;
    TTestPty held;
    QVERIFY(!free.Path.isEmpty() && !held.Path.isEmpty());
    TOtherSerialProgram other;
    QVERIFY(other.StartFlock(held.Path));
    const QString heldState =
        QStringLiteral("in use by another program (flock, PID %1)").arg(other.Pid());
    F->Form->ExtraComPorts = {QStringLiteral("First (%1)").arg(free.Path),
                              QStringLiteral("Second (%1)").arg(held.Path)};
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    WalkExistingSetup(setupFile);
    F->Check(QStringLiteral("RadioButtonYesTransfer"));
    F->Next();
    QCOMPARE(F->Page(), 11);
    auto* list = F->Widget<QComboBox>(QStringLiteral("ComboBoxComPort"));
    auto* state = F->Widget<QLabel>(QStringLiteral("LabelComPortState"));
    // The free port is selected first. Each entry's tool tip gives its state, and the line under
    // the list follows the current choice.
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("free"));
    QCOMPARE(list->itemData(1, Qt::ToolTipRole).toString(), heldState);
    QCOMPARE(state->text(), QStringLiteral("free"));
    list->setCurrentIndex(1);
    QCOMPARE(state->text(), heldState);
    QCOMPARE(list->currentText(), QStringLiteral("Second (%1)").arg(held.Path));
}

// EmulatorArguments puts --wire-time first unless --wire-time or --no-wire-time is given, and
// drops --no-wire-time. It appends --flash with the given file only when the options name no
// flash, in either the spaced or the "=" form.
void TestTransfer::demoArguments_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("defaults") << QStringList{} << QStringList{"--wire-time", "--flash", "F"};
    QTest::newRow("no wire time") << QStringList{"--no-wire-time"} << QStringList{"--flash", "F"};
    QTest::newRow("own model and flash")
        << QStringList{"--model", "807", "--flash", "mine.bin"}
        << QStringList{"--wire-time", "--model", "807", "--flash", "mine.bin"};
    QTest::newRow("wire time given once")
        << QStringList{"--wire-time", "--flash=x"} << QStringList{"--wire-time", "--flash=x"};
}

void TestTransfer::demoArguments() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, arguments);
    QCOMPARE(TDemoGauge::EmulatorArguments(options, QStringLiteral("F")), arguments);
}

void TestTransfer::demoGaugeEndsWithItsOwner() {
    // The emulator removes its link when it ends; the pty number itself may
    // be taken again at once by another program.
    const QString link = F->File(QStringLiteral("gauge"));
    // The emulator gets a link path; the port behind it is a /dev path, and the link points to it.
    auto gauge =
        std::make_unique<TDemoGauge>(QStringLiteral(BUILD_BIN_DIR), QStringList{"--link", link});
    const QString port = gauge->PortPath();
    QVERIFY(port.startsWith(QStringLiteral("/dev/")));
    QCOMPARE(gauge->Entry(), QStringLiteral("Gauge emulator (%1)").arg(port));
    QVERIFY(gauge->Running());
    QCOMPARE(QFileInfo(link).symLinkTarget(), port);
    // Destroying the gauge ends the emulator, which removes its link, so neither the file nor a
    // dangling link remains.
    gauge.reset();
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());

    // A folder without the emulator makes the constructor throw TAppError.
    QVERIFY_THROWS_EXCEPTION(TAppError, TDemoGauge(F->File(QStringLiteral("no-such-folder")), {}));
}

void TestTransfer::demoGaugeLookup_data() {
    // Files to create under a temporary root (a trailing '*' makes one
    // executable), and the path found, relative to the root; the program
    // lives in root/bin.
    QTest::addColumn<QStringList>("files");
    // An empty path means no program is found.
    QTest::addColumn<QString>("found");
    const QString beside = QStringLiteral("bin/gauge-emulator");
    const QString libexec = QStringLiteral("libexec/pelmora/gauge-emulator");
    QTest::newRow("beside the program") << QStringList{beside + '*'} << beside;
    QTest::newRow("installed in libexec") << QStringList{libexec + '*'} << libexec;
    QTest::newRow("beside wins") << QStringList{beside + '*', libexec + '*'} << beside;
    QTest::newRow("not executable beside") << QStringList{beside, libexec + '*'} << libexec;
    // Each name becomes a folder because a file is put inside it, so neither place holds a
    // program.
    QTest::newRow("a folder of that name")
        << QStringList{beside + QStringLiteral("/x"), libexec + QStringLiteral("/x")} << QString();
    // Only the main program exists, so nothing is found.
    QTest::newRow("nowhere") << QStringList{QStringLiteral("bin/Pelmora*")} << QString();
}

void TestTransfer::demoGaugeLookup() {
    QFETCH(QStringList, files);
    QFETCH(QString, found);
    const QDir root(F->File(QStringLiteral("root")));
    // The trailing '*' is removed before the file is created, and marked names get the owner's
    // execute permission.
    for (QString file : files) {
        const bool executable = file.endsWith('*');
        file.chop(executable ? 1 : 0);
        QVERIFY(QDir().mkpath(QFileInfo(root.filePath(file)).path()));
        QFile out(root.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        if (executable)
            QVERIFY(out.setPermissions(out.permissions() | QFileDevice::ExeOwner));
    }
    const QString binFolder = root.filePath(QStringLiteral("bin"));
    // FindProgram looks beside the program first, then in libexec/pelmora, and accepts only an
    // executable file.
    QCOMPARE(TDemoGauge::FindProgram(binFolder),
             found.isEmpty() ? QString() : root.filePath(found));
    // Without a program, starting the gauge throws, and its message names the libexec/pelmora
    // folder that was searched.
    if (found.isEmpty()) {
        try {
            TDemoGauge gauge(binFolder, {});
            QFAIL("a missing emulator was started");
        } catch (const TAppError& error) {
            QVERIFY2(error.Message().contains(root.filePath(QStringLiteral("libexec/pelmora"))),
                     qPrintable(error.Message()));
        }
    }
}

void TestTransfer::demoGaugeFromMovedInstall() {
    // An installed tree moved elsewhere: bin/Pelmora with the emulator in
    // libexec/pelmora, found relative to bin, not by the install prefix.
    const QDir root(F->File(QStringLiteral("moved")));
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("libexec/pelmora")));
    // The link gives the moved tree's libexec the built emulator, while bin stays empty.
    QVERIFY(QFile::link(QStringLiteral(BUILD_BIN_DIR "/gauge-emulator"),
                        root.filePath(QStringLiteral("libexec/pelmora/gauge-emulator"))));
    const TDemoGauge gauge(root.filePath(QStringLiteral("bin")),
                           {QStringLiteral("--no-wire-time")});
    QVERIFY(gauge.Running());
    QVERIFY(gauge.PortPath().startsWith(QStringLiteral("/dev/")));
}

// One fault, four hosts: the wizard, one port, several ports and watch mode
// tell the same outcome, because one upload session decides it for all.
void TestTransfer::sameOutcomeInEveryHost_data() {
    // The fault options reach the emulator. failure is the JSON kind, empty when the upload
    // succeeds, and phrase must appear in every host's text.
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QString>("failure"); // the kind in JSON; empty: the upload succeeds
    QTest::addColumn<QString>("phrase");  // in every host's words
    QTest::newRow("none") << QStringList{} << QString() << QString();
    QTest::newRow("cannot read back: not verified")
        << QStringList{"--bel-read"} << QString() << QStringLiteral("could not be verified");
    QTest::newRow("wrong gauge") << QStringList{"--model", "807"} << QStringLiteral("wrongGauge")
                                 << QStringLiteral("The gauge is an 807");
    QTest::newRow("no room") << QStringList{"--info4", "5"} << QStringLiteral("noRoom")
                             << QStringLiteral("no room for the welcome screen");
    QTest::newRow("refused") << QStringList{"--bel-upload"} << QStringLiteral("refused")
                             << QStringLiteral("does not support downloading welcome screens");
    // Watch mode gives up on its first read, the others on the upload command.
    QTest::newRow("gave up") << QStringList{"--nak-every", "1"} << QStringLiteral("gaveUp")
                             << QStringLiteral("ten times");
    QTest::newRow("refused midway")
        << QStringList{"--bel-page", "2"} << QStringLiteral("refusedMidway")
        << QStringLiteral("The gauge refused page 505 of the welcome screen. The screen "
                          "is partly written (pages 504 to 504 hold new data, page 505 "
                          "perhaps too)");
    QTest::newRow("no answer midway")
        << QStringList{"--silent-after", "2"} << QStringLiteral("noAnswer")
        << QStringLiteral("partly written (pages 504 to 505 hold new data, page 506 "
                          "perhaps too)");
    // The ACK of page 2 and the hang-up come together: page 2 is acknowledged or "perhaps" written.
    QTest::newRow("link lost midway")
        << QStringList{"--hangup-after", "2"} << QStringLiteral("linkLost")
        << QStringLiteral("partly written (pages 504 to 50");
    QTest::newRow("read-back differs")
        << QStringList{"--damage-page", "505"} << QStringLiteral("readBackDiffers")
        << QStringLiteral("page 505, offset 100");
    // The emulator restarts during every upload; the session's message counts 4 restarts.
    QTest::newRow("restarts in every upload")
        << QStringList{"--reset-every-upload", "2"} << QStringLiteral("restartedTooOften")
        << QStringLiteral("restarted 4 times");
}

namespace {

// The JSON result of port among pelmora-cli's output lines.
QJsonObject JsonResult(const QString& out, const QString& port) {
    // Lines that are not JSON parse to an empty object and never match. The first object whose
    // "port" equals port is returned; otherwise an empty one.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.value(QStringLiteral("port")).toString() == port)
            return object;
    }
    return QJsonObject();
}

// Returns an empty string on a match; otherwise "no result" or the compact JSON, so QCOMPARE
// prints what went wrong. Success needs "result" ok and an empty failure; a failure needs "failed"
// and that kind. An empty phrase is contained in any message.
QString CheckJson(const QJsonObject& result, const QString& failure, const QString& phrase) {
    const QString text = QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
    if (result.isEmpty())
        return QStringLiteral("no result");
    if (result.value(QStringLiteral("result")).toString() !=
            (failure.isEmpty() ? "ok" : "failed") ||
        result.value(QStringLiteral("failure")).toString() != failure ||
        !result.value(QStringLiteral("message")).toString().contains(phrase))
        return text;
    return QString();
}

} // namespace

void TestTransfer::sameOutcomeInEveryHost() {
    QFETCH(QStringList, fault);
    QFETCH(QString, failure);
    QFETCH(QString, phrase);
    // The demo gauge takes --no-wire-time; gauge-emulator has no wire time by default.
    const QStringList options =
        fault + (fault.contains(QStringLiteral("--info4")) ? QStringList{}
                                                           : QStringList{"--info4", Info4Hex});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    const QString cli = QStringLiteral(BUILD_BIN_DIR "/pelmora-cli");

    // The wizard.
    {
        // The wizard's demo gauge would add wire timing, so --no-wire-time is appended for this
        // host only.
        const auto gauge = StartGauge(options + QStringList{"--no-wire-time"});
        WalkExistingSetup(setupFile);
        GoToTransfer();
        QVERIFY(RunEventsUntil([&] { return F->Page() == 13 || F->Page() == 14; }, 60000));
        QCOMPARE(F->Page(), failure.isEmpty() ? 14 : 13);
        const QString shown =
            failure.isEmpty() ? F->Form->findChild<QLabel*>(QStringLiteral("LabelComplete"))->text()
                              : F->Form->MemoError->toPlainText();
        QVERIFY2(shown.contains(phrase), qPrintable(shown));
        // Another gauge type cures only a wrong model.
        if (!failure.isEmpty())
            QCOMPARE(!F->Widget<QPushButton>(QStringLiteral("ButtonChangeGaugeType"))->isHidden(),
                     failure == QLatin1String("wrongGauge"));
    }
    // One port.
    {
        TEmulatorProcess gauge(options);
        QProcess run;
        // The exit code is 0 for success and 1 for failure, and the phrase may appear on standard
        // output or standard error.
        run.start(cli, {"upload", setupFile, "--port", gauge.PortPath});
        QVERIFY(run.waitForFinished(60000));
        const QString said =
            QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
        QCOMPARE(run.exitCode(), failure.isEmpty() ? 0 : 1);
        QVERIFY2(said.contains(phrase), qPrintable(said));
    }
    // Several ports: the faulty gauge beside a good one.
    {
        TEmulatorProcess gauge(options);
        TEmulatorProcess good({"--info4", Info4Hex});
        QProcess run;
        // The faulty gauge runs beside a good one. Each port gets its own JSON line, and the good
        // one must succeed.
        run.start(cli, {"upload", setupFile, "--json", "--port", gauge.PortPath, "--port",
                        good.PortPath});
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
        QCOMPARE(run.exitCode(), failure.isEmpty() ? 0 : 1);
        QCOMPARE(CheckJson(JsonResult(out, gauge.PortPath), failure, phrase), QString());
        QCOMPARE(CheckJson(JsonResult(out, good.PortPath), QString(), QString()), QString());
    }
    // Watch mode, until the gauge's first result.
    {
        const QString link = F->File(QStringLiteral("watched-gauge"));
        TEmulatorProcess gauge(options + QStringList{"--link", link});
        QProcess run;
        // Watch mode looks for ports matching "watched-*" every 100 ms, and the gauge's link
        // matches.
        run.start(cli, {"upload", setupFile, "--watch", "--json", "--interval", "100", "--port",
                        F->File(QStringLiteral("watched-*"))});
        QString out;
        // Output is collected until the link's result appears or the program stops.
        QVERIFY(RunEventsUntil(
            [&] {
                out += QString::fromLocal8Bit(run.readAllStandardOutput());
                return !JsonResult(out, link).isEmpty() || run.state() == QProcess::NotRunning;
            },
            60000));
        ::kill(pid_t(run.processId()), SIGINT);
        // Watch mode runs until interrupted, so SIGINT ends it before the result is checked.
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(CheckJson(JsonResult(out, link), failure, phrase), QString());
    }
}

void TestTransfer::completePageSaysWhatHappened_data() {
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("outcome");  // TFormPelmora::TOutcome
    QTest::addColumn<QString>("line"); // %1: the port
    QTest::newRow("verified") << QStringList{} << int(TFormPelmora::TOutcome::Verified)
                              << "The welcome screen was uploaded to the 730 on %1 and verified.";
    QTest::newRow("not verified")
        << QStringList{"--bel-read"} << int(TFormPelmora::TOutcome::Unverified)
        << "The welcome screen was uploaded to the 730 on %1 but not verified. The gauge cannot "
           "read back its "
           "flash pages: the welcome screen was uploaded but could not be verified.";
    // Error page, then Next: the gauge holds part of the new screen, or nothing of it.
    QTest::newRow("link lost midway")
        << QStringList{"--hangup-after", "2"} << int(TFormPelmora::TOutcome::Failed)
        << "The upload to the 730 on %1 did not succeed: the welcome screen of the gauge may be "
           "incomplete until "
           "you upload again.";
    QTest::newRow("wrong gauge") << QStringList{"--model", "807"}
                                 << int(TFormPelmora::TOutcome::NothingTransferred)
                                 << "Nothing was transferred to the gauge.";
}

// The complete page keeps its text and adds one line on what the gauge got.
void TestTransfer::completePageSaysWhatHappened() {
    QFETCH(QStringList, fault);
    QFETCH(int, outcome);
    QFETCH(QString, line);
    const auto gauge = StartGauge(fault + QStringList{"--no-wire-time"});
    const QString setupFile = F->File(QStringLiteral("setup.gsu"));
    ::SaveSetupFile(setupFile, true, 0, Pattern(64));
    WalkExistingSetup(setupFile);
    GoToTransfer();
    QVERIFY(RunEventsUntil([&] { return F->Page() == 13 || F->Page() == 14; }, 60000));
    // A failure lands on page 13 first; Next from there leads to 14.
    if (F->Page() == 13)
        F->Next();
    QCOMPARE(F->Page(), 14);
    // The outcome is compared as an int against the row's TFormPelmora::TOutcome value.
    QCOMPARE(int(F->Form->Outcome()), outcome);
    // The page's fixed text surrounds the outcome line, with the gauge's port in place of %1.
    QCOMPARE(F->Widget<QLabel>(QStringLiteral("LabelComplete"))->text(),
             QStringLiteral("The wizard is complete.\n\n") + line.arg(gauge->PortPath()) +
                 QStringLiteral("\n\nClick Finish to exit the software."));
}

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
