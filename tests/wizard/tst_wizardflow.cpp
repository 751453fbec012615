/*
 * Drives the Pelmora setup wizard through a fixture and checks its page routing, file handling,
 * previews, keyboard behaviour and remembered settings. Qt Test calls init before each test and
 * cleanup after it, so every test builds its own TWizardFixture and no form, dialog log or file
 * carries over. A test first prepares input files with WritePicture or WriteSetup, then calls
 * F->Create to build the form, sets radio buttons and edit boxes by object name, and moves with
 * Next, Back or WalkTo, comparing pages by number. Message boxes and file dialogs go through
 * F->Dialogs: its Messages and FileDialogTitles record what was shown, and the test fills Answers
 * and FileNames before an action to choose the reply.
 */
#include "WizardFixture.h"

#include "PelmoraSettings.h"
#include "SetupFile.h"
#include "TOpenPictureDialog.h"
#include "TPaintBox.h"
#include "UnitComPorts.h"
#include "UnitFormLicense.h"
#include "UnitScreen730.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>

using TRoute = QList<int>;

// Qt Test runs each private slot as one test; a slot named X_data adds rows that X reads back with
// QFETCH, once per row.
class TestWizardFlow : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void routes_data();
    void routes();
    void existingThenNewRouteRestoresPages();
    void disabledShowsStandardScreen();
    void backFromScalingResetsPreview();
    void clickOnCheckedOptionRunsNothing();
    void blankScreenNote_data();
    void blankScreenNote();
    void unreadablePictureStaysOnImportPage();
    void missingFilesVetoTheMove_data();
    void missingFilesVetoTheMove();
    void overwriteNoKeepsFile();
    void invalidSetupFileKeepsState();
    void unusableSetupFileNameStays_data();
    void unusableSetupFileNameStays();
    void designButtonStartsDesigner_data();
    void designButtonStartsDesigner();
    void designSavedGoesToTheImportField_data();
    void designSavedGoesToTheImportField();
    void cancelNoStaysCancelYesCloses();
    void browseDialogsFillBoxes();
    void hyperlinkOpensLicense();
    void termsListLinesUp();
    void rememberedPortSurvivesEarlyChoices();
    void firstRunDefaults();
    void settingsRestoredAtStart();
    void settingsStoredAfterConversion();
    void welcomeCaptionAndWindow();
    void enterAndEscape_data();
    void enterAndEscape();
    void enterOnAPageButtonPressesIt_data();
    void enterOnAPageButtonPressesIt();
    void defaultButtonFollowsThePage();
    void termsLinkByKeyboard();
    void previewRebuiltOnSwitchAndGaugeChange();
    void errorPageLeadsBackToTheGaugeType_data();
    void errorPageLeadsBackToTheGaugeType();
    void licenseOpensOnOk();
    void gaugeTypeHelp_data();
    void gaugeTypeHelp();
    void gaugeTypeHelpClosesByEsc();
    void completePageWhenDeclined();
    void focusAfterBrowse_data();
    void focusAfterBrowse();
    void focusedBackTakesTheDefaultFrame();

  private:
    // Writes a 64x32 picture of one colour, for the import page to convert.
    void WritePicture(const QString& fileName, QColor color);
    // Writes a setup file through SaveSetupFile with every pixel of its screen on.
    void WriteSetup(const QString& fileName, bool enabled, int gaugeType);
    // Presses Next until the wizard shows the given page number.
    void WalkTo(int page);
    // Owned fixture, replaced by init before every test and destroyed by cleanup, so it is null
    // between tests.
    std::unique_ptr<TWizardFixture> F;
};

void TestWizardFlow::init() {
    F = std::make_unique<TWizardFixture>();
}
// Destroying the fixture here closes this test's form before the next test builds its own.
void TestWizardFlow::cleanup() {
    F.reset();
}

void TestWizardFlow::WritePicture(const QString& fileName, QColor color) {
    // Fully opaque colours use RGB32; any alpha below 255 keeps an alpha channel, so the
    // transparent row of blankScreenNote really stays transparent.
    QImage image(64, 32, color.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(color);
    // A failing QVERIFY returns only from this helper; the caller keeps running, but the test is
    // already marked failed.
    QVERIFY(image.save(fileName));
}

void TestWizardFlow::WriteSetup(const QString& fileName, bool enabled, int gaugeType) {
    TScreen730 screen;
    // Gauge type 0 gets a 128x64 screen and any other type 128x128, the heights the tests later
    // expect for the 730961 and 807 options.
    screen.SetSize(128, gaugeType ? 128 : 64);
    // Setting every pixel makes a loaded file easy to tell apart from both the standard screen and
    // a blank one.
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < screen.Height(); ++y)
            screen.SetPixel(x, y, true);
    ::SaveSetupFile(fileName, enabled, gaugeType, screen);
}

void TestWizardFlow::WalkTo(int page) {
    // The guard of 20 presses ends a route that never reaches the page; the QCOMPARE then fails
    // and reports the page actually reached.
    for (int guard = 0; F->Page() != page && guard < 20; ++guard)
        F->Next();
    QCOMPARE(F->Page(), page);
}

// Each row fixes the four choices the wizard branches on and the page numbers Next must visit,
// ending on 12 or 14. An existing setup goes 1, 2, 4 and straight to 10; a new one goes 1, 2, 3,
// 5, then 6 and 7 only when importing, 8, then 9 only when saving. From 10 the route goes to 11
// and 12 when accepted, otherwise to 14.
void TestWizardFlow::routes_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<TRoute>("forward");
    QTest::newRow("existing, accept")
        << true << false << false << true << TRoute{1, 2, 4, 10, 11, 12};
    QTest::newRow("existing, not accept")
        << true << false << false << false << TRoute{1, 2, 4, 10, 14};
    QTest::newRow("new, import, save, accept")
        << false << true << true << true << TRoute{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("new, import, no save, not accept")
        << false << true << false << false << TRoute{1, 2, 3, 5, 6, 7, 8, 10, 14};
    QTest::newRow("new, disabled, save, not accept")
        << false << false << true << false << TRoute{1, 2, 3, 5, 8, 9, 10, 14};
    QTest::newRow("new, disabled, no save, accept")
        << false << false << false << true << TRoute{1, 2, 3, 5, 8, 10, 11, 12};
}

void TestWizardFlow::routes() {
    QFETCH(bool, existing);
    QFETCH(bool, import);
    QFETCH(bool, save);
    QFETCH(bool, accept);
    QFETCH(TRoute, forward);
    // Both input files are written before Create, so the names typed below point at real files
    // whichever route the row takes.
    WriteSetup(F->File("old.gsu"), true, 0);
    WritePicture(F->File("picture.png"), Qt::black);
    F->Create();
    F->Widget<QLineEdit>("EditFilenameOpen")->setText(F->File("old.gsu"));
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("picture.png"));
    F->Widget<QLineEdit>("EditFilenameSave")->setText(F->File("new.gsu"));
    F->Check(existing ? "RadioButtonSelectWelcomeScreen" : "RadioButtonImportWelcomeScreen");
    F->Check(import ? "RadioButtonWelcomeImport" : "RadioButtonWelcomeDisabled");
    F->Check(save ? "RadioButtonYesSave" : "RadioButtonNoSave");
    F->Check(accept ? "RadioButtonYesTransfer" : "RadioButtonNoTransfer");

    // The list starts with the page shown before any Next, which the rows expect to be 1.
    TRoute seen{F->Page()};
    // Stops on 12 or 14, the last page of every row; the guard of 20 ends a route that loops.
    for (int guard = 0; guard < 20 && F->Page() != 12 && F->Page() != 14; ++guard) {
        F->Next();
        seen.append(F->Page());
    }
    QCOMPARE(seen, forward);
    // No successful route raises a message box, neither an error nor an overwrite question, since
    // new.gsu does not exist beforehand.
    QVERIFY(F->Dialogs.Messages.isEmpty());
    // new.gsu is written only on a new-setup route with saving chosen; the existing-setup rows
    // never reach page 9.
    QCOMPARE(QFileInfo::exists(F->File("new.gsu")), !existing && save);

    // Backward from the terms page walks the same flags in reverse.
    F->Form->KWizardWelcomeScreen->SetActivePage(F->Form->PageNumber(10));
    TRoute back{F->Page()};
    for (int guard = 0; guard < 20 && F->Page() != 1; ++guard) {
        F->Back();
        back.append(F->Page());
    }
    // Keeps the forward route up to and including page 10 and reverses it; for "existing, accept"
    // {1, 2, 4, 10, 11, 12} becomes {10, 4, 2, 1}.
    TRoute expected = forward.mid(0, forward.indexOf(10) + 1);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(back, expected);
}

// Going back from the existing-setup branch and choosing a new setup must bring back the new-setup
// pages that the first choice left out.
void TestWizardFlow::existingThenNewRouteRestoresPages() {
    WriteSetup(F->File("old.gsu"), true, 1);
    F->Create();
    F->Widget<QLineEdit>("EditFilenameOpen")->setText(F->File("old.gsu"));
    F->Check("RadioButtonSelectWelcomeScreen");
    F->Check("RadioButtonWelcomeDisabled");
    WalkTo(4);
    F->Back();
    // Back from the open page leads to page 2, where the choice of route is made.
    QCOMPARE(F->Page(), 2);
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonYesSave");
    TRoute seen;
    for (int i = 0; i < 3; ++i) {
        F->Next();
        seen.append(F->Page());
    }
    // Welcome disabled goes from 5 straight to 8, and saving now checked makes 8 lead on to 9.
    QCOMPARE(seen, (TRoute{3, 5, 8}));
    F->Next();
    QCOMPARE(F->Page(), 9);
}

void TestWizardFlow::disabledShowsStandardScreen() {
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeDisabled");
    WalkTo(5);
    // Turns on the bottom row, so the comparison below shows that leaving page 5 reloaded the
    // standard screen rather than keeping this one.
    for (int x = 0; x < 128; ++x)
        F->Form->WelcomeScreen->SetPixel(x, 63, true); // anything but the standard picture
    F->Next();
    QCOMPARE(F->Page(), 8);
    QCOMPARE(F->Form->WelcomeEnabled, false);
    // Swapping hands the form's screen to standard and gives the form a blank 128x64 screen, which
    // LoadStandardScreen then fills, so the wizard's result is compared with a fresh load.
    TScreen730 standard;
    standard.SetSize(128, 64);
    std::swap(*F->Form->WelcomeScreen, standard);
    F->Form->LoadStandardScreen();
    QCOMPARE(standard.Packed(), F->Form->WelcomeScreen->Packed());
    // At least one packed byte is nonzero, so the comparison cannot pass on two blank screens.
    QVERIFY(standard.Packed().count('\0') < standard.PackedSize()); // the logo has pixels
}

void TestWizardFlow::backFromScalingResetsPreview() {
    WritePicture(F->File("black.png"), Qt::black);
    F->Create();
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("black.png"));
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    F->Check("RadioButtonStretchGraphic");
    WalkTo(7);
    // A 128x64 screen packs into 1024 bytes; all 0xff means every pixel is on, which a black
    // picture stretched over the whole screen gives.
    const QByteArray allOn(1024, char(0xff));
    QCOMPARE(F->Form->WelcomeScreen->Packed(), allOn);
    F->Back();
    QCOMPARE(F->Page(), 6);
    // Back to the import page must reset the preview, so it no longer holds the converted picture.
    QVERIFY(F->Form->WelcomeScreen->Packed() != allOn);
    F->Next();
    QCOMPARE(F->Page(), 7);
    // Next converts again and the same all-on screen comes back.
    QCOMPARE(F->Form->WelcomeScreen->Packed(), allOn);
}

void TestWizardFlow::clickOnCheckedOptionRunsNothing() {
    WritePicture(F->File("white.png"), Qt::white);
    F->Create();
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("white.png"));
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    F->Check("RadioButtonMaintainAspectRatio");
    WalkTo(7);
    auto* keep = F->Widget<QRadioButton>("RadioButtonMaintainAspectRatio");
    QVERIFY(keep->isVisible() && keep->isChecked());
    // The white picture converts to no pixel on, so any rerun of the conversion would clear this
    // marker.
    F->Form->WelcomeScreen->SetPixel(5, 5, true); // a conversion would clear it
    // Clicking an already checked option changes nothing, so no conversion runs and the marker
    // stays.
    QTest::mouseClick(keep, Qt::LeftButton);
    QVERIFY(F->Form->WelcomeScreen->GetPixel(5, 5));
    // Switching to the other scaling option does run the conversion, which clears the marker.
    F->Check("RadioButtonStretchGraphic");
    QVERIFY(!F->Form->WelcomeScreen->GetPixel(5, 5));
}

// Both white and fully transparent pictures convert to a screen with no pixel on.
void TestWizardFlow::blankScreenNote_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("blank");
    QTest::newRow("white picture") << QColor(Qt::white) << true;
    QTest::newRow("transparent picture") << QColor(0, 0, 0, 0) << true;
    QTest::newRow("black picture") << QColor(Qt::black) << false;
}

// A picture that converts to no on pixel gets a note under the scaling
// choices; the move on is not stopped.
void TestWizardFlow::blankScreenNote() {
    QFETCH(QColor, colour);
    QFETCH(bool, blank);
    WritePicture(F->File("picture.png"), colour);
    F->Create();
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("picture.png"));
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    WalkTo(7);
    auto* note = F->Widget<QLabel>("LabelBlankScreen");
    // The note shows only for a blank result, though its text is set in every row.
    QCOMPARE(note->isVisible(), blank);
    QVERIFY(note->text().startsWith(QStringLiteral("The converted screen is blank: ")));
    F->Next();
    QCOMPARE(F->Page(), 8);
}

void TestWizardFlow::unreadablePictureStaysOnImportPage() {
    QFile damaged(F->File("damaged.bmp"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The content begins like a bitmap but holds no image, so loading must fail on the content,
    // not on the name.
    damaged.write("BM this is no bitmap");
    damaged.close();
    F->Create();
    F->Widget<QLineEdit>("EditFilenameImport")->setText(damaged.fileName());
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    WalkTo(6);
    // Snapshot of the preview, to prove the failed load leaves it untouched.
    const QByteArray before = F->Form->WelcomeScreen->Packed();
    F->Next();
    QCOMPARE(F->Page(), 6);
    // Exactly one error box, whose text ends in a full stop.
    QCOMPARE(F->Dialogs.Messages.size(), 1);
    QCOMPARE(F->Dialogs.Messages[0].MessageKind, TDialogs::Kind::Error);
    QVERIFY(F->Dialogs.Messages[0].Text.endsWith('.'));
    QCOMPARE(F->Form->WelcomeScreen->Packed(), before);
    // A folder is no picture either, and must not hang the wizard.
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->Dir.path());
    // The folder gives a second error and the wizard stays on the import page.
    F->Next();
    QCOMPARE(F->Page(), 6);
    QCOMPARE(F->Dialogs.Messages.size(), 2);
}

// Page 4 opens the existing setup file and page 6 imports the picture; a missing file must stop
// Next on either.
void TestWizardFlow::missingFilesVetoTheMove_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("page");
    QTest::newRow("setup file, page 4") << true << "EditFilenameOpen" << 4;
    QTest::newRow("picture, page 6") << false << "EditFilenameImport" << 6;
}

void TestWizardFlow::missingFilesVetoTheMove() {
    QFETCH(bool, existing);
    QFETCH(QString, edit);
    QFETCH(int, page);
    F->Create();
    F->Check(existing ? "RadioButtonSelectWelcomeScreen" : "RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    // No file named "missing" is ever created in the test folder.
    F->Widget<QLineEdit>(edit)->setText(F->File("missing"));
    WalkTo(page);
    F->Next();
    QCOMPARE(F->Page(), page);
    QCOMPARE(F->Dialogs.Messages.size(), 1);
    QCOMPARE(F->Dialogs.Messages[0].Text, QStringLiteral("Unable to locate file"));
    // The box offers only OK, so there is nothing to answer.
    QCOMPARE(F->Dialogs.Messages[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestWizardFlow::overwriteNoKeepsFile() {
    QFile existing(F->File("kept.gsu"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old bytes");
    existing.close();
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeDisabled");
    F->Check("RadioButtonYesSave");
    F->Widget<QLineEdit>("EditFilenameSave")->setText(existing.fileName());
    WalkTo(9);
    // The reply is queued before Next, so the overwrite question gets No.
    F->Dialogs.Answers = {QMessageBox::No};
    F->Next();
    // No keeps the wizard on the save page and leaves the old nine bytes in place.
    QCOMPARE(F->Page(), 9);
    QCOMPARE(F->Dialogs.Messages.last().Text, QStringLiteral("Overwrite existing file?"));
    QCOMPARE(F->Dialogs.Messages.last().MessageKind, TDialogs::Kind::Warning);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("old bytes"));
    existing.close();
    F->Dialogs.Answers = {QMessageBox::Yes};
    F->Next();
    QCOMPARE(F->Page(), 10);
    // Yes moves on to the terms page and replaces the nine old bytes with a full setup file of
    // 1033 bytes.
    QCOMPARE(QFileInfo(existing.fileName()).size(), 1033);
}

void TestWizardFlow::invalidSetupFileKeepsState() {
    QFile bad(F->File("bad.gsu"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The leading bytes must make the reader refuse the file with the version message checked
    // below, before any of the 2048 bytes after them are used.
    bad.write(QByteArray("\x02\0\0\0", 4) + QByteArray(2048, '\xff'));
    bad.close();
    F->Create();
    F->Check("RadioButtonSelectWelcomeScreen");
    F->Widget<QLineEdit>("EditFilenameOpen")->setText(bad.fileName());
    WalkTo(4);
    const QByteArray before = F->Form->WelcomeScreen->Packed();
    F->Next();
    QCOMPARE(F->Page(), 4);
    QCOMPARE(F->Dialogs.Messages.size(), 1);
    QCOMPARE(F->Dialogs.Messages[0].Text,
             QStringLiteral(
                 "Invalid file format: \"%1\" is of version 2 (this program reads version 1).")
                 .arg(bad.fileName()));
    // A refused file changes neither the preview nor the gauge option, which keeps the first-run
    // choice 730961.
    QCOMPARE(F->Form->WelcomeScreen->Packed(), before);
    QVERIFY(F->Widget<QRadioButton>("RadioButton730961")->isChecked());
    // A disabled 807 setup: the gauge option follows, the preview shows the standard picture.
    WriteSetup(F->File("disabled.gsu"), false, 1);
    F->Widget<QLineEdit>("EditFilenameOpen")->setText(F->File("disabled.gsu"));
    F->Next();
    QCOMPARE(F->Page(), 10);
    QVERIFY(F->Widget<QRadioButton>("RadioButton807")->isChecked());
    // The 807 file gives a 128x128 screen, which packs into 2048 bytes.
    QCOMPARE(F->Form->WelcomeScreen->Height(), 128);
    // The second half stays blank and the first half is not all on, so the standard picture is
    // shown, not the file's pixels, which WriteSetup set all on.
    QCOMPARE(F->Form->WelcomeScreen->Packed().mid(1024), QByteArray(1024, '\0'));
    QVERIFY(F->Form->WelcomeScreen->Packed().left(1024) != QByteArray(1024, '\xff'));
}

// The rows cover an empty save name, a save name inside a folder that does not exist, and a folder
// given as the file to open.
void TestWizardFlow::unusableSetupFileNameStays_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("name"); // relative to the test folder, "" for none
    QTest::addColumn<int>("page");
    QTest::newRow("save: empty name") << false << "EditFilenameSave"
                                      << "" << 9;
    QTest::newRow("save: missing folder") << false << "EditFilenameSave"
                                          << "missing/new.gsu" << 9;
    QTest::newRow("open: a folder") << true << "EditFilenameOpen"
                                    << "." << 4;
}

void TestWizardFlow::unusableSetupFileNameStays() {
    QFETCH(bool, existing);
    QFETCH(QString, edit);
    QFETCH(QString, name);
    QFETCH(int, page);
    F->Create();
    F->Check(existing ? "RadioButtonSelectWelcomeScreen" : "RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeDisabled");
    F->Check("RadioButtonYesSave");
    // An empty name sets a null string, so the save box is left blank instead of naming the test
    // folder itself.
    F->Widget<QLineEdit>(edit)->setText(name.isEmpty() ? QString() : F->File(name));
    WalkTo(page);
    const QByteArray before = F->Form->WelcomeScreen->Packed();
    F->Next();
    QCOMPARE(F->Page(), page);
    QCOMPARE(F->Dialogs.Messages.size(), 1);
    QCOMPARE(F->Dialogs.Messages[0].MessageKind, TDialogs::Kind::Error);
    QVERIFY(F->Dialogs.Messages[0].Text.endsWith('.'));
    QCOMPARE(F->Form->WelcomeScreen->Packed(), before);
    // No helper wrote a file here, so the folder must still have no files: the refused name
    // created nothing.
    QCOMPARE(QDir(F->Dir.path()).entryList(QDir::Files), QStringList());
}

// The arguments end with the screen size of the chosen gauge: 128 64 for 730961, 128 128 for 807.
void TestWizardFlow::designButtonStartsDesigner_data() {
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("730") << "RadioButton730961" << QStringList{"--print-saved", "128", "64"};
    QTest::newRow("807") << "RadioButton807" << QStringList{"--print-saved", "128", "128"};
}

void TestWizardFlow::designButtonStartsDesigner() {
    QFETCH(QString, gauge);
    QFETCH(QStringList, arguments);
    F->Create();
    QString program, folder;
    QStringList given;
    // Replacing StartProgram records the call instead of running a process.
    F->Form->StartProgram = [&](const QString& p, const QStringList& a, const QString& f) {
        program = p;
        given = a;
        folder = f;
    };
    const QString previous = QDir::currentPath();
    // With the current directory moved to the test folder, the checks below show that the program
    // path comes from the application folder, not from the current directory.
    QDir::setCurrent(F->Dir.path());
    F->Check(gauge);
    F->Click("ButtonDesign");
    // Restored before the checks, since a failing QCOMPARE returns at once and would leave the
    // directory changed.
    QDir::setCurrent(previous);
    const QString appFolder = QCoreApplication::applicationDirPath() + '/';
    QCOMPARE(program, appFolder + "Tessolin");
    QCOMPARE(given, arguments);
    QCOMPARE(folder, QDir::homePath()); // never the program's folder
}

// The designer prints each design it saved; when it ends, the last one is
// the picture to import. A stand-in program prints what the designer would.
void TestWizardFlow::designSavedGoesToTheImportField_data() {
    // %1 is single-quoted for the shell because its name contains a space.
    QTest::addColumn<QString>("printed"); // %1: an existing file, %2: a missing one
    QTest::addColumn<bool>("taken");
    // Prints the missing file first and the existing one last, so the last line names a file that
    // exists and is taken.
    QTest::newRow("the last of two saves") << "echo %2; echo %1" << true;
    QTest::newRow("nothing saved") << "true" << false;
    // The existing file is printed first and the missing one last; only the last line counts, so
    // nothing is taken.
    QTest::newRow("saved file gone since") << "echo %1; echo %2" << false;
}

void TestWizardFlow::designSavedGoesToTheImportField() {
    QFETCH(QString, printed);
    QFETCH(bool, taken);
    F->Create();
    auto* import = F->Form->findChild<QLineEdit*>("EditFilenameImport");
    import->setText(QStringLiteral("previous.bmp"));
    const QString design = F->Dir.filePath(QStringLiteral("my design.bmp"));
    QFile file(design);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString script = printed.arg(QStringLiteral("'") + design + QStringLiteral("'"),
                                       F->Dir.filePath(QStringLiteral("missing.bmp")));
    // The shell runs the printing script in place of the designer, with the test folder as its
    // working folder.
    F->Form->StartDesigner(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script},
                           F->Dir.path());
    // Waits up to 20 seconds until the form has no QProcess child left, which the test takes to
    // mean the run has finished and its output was handled.
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->findChildren<QProcess*>().isEmpty(), 20000);
    // A taken design replaces the earlier text; otherwise "previous.bmp" stays.
    QCOMPARE(import->text(), taken ? design : QStringLiteral("previous.bmp"));
    if (taken)
        QVERIFY(F->Form->findChild<QRadioButton*>("RadioButtonWelcomeImport")->isChecked());
}

void TestWizardFlow::cancelNoStaysCancelYesCloses() {
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    WalkTo(3);
    // No to "Exit Software?" keeps the form open on the same page.
    F->Dialogs.Answers = {QMessageBox::No};
    F->Click("ButtonCancel");
    QCOMPARE(F->Dialogs.Messages.last().Text, QStringLiteral("Exit Software?"));
    QCOMPARE(F->Dialogs.Messages.last().MessageKind, TDialogs::Kind::Confirmation);
    QCOMPARE(F->Page(), 3);
    QVERIFY(F->Form->isVisible());
    F->Dialogs.Answers = {QMessageBox::Yes};
    F->Click("ButtonCancel");
    // Yes closes the form.
    QVERIFY(!F->Form->isVisible());
}

void TestWizardFlow::browseDialogsFillBoxes() {
    F->Create();
    struct TCase {
        const char* button;
        const char* edit;
        const char* title;
    };
    const TCase cases[] = {{"ButtonBrowseOpen", "EditFilenameOpen", "Select setup filename"},
                           {"ButtonBrowseImport", "EditFilenameImport", "Import Graphic"},
                           {"ButtonBrowseSave", "EditFilenameSave", "Select filename to save to"}};
    for (const TCase& c : cases) {
        F->Widget<QLineEdit>(c.edit)->setText("before");
        // FileNames is empty, so the dialog returns no name, which the form treats as cancelled.
        F->Click(c.button); // cancelled: nothing changes
        QCOMPARE(F->Widget<QLineEdit>(c.edit)->text(), QStringLiteral("before"));
        // Queues one name for the next dialog only.
        F->Dialogs.FileNames = {"/chosen/file"};
        F->Click(c.button);
        QCOMPARE(F->Widget<QLineEdit>(c.edit)->text(), QStringLiteral("/chosen/file"));
        QCOMPARE(F->Dialogs.FileDialogTitles.last(), QString(c.title));
    }
    // The import lists every picture the loader takes, not only the classic three.
    QCOMPARE(F->Dialogs.FileDialogFilters.at(3), TOpenPictureDialog::ValidGraphicsFilter());
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.ico"})
        QVERIFY2(F->Dialogs.FileDialogFilters.at(3).section(";;", 0, 0).contains(pattern), pattern);
}

void TestWizardFlow::hyperlinkOpensLicense() {
    F->Create();
    TFormLicense license;
    // Points the form at a local license dialog so the test can watch it.
    F->Form->FormLicense = &license;
    bool shown = false;
    // A zero timer fires inside the dialog's own event loop, so the check sees it open and accept
    // ends the modal run; without it the call would block.
    QTimer::singleShot(0, [&] {
        shown = license.isVisible() && license.isModal();
        license.accept();
    });
    auto* view = F->Widget<QTextBrowser>("IpHtmlPanelMain");
    // Any clicked URL opens the license, whatever it points to.
    emit view->anchorClicked(QUrl("anything"));
    QVERIFY(shown);
    QVERIFY(view->toHtml().contains("href"));
    QCOMPARE(license.windowTitle(), QStringLiteral("Software License"));
    QCOMPARE(license.size(), QSize(453, 279));
    QCOMPARE(license.result(), int(QDialog::Accepted));
}

void TestWizardFlow::termsListLinesUp() {
    F->Create();
    F->Form->KWizardWelcomeScreen->SetActivePage(F->Form->PageNumber(10));
    auto* view = F->Widget<QTextBrowser>("IpHtmlPanelMain");
    QVERIFY(view->isVisible());
    // Grabbing paints the view, so the layout has real line heights to compare.
    view->grab(); // lays the document out as shown
    QTextDocument* document = view->document();
    QList<qreal> itemHeights;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.textList()) {
            QVERIFY(block.layout()->lineCount() > 0);
            itemHeights.append(block.layout()->lineAt(0).height());
        }
    // The terms list has exactly three items.
    QCOMPARE(itemHeights.size(), 3);
    // Every provision is set in the document's font, the last one too.
    QCOMPARE(itemHeights.last(), itemHeights.first());
    QCOMPARE(itemHeights.at(1), itemHeights.first());
}

void TestWizardFlow::rememberedPortSurvivesEarlyChoices() {
    PelmoraSettings::WriteString("ComPort", "remembered");
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonNoSave");
    F->Widget<QLineEdit>("EditFilenameSave")->setText("/typed.gsu");
    WalkTo(3);
    // Walking to page 3 with no port listed must not overwrite the remembered port.
    QCOMPARE(PelmoraSettings::ReadString("ComPort"), QStringLiteral("remembered"));
    // Once the list has an entry, a change is remembered.
    F->Form->ComboBoxComPort->addItems({"First (COM4)", "COM7"});
    F->Form->ComboBoxComPort->setCurrentIndex(1);
    // The stored form depends on the platform's port naming: the bare number "7" or the full name
    // "COM7".
    const bool byNumber = NativePortNaming() == TPortNaming::ComNumber;
    QCOMPARE(PelmoraSettings::ReadString("ComPort"),
             byNumber ? QStringLiteral("7") : QStringLiteral("COM7"));
}

void TestWizardFlow::firstRunDefaults() {
    F->Create(); // no settings stored yet
    for (const char* option :
         {"RadioButtonImportWelcomeScreen", "RadioButtonWelcomeImport", "RadioButton730961",
          "RadioButtonMaintainAspectRatio", "RadioButtonYesSave", "RadioButtonYesTransfer"})
        QVERIFY2(F->Widget<QRadioButton>(option)->isChecked(), option);
    // No file name is filled in on a first run.
    for (const char* edit : {"EditFilenameOpen", "EditFilenameImport", "EditFilenameSave"})
        QVERIFY2(F->Widget<QLineEdit>(edit)->text().isEmpty(), edit);
}

void TestWizardFlow::settingsRestoredAtStart() {
    using namespace PelmoraSettings;
    WriteBool("OpenExisting", true);
    WriteString("FilenameOpen", "/a.gsu");
    WriteBool("ImportGraphic", false);
    WriteInteger("GaugeType", 1);
    WriteString("FilenameImport", "/b.bmp");
    WriteBool("AspectRatio", false);
    WriteBool("SaveSetup", false);
    WriteString("FilenameSave", "/c.gsu");
    WriteBool("TransferSetup", false);
    WriteString("ComPort", "untouched");
    F->Create();
    QVERIFY(F->Widget<QRadioButton>("RadioButtonSelectWelcomeScreen")->isChecked());
    QCOMPARE(F->Widget<QLineEdit>("EditFilenameOpen")->text(), QStringLiteral("/a.gsu"));
    QVERIFY(F->Widget<QRadioButton>("RadioButtonWelcomeDisabled")->isChecked());
    QVERIFY(F->Widget<QRadioButton>("RadioButton807")->isChecked());
    QCOMPARE(F->Widget<QLineEdit>("EditFilenameImport")->text(), QStringLiteral("/b.bmp"));
    QVERIFY(F->Widget<QRadioButton>("RadioButtonStretchGraphic")->isChecked());
    QVERIFY(F->Widget<QRadioButton>("RadioButtonNoSave")->isChecked());
    QCOMPARE(F->Widget<QLineEdit>("EditFilenameSave")->text(), QStringLiteral("/c.gsu"));
    QVERIFY(F->Widget<QRadioButton>("RadioButtonNoTransfer")->isChecked());
    QCOMPARE(ReadString("ComPort"), QStringLiteral("untouched")); // restoring stores nothing
    // Destroys the form so the next Create reads the settings again.
    F->Form.reset();
    // 5 is no known gauge type, and the option falls back to 730961.
    WriteInteger("GaugeType", 5);
    F->Create();
    QVERIFY(F->Widget<QRadioButton>("RadioButton730961")->isChecked());
}

void TestWizardFlow::settingsStoredAfterConversion() {
    using namespace PelmoraSettings;
    WritePicture(F->File("grey.png"), Qt::gray);
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    F->Check("RadioButton807");
    F->Check("RadioButtonNoSave");
    F->Check("RadioButtonNoTransfer");
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("grey.png"));
    F->Widget<QLineEdit>("EditFilenameSave")->setText("/later.gsu");
    // Checking the options and typing names stores nothing until a conversion has run.
    QCOMPARE(ReadString("FilenameImport"), QString()); // nothing before a conversion
    QCOMPARE(ReadString("ComPort"), QString());        // no port listed yet
    // Reaching page 7 runs the conversion, after which every choice is stored.
    WalkTo(7);
    const TRememberedSettings s = TRememberedSettings::Load();
    QCOMPARE(s.OpenExisting, false);
    QCOMPARE(s.FilenameImport, F->File("grey.png"));
    QCOMPARE(s.GaugeType, 1);
    QCOMPARE(s.SaveSetup, false);
    QCOMPARE(s.TransferSetup, false);
    QCOMPARE(s.FilenameSave, QStringLiteral("/later.gsu"));
    // Aspect ratio keeps its first-run value of true, since it was never changed.
    QCOMPARE(s.AspectRatio, true);
    F->Check("RadioButtonStretchGraphic");
    // A scaling change on page 7 is stored at once, without another Next.
    QCOMPARE(TRememberedSettings::Load().AspectRatio, false);
}

void TestWizardFlow::welcomeCaptionAndWindow() {
    F->Create();
    QCOMPARE(F->Widget<QLabel>("LabelWelcomeTitle")->text(),
             QStringLiteral("Welcome to the Pelmora 1.03"));
    QCOMPARE(F->Form->size(), QSize(608, 354));
    QCOMPARE(F->Form->windowTitle(), QStringLiteral("Pelmora"));
    QCOMPARE(F->Page(), 1);
    QVERIFY(F->Widget<QPushButton>("ButtonNext")->isVisible());
    QVERIFY(!F->Widget<QPushButton>("ButtonBack")->isVisible());
    QVERIFY(F->Widget<QLabel>("ImageWelcome")->isVisible());
    F->Next();
    QVERIFY(F->Widget<QWidget>("PaintBoxScreens")->isVisible());
    F->Check("RadioButtonImportWelcomeScreen");
    F->Next();
    // Help is shown on page 3, the gauge type page.
    QVERIFY(F->Widget<QPushButton>("ButtonHelp")->isVisible());
    // Pressing Help does not move the page.
    F->Click("ButtonHelp");
    QCOMPARE(F->Page(), 3);
}

// Rows cover Enter on pages, options and edit boxes, the keypad Enter, Enter on a focused Back,
// and Esc, which asks "Exit Software?" and gets No.
void TestWizardFlow::enterAndEscape_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>(
        "focus"); // the control that has the focus, "" for the page's own choice
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedPage");
    QTest::addColumn<bool>("asked"); // "Exit Software?" asked (and answered No)
    QTest::newRow("Enter on the welcome page") << 1 << "" << int(Qt::Key_Return) << 2 << false;
    QTest::newRow("Enter on an option")
        << 2 << "RadioButtonImportWelcomeScreen" << int(Qt::Key_Return) << 3 << false;
    // Page 3 is the gauge type page and Next from it leads to 5.
    QTest::newRow("keypad Enter") << 3 << "" << int(Qt::Key_Enter) << 5 << false;
    QTest::newRow("Enter in the picture's file name box")
        << 6 << "EditFilenameImport" << int(Qt::Key_Return) << 7 << false;
    QTest::newRow("Enter on a focused Back presses Back")
        << 5 << "ButtonBack" << int(Qt::Key_Return) << 3 << false;
    QTest::newRow("Esc asks before cancelling")
        << 5 << "RadioButtonWelcomeImport" << int(Qt::Key_Escape) << 5 << true;
    QTest::newRow("Esc in a file name box")
        << 6 << "EditFilenameImport" << int(Qt::Key_Escape) << 6 << true;
}

void TestWizardFlow::enterAndEscape() {
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, expectedPage);
    QFETCH(bool, asked);
    WritePicture(F->File("picture.png"), Qt::black);
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("picture.png"));
    WalkTo(page);
    if (!focus.isEmpty())
        F->Widget<QWidget>(focus)->setFocus();
    // With no focus given, the control the page itself focused takes the key.
    QWidget* target = F->Form->focusWidget();
    QVERIFY(target);
    // The No is used only by the Esc rows; in the others it stays queued and unused.
    F->Dialogs.Answers = {QMessageBox::No};
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(F->Page(), expectedPage);
    QCOMPARE(F->Dialogs.Messages.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(F->Dialogs.Messages[0].Text, QStringLiteral("Exit Software?"));
    // The form stays open in every row: Enter never closes it and Esc is answered No.
    QVERIFY(F->Form->isVisible());
}

void TestWizardFlow::enterOnAPageButtonPressesIt_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialogTitle");
    QTest::newRow("Browse on Import Graphic") << 6 << "ButtonBrowseImport"
                                              << "Import Graphic";
    QTest::newRow("Browse on Select Setup Filename") << 9 << "ButtonBrowseSave"
                                                     << "Select filename to save to";
}

// Enter on a focused page button opens its dialog and stays on the page.
void TestWizardFlow::enterOnAPageButtonPressesIt() {
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, dialogTitle);
    WritePicture(F->File("picture.png"), Qt::black);
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("picture.png"));
    // Saving is checked so the route passes page 9.
    F->Check("RadioButtonYesSave");
    WalkTo(page);
    auto* pageButton = F->Widget<QPushButton>(button);
    pageButton->setFocus();
    QCOMPARE(F->Form->focusWidget(), pageButton);
    QTest::keyClick(pageButton, Qt::Key_Return);
    QCOMPARE(F->Page(), page);
    // Exactly one dialog opened, with the button's title; with no name queued it returns
    // cancelled, so the page stays.
    QCOMPARE(F->Dialogs.FileDialogTitles, QStringList{dialogTitle});
}

void TestWizardFlow::defaultButtonFollowsThePage() {
    F->Create();
    auto* next = F->Widget<QPushButton>("ButtonNext");
    auto* finish = F->Widget<QPushButton>("ButtonFinish");
    QVERIFY(next->isDefault());
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeDisabled");
    F->Check("RadioButtonNoSave");
    F->Check("RadioButtonNoTransfer");
    // Disabled, no save and no transfer lead to the complete page, 14.
    WalkTo(14);
    QVERIFY(finish->isVisible() && finish->isDefault());
    // Enter on the last page is Finish: the wizard closes.
    QTest::keyClick(F->Form->focusWidget(), Qt::Key_Return);
    QVERIFY(!F->Form->isVisible());
}

void TestWizardFlow::termsLinkByKeyboard() {
    F->Create();
    TFormLicense license;
    F->Form->FormLicense = &license;
    // The window must be active for Tab keys to move the focus.
    F->Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(F->Form.get()));
    F->Form->KWizardWelcomeScreen->SetActivePage(F->Form->PageNumber(10));
    auto* view = F->Widget<QTextBrowser>("IpHtmlPanelMain");
    auto* accept = F->Widget<QRadioButton>("RadioButtonYesTransfer");
    // From the options, Shift+Tab walks back into the terms view...
    accept->setFocus();
    // Presses Shift+Tab at most ten times, going back from the options until the terms view has
    // the focus.
    for (int guard = 0; guard < 10 && QApplication::focusWidget() != view; ++guard)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), view);
    // ...and Tab from the start of the view reaches its link.
    view->moveCursor(QTextCursor::Start);
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    QVERIFY(view->textCursor().hasSelection());
    QVERIFY(view->textCursor().charFormat().isAnchor());
    bool shown = false;
    // Tied to the license dialog, the timer runs inside its modal loop, notes that it is shown and
    // accepts it.
    QTimer::singleShot(0, &license, [&] {
        shown = license.isVisible();
        license.accept();
    });
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(shown);
    QCOMPARE(F->Page(), 10); // Enter on the link is not Next
}

void TestWizardFlow::previewRebuiltOnSwitchAndGaugeChange() {
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButton730961");
    WalkTo(3);
    // Records the LCD height of each preview the side panel paints.
    auto* box = F->Widget<TPaintBox>("PaintBoxScreens");
    // Keeps the original paint handler and calls it first, so the panel is still painted as
    // before.
    const auto paint = box->OnPaint;
    QList<int> painted;
    box->OnPaint = [&](QPainter& canvas) {
        paint(canvas);
        const QImage shown = F->Form->ComposeScreens();
        int height = 0;
        // Counts the pixels down column 93 from row 33 until the first white one, or the image's
        // bottom; that count is the LCD height recorded.
        while (33 + height < shown.height() &&
               shown.pixel(29 + 64, 33 + height) != qRgb(255, 255, 255))
            ++height;
        painted.append(height);
    };
    // Runs the pending paints so that the clear below drops them, and only paints caused by the
    // switch are counted.
    QCoreApplication::processEvents();
    painted.clear();
    F->Check("RadioButton807");
    // QTRY retries until a repaint happens; value() returns 0 on an empty list instead of failing.
    QTRY_COMPARE(painted.value(painted.size() - 1), 128);
    painted.clear();
    F->Next();
    QCOMPARE(F->Page(), 5);
    QTRY_COMPARE(painted.value(painted.size() - 1), 128);
    // Back to page 3, where the gauge options are.
    F->Back();
    painted.clear();
    F->Check("RadioButton730961");
    QTRY_COMPARE(painted.value(painted.size() - 1), 64);
}

// The button on the error page leads to the gauge type page (3) on a new setup and to the open
// page (4) on an existing one; Next then walks on to the port page, 11.
void TestWizardFlow::errorPageLeadsBackToTheGaugeType_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<TRoute>("route"); // from the error page's button up to the port page
    QTest::newRow("new setup") << false << "Change gauge type" << TRoute{3, 5, 8, 10, 11};
    QTest::newRow("existing setup") << true << "Choose another setup" << TRoute{4, 10, 11};
}

void TestWizardFlow::errorPageLeadsBackToTheGaugeType() {
    QFETCH(bool, existing);
    QFETCH(QString, caption);
    QFETCH(TRoute, route);
    WriteSetup(F->File("old.gsu"), true, 0);
    F->Create();
    F->Widget<QLineEdit>("EditFilenameOpen")->setText(F->File("old.gsu"));
    F->Check(existing ? "RadioButtonSelectWelcomeScreen" : "RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeDisabled");
    F->Check("RadioButtonNoSave");
    // Transfer accepted, so the route reaches port page 11 before the jump to 13.
    F->Check("RadioButtonYesTransfer");
    WalkTo(11);
    // As a failed transfer leaves it.
    F->Form->KWizardWelcomeScreen->SetActivePage(F->Form->PageNumber(13));
    QCOMPARE(F->Page(), 13);
    auto* change = F->Widget<QPushButton>("ButtonChangeGaugeType");
    QVERIFY(change->isVisible());
    QCOMPARE(change->text(), caption);
    F->Click("ButtonChangeGaugeType");
    TRoute seen{F->Page()};
    // Stops on the port page; eight entries cap a route that never reaches it.
    while (seen.size() < 8 && F->Page() != 11) {
        F->Next();
        seen.append(F->Page());
    }
    QCOMPARE(seen, route);
    QVERIFY(F->Dialogs.Messages.isEmpty());
    // Back from where the change led walks home as usual.
    F->Form->KWizardWelcomeScreen->SetActivePage(F->Form->PageNumber(route.first()));
    F->Back();
    // Back from page 3 or 4 leads to page 2, as in the normal route.
    QCOMPARE(F->Page(), 2);
}

void TestWizardFlow::licenseOpensOnOk() {
    TFormLicense license;
    auto* ok = license.findChild<QPushButton*>("ButtonOK");
    auto* text = license.findChild<QPlainTextEdit*>("MemoLicense");
    QVERIFY(ok && text);
    // Two openings show that each opening puts the focus on OK again.
    for (int opening = 0; opening < 2; ++opening) {
        QWidget* focused = nullptr;
        // The timer fires inside exec: it records the focus first, then focuses the text box and
        // presses Return on OK, which accepts the dialog.
        QTimer::singleShot(0, &license, [&] {
            focused = license.focusWidget();
            text->setFocus(); // left on the text box...
            QTest::keyClick(ok, Qt::Key_Return);
        });
        QCOMPARE(license.exec(), int(QDialog::Accepted));
        QCOMPARE(focused, ok); // ...the next opening starts on OK again
    }
}

void TestWizardFlow::gaugeTypeHelp_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("click") << false;
    QTest::newRow("Enter on the focused Help") << true;
}

// Help on the gauge-type page explains how to tell the types apart.
void TestWizardFlow::gaugeTypeHelp() {
    QFETCH(bool, byEnter);
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    WalkTo(3);
    auto* help = F->Widget<QPushButton>("ButtonHelp");
    QVERIFY(help->isVisible());
    if (byEnter) {
        // Gives Help the focus before pressing Return on it.
        F->Form->KWizardWelcomeScreen->ShowFocus(help);
        QTest::keyClick(help, Qt::Key_Return);
    } else {
        F->Click("ButtonHelp");
    }
    QCOMPARE(F->Page(), 3);
    QCOMPARE(F->Dialogs.Messages.size(), 1);
    const auto& shown = F->Dialogs.Messages.first();
    QCOMPARE(shown.MessageKind, TDialogs::Kind::Information);
    QCOMPARE(shown.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The help names the label, the model numbers and both screen sizes.
    for (const char* needle : {"label", "730, 582, 961 or 807", "128x64", "128x128"})
        QVERIFY2(shown.Text.contains(QLatin1String(needle)), needle);
    // Nothing else has a Help button, so nothing else has help to give.
    F->Next();
    QVERIFY(!help->isVisible());
}

void TestWizardFlow::gaugeTypeHelpClosesByEsc() {
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    WalkTo(3);
    TDialogs::SetCurrent(nullptr); // the real message box
    // The scope guard puts the fixture's dialogs back even when a check returns early.
    const auto restore = qScopeGuard([this] { TDialogs::SetCurrent(&F->Dialogs); });
    QString text;
    bool closedByEsc = false;
    // The zero timer runs inside the message box's modal loop, reads its text and presses Esc on
    // it.
    QTimer::singleShot(0, F->Form.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box open there is nothing to check, and closedByEsc stays false.
        if (!box)
            return;
        text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
        // Esc must close the box by itself.
        closedByEsc = !box->isVisible();
    });
    QTimer::singleShot(5000, F->Form.get(), [] {
        if (auto* modal = QApplication::activeModalWidget())
            modal->close(); // a box that ignores Esc must not hang the test
    });
    F->Click("ButtonHelp");
    QVERIFY(closedByEsc);
    QCOMPARE(text, TFormPelmora::GaugeTypeHelp());
    QCOMPARE(F->Page(), 3);
}

void TestWizardFlow::completePageWhenDeclined() {
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeDisabled");
    F->Check("RadioButtonNoSave");
    F->Check("RadioButtonNoTransfer");
    WalkTo(14);
    // Declining everything gives the outcome where nothing was transferred.
    QCOMPARE(F->Form->Outcome(), TFormPelmora::TOutcome::NothingTransferred);
    QCOMPARE(F->Widget<QLabel>("LabelComplete")->text(),
             QStringLiteral("The wizard is complete.\n\nNothing was transferred to the gauge.\n\n"
                            "Click Finish to exit the software."));
    // Finish has the focus, drawn, on arrival.
    QCOMPARE(F->Form->focusWidget(), F->Widget<QPushButton>("ButtonFinish"));
    // The keyboard focus attribute makes the focus on Finish visible on arrival.
    QVERIFY(F->Form->testAttribute(Qt::WA_KeyboardFocusChange));
}

void TestWizardFlow::focusAfterBrowse_data() {
    QTest::addColumn<QStringList>("chosen"); // the dialog's answer; none: cancelled
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("pageAfterEnter");
    QTest::newRow("file chosen: Enter is Next") << QStringList{"picture.png"} << "ButtonNext" << 7;
    // A cancelled dialog leaves no name, so the focus goes back to Browse and Enter opens it
    // again.
    QTest::newRow("cancelled: Enter is Browse again") << QStringList{} << "ButtonBrowseImport" << 6;
}

// Back from the file dialog the focus is shown, on what Enter presses.
void TestWizardFlow::focusAfterBrowse() {
    QFETCH(QStringList, chosen);
    QFETCH(QString, focus);
    QFETCH(int, pageAfterEnter);
    WritePicture(F->File("picture.png"), Qt::black);
    F->Create();
    F->Check("RadioButtonImportWelcomeScreen");
    F->Check("RadioButtonWelcomeImport");
    F->Widget<QLineEdit>("EditFilenameImport")->setText(F->File("picture.png"));
    WalkTo(6);
    F->Form->setAttribute(Qt::WA_KeyboardFocusChange, false); // as after mouse use
    for (const QString& name : chosen)
        F->Dialogs.FileNames.append(F->File(name));
    auto* browse = F->Widget<QPushButton>("ButtonBrowseImport");
    // Mouse focus, as if Browse had been clicked.
    browse->setFocus(Qt::MouseFocusReason);
    browse->click();
    // After a chosen file the focus goes to Next; after a cancel it stays on Browse.
    QCOMPARE(F->Form->focusWidget(), F->Widget<QPushButton>(focus));
    QVERIFY(F->Form->testAttribute(Qt::WA_KeyboardFocusChange));
    // The focused button is also the default one.
    QVERIFY(F->Widget<QPushButton>(focus)->isDefault());
    QCOMPARE(F->Widget<QPushButton>("ButtonNext")->isDefault(), focus == "ButtonNext");
    QTest::keyClick(F->Form->focusWidget(), Qt::Key_Return);
    QCOMPARE(F->Page(), pageAfterEnter);
    // A second dialog opens only when Enter pressed Browse again, in the cancelled row.
    QCOMPARE(F->Dialogs.FileDialogTitles.size(), pageAfterEnter == 6 ? 2 : 1);
}

// Tab onto Back moves the default frame from Next to Back, and the two
// buttons keep a gap, so the frame shows which of them Enter presses.
void TestWizardFlow::focusedBackTakesTheDefaultFrame() {
    F->Create();
    F->Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(F->Form.get()));
    F->Check("RadioButtonImportWelcomeScreen");
    WalkTo(3);
    auto* back = F->Widget<QPushButton>("ButtonBack");
    auto* next = F->Widget<QPushButton>("ButtonNext");
    // A gap of more than two pixels between the buttons keeps the default frames of Back and Next
    // apart.
    QVERIFY(back->geometry().right() + 2 < next->geometry().left());
    QVERIFY(next->isDefault());
    // Image of Next drawn as the default, to compare with after the frame moves.
    const QImage nextAsDefault = next->grab().toImage();
    // Presses Tab at most ten times, until Back has the focus.
    for (int guard = 0; guard < 10 && QApplication::focusWidget() != back; ++guard)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), back);
    QVERIFY(back->isDefault());
    QVERIFY(!next->isDefault());
    // Next looks different once it is no longer the default.
    QVERIFY(next->grab().toImage() != nextAsDefault);
    QTest::keyClick(back, Qt::Key_Return);
    // Return on the focused Back goes back to page 2.
    QCOMPARE(F->Page(), 2);
    // On the page's option again, Next takes the frame back.
    QVERIFY(F->Form->focusWidget() != back);
    QVERIFY(next->isDefault());
    QVERIFY(!back->isDefault());
}

// Creates the application object and runs every test slot in declaration order.
QTEST_MAIN(TestWizardFlow)
#include "tst_wizardflow.moc"
