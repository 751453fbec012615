// Tessolin's main window: layout, commands, history, import, save, closing.
#include "DesignBitmap.h"
#include "DesignerTestKit.h"
#include "LcdPreview.h"
#include "ScreenTestKit.h"
#include "TOpenPictureDialog.h"
#include "UnitFormAbout.h"
#include "UnitFormScaling.h"
#include "UnitFormText.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// Returns the whole file, or an empty array when the file cannot be opened, so a missing file
// compares equal only to empty expected bytes.
QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper only, so a file that cannot be created marks the test failed
// while the caller goes on running.
void WriteAll(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Each private slot is one test. A slot ending in _data fills a table, and QtTest runs the slot of
// the same name once per row. Every test builds its own TMainFixture, so no design, history or
// queued dialog answer carries from one test to the next.
class TestFormMain : public QObject {
    Q_OBJECT
  private slots:
    void Window();
    void Actions_data();
    void Actions();
    void CommandLineSize();
    void RefusedCommandLineSize();
    void EachPressIsOneUndoStep();
    void PressOutsideThePictureStillSnapshots();
    void SixtyFourUndosThenDisabled();
    void UndoRedoRestoreA128x128Design();
    void SaveKeepsTheHistory();
    void SaveNames_data();
    void SaveNames();
    void FailedSaveKeepsTheDesignUnsaved_data();
    void FailedSaveKeepsTheDesignUnsaved();
    void ClearAsksFirst();
    void ClearThenUndo();
    void CloseQuery_data();
    void CloseQuery();
    void ImportCancelled_data();
    void ImportCancelled();
    void ImportRefusedFile_data();
    void ImportRefusedFile();
    void ImportReplacesTheDesign_data();
    void ImportReplacesTheDesign();
    void MousePosition_data();
    void MousePosition();
    void PositionGivesWayToThePlacingHint();
    void DialogsOpenOnTheirFirstControl_data();
    void DialogsOpenOnTheirFirstControl();
};

// Checks the window as it opens: a title holding the "[*]" placeholder, which Qt shows only while
// isWindowModified is true, the default size, the toolbar, the layout, two empty status panels and
// the full menu tree.
void TestFormMain::Window() {
    TMainFixture f;
    QCOMPARE(f.Form.windowTitle(), QStringLiteral("Untitled[*] \u2014 Tessolin"));
    QVERIFY(!f.Form.isWindowModified());
    QCOMPARE(f.Form.size(), QSize(640, 400));
    QCOMPARE(f.Form.ToolBarMain->iconSize(), QSize(32, 32));
    QCOMPARE(f.Form.ToolBarMain->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    const QList<QAction*> buttons = f.Form.ToolBarMain->actions();
    QCOMPARE(buttons.size(), 5);
    QCOMPARE(buttons[0], f.Form.ActionImportGraphic);
    QCOMPARE(buttons[1], f.Form.ActionSaveDesign);
    // Entry 2 is the separator between the file commands and the drawing commands.
    QVERIFY(buttons[2]->isSeparator());
    QCOMPARE(buttons[3], f.Form.ActionClear);
    QCOMPARE(buttons[4], f.Form.ActionText);
    auto* importButton =
        qobject_cast<QToolButton*>(f.Form.ToolBarMain->widgetForAction(f.Form.ActionImportGraphic));
    QVERIFY(importButton);
    QCOMPARE(importButton->minimumSize(), QSize(90, 52));
    // The button must be at least as wide as it asks to be, otherwise the text under the icon
    // would be clipped.
    QVERIFY(importButton->width() >= importButton->sizeHint().width()); // caption not cut
    QCOMPARE(importButton->text(), QStringLiteral("Import Graphic"));
    QVERIFY(f.Form.centralWidget()->isAncestorOf(f.Form.ScrollBox()));
    // The scroll area holds the editor's parent widget, not the editor itself.
    QCOMPARE(f.Form.ScrollBox()->widget(), f.Editor()->parentWidget());
    // The gauge preview stands beside the editor at the design's own size.
    QVERIFY(f.Form.Preview()->isVisible());
    QCOMPARE(f.Form.Preview()->size(), QSize(128, 64));
    // Maps both widgets into form coordinates so that the preview's left edge is compared with the
    // scroll area's right edge.
    QVERIFY(f.Form.Preview()->mapTo(&f.Form, QPoint(0, 0)).x() >=
            f.Form.ScrollBox()->mapTo(&f.Form, QPoint(f.Form.ScrollBox()->width(), 0)).x());
    QVERIFY(f.Editor()->isVisible());
    // Masking with TabFocus accepts both TabFocus and StrongFocus, so the editor can be reached
    // with the Tab key.
    QCOMPARE(f.Editor()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    QCOMPARE(f.Form.StatusPanelText(0), QString());
    QCOMPARE(f.Form.StatusPanelText(1), QString());
    // FindDirectChildrenOnly counts only the panel labels, not labels nested deeper inside the
    // status bar.
    QList<QLabel*> panels =
        f.Form.statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(panels.size(), 2);
    // Only the first panel has a fixed width; the second takes whatever room is left.
    QCOMPARE(panels[0]->width(), 100);
    QStringList menus;
    // Builds one string per menu, made of its title, ": ", then its items joined by "|", with each
    // separator written as "-". For example, the Help menu becomes "&Help: About".
    for (QAction* menu : f.Form.menuBar()->actions()) {
        QStringList items;
        for (QAction* item : menu->menu()->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        menus << menu->text() + QStringLiteral(": ") + items.join(QLatin1Char('|'));
    }
    QCOMPARE(
        menus,
        (QStringList{
            "&File: Open Design...|Recent Designs|Import Graphic...|Save|Save As...|-|Clear|-|Exit",
            "&Edit: Undo|Redo|-|Cut|Copy|Paste|Delete|Select All|-|Invert|Flip Horizontal|Flip "
            "Vertical|-|Shift Left|Shift Right|Shift Up|Shift Down",
            "&View: Zoom In|Zoom Out|Fit to Window|-|Show Grid|Gauge Preview",
            "&Tools: Pencil|Line|Rectangle|Ellipse|Fill|Select|Text", "&Help: About"}));
    // A fresh design has no history yet, so both commands start disabled.
    QVERIFY(!f.Form.ActionUndo->isEnabled());
    QVERIFY(!f.Form.ActionRedo->isEnabled());
}

// One row per action, keyed by its caption. An empty hint means the tooltip is not checked. A true
// icon column means the action must carry an icon whose first available size is 32 x 32.
void TestFormMain::Actions_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("icon");
    QTest::newRow("Exit") << "Exit" << QKeySequence() << "" << false;
    QTest::newRow("Clear") << "Clear" << QKeySequence(Qt::CTRL | Qt::Key_Delete)
                           << "Clear design area" << true;
    QTest::newRow("About") << "About" << QKeySequence() << "" << false;
    QTest::newRow("Import")
        << "Import Graphic..." << QKeySequence(Qt::CTRL | Qt::Key_O)
        << "Import a picture (BMP, PNG, JPEG, SVG, ICO or a Windows metafile), scaled to the "
           "design"
        << true;
    QTest::newRow("Save") << "Save" << QKeySequence(Qt::CTRL | Qt::Key_S)
                          << "Save the design to its file" << true;
    QTest::newRow("Save As") << "Save As..." << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                             << "Save the design to a new BMP or PNG file" << false;
    QTest::newRow("Cut") << "Cut" << QKeySequence(Qt::CTRL | Qt::Key_X)
                         << "Move the selection to the clipboard" << false;
    QTest::newRow("Copy") << "Copy" << QKeySequence(Qt::CTRL | Qt::Key_C)
                          << "Copy the selection, or the whole design, to the clipboard" << false;
    QTest::newRow("Paste") << "Paste" << QKeySequence(Qt::CTRL | Qt::Key_V)
                           << "Paste a picture from the clipboard as a selection to move into place"
                           << false;
    QTest::newRow("Select All") << "Select All" << QKeySequence(Qt::CTRL | Qt::Key_A)
                                << "Select the whole design" << false;
    QTest::newRow("Show Grid") << "Show Grid" << QKeySequence(Qt::CTRL | Qt::Key_G)
                               << "Show the grid between the pixels where they are large enough"
                               << false;
    QTest::newRow("Undo") << "Undo" << QKeySequence(Qt::CTRL | Qt::Key_Z) << "" << false;
    QTest::newRow("Redo") << "Redo" << QKeySequence(Qt::CTRL | Qt::Key_Y) << "" << false;
    QTest::newRow("Text") << "Text" << QKeySequence(Qt::Key_T)
                          << "Text: type text, then place it with a click or Space (T)" << true;
    QTest::newRow("Escape") << "Escape" << QKeySequence(Qt::Key_Escape) << "" << false;
    QTest::newRow("Open Design") << "Open Design..."
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)
                                 << "Open a saved design of this size to go on with it" << false;
    QTest::newRow("Invert") << "Invert" << QKeySequence(Qt::CTRL | Qt::Key_I)
                            << "Turn every pixel over" << false;
    QTest::newRow("Flip Horizontal")
        << "Flip Horizontal" << QKeySequence() << "Mirror the design left to right" << false;
    QTest::newRow("Flip Vertical")
        << "Flip Vertical" << QKeySequence() << "Mirror the design top to bottom" << false;
    QTest::newRow("Shift Left") << "Shift Left" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)
                                << "Move the design one pixel left" << false;
    QTest::newRow("Shift Right") << "Shift Right"
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)
                                 << "Move the design one pixel right" << false;
    QTest::newRow("Shift Up") << "Shift Up" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)
                              << "Move the design one pixel up" << false;
    QTest::newRow("Shift Down") << "Shift Down" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)
                                << "Move the design one pixel down" << false;
    QTest::newRow("Zoom In") << "Zoom In" << QKeySequence(Qt::CTRL | Qt::Key_Plus) << "" << false;
    QTest::newRow("Zoom Out") << "Zoom Out" << QKeySequence(Qt::CTRL | Qt::Key_Minus) << ""
                              << false;
    QTest::newRow("Fit to Window")
        << "Fit to Window" << QKeySequence(Qt::CTRL | Qt::Key_0) << "" << false;
    QTest::newRow("Pencil") << "Pencil" << QKeySequence(Qt::Key_P)
                            << "Pencil: a press toggles a pixel, dragging draws its new value (P)"
                            << true;
    QTest::newRow("Line") << "Line" << QKeySequence(Qt::Key_L)
                          << "Line: drag from end to end; right button erases (L)" << true;
    QTest::newRow("Rectangle")
        << "Rectangle" << QKeySequence(Qt::Key_R)
        << "Rectangle: drag corner to corner, with Shift filled; right button erases (R)" << true;
    QTest::newRow("Ellipse")
        << "Ellipse" << QKeySequence(Qt::Key_E)
        << "Ellipse: drag across its box, with Shift filled; right button erases (E)" << true;
    QTest::newRow("Fill") << "Fill" << QKeySequence(Qt::Key_F)
                          << "Fill: fills the area under the click; right button erases (F)"
                          << true;
    QTest::newRow("Select")
        << "Select" << QKeySequence(Qt::Key_S)
        << "Select: drag a rectangle, then drag it or use the arrow keys to move it (S)" << true;
}

// Finds the action whose text equals the row's caption among the listed actions; if two captions
// matched, the later one would win.
void TestFormMain::Actions() {
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, hint);
    QFETCH(bool, icon);
    TMainFixture f;
    QAction* action = nullptr;
    for (QAction* candidate :
         {f.Form.ActionExit,          f.Form.ActionClear,      f.Form.ActionAbout,
          f.Form.ActionImportGraphic, f.Form.ActionSaveDesign, f.Form.ActionUndo,
          f.Form.ActionRedo,          f.Form.ActionText,       f.Form.ActionEscape,
          f.Form.ActionOpenDesign,    f.Form.ActionInvert,     f.Form.ActionFlipHorizontal,
          f.Form.ActionFlipVertical,  f.Form.ActionShiftLeft,  f.Form.ActionShiftRight,
          f.Form.ActionShiftUp,       f.Form.ActionShiftDown,  f.Form.ActionZoomIn,
          f.Form.ActionZoomOut,       f.Form.ActionZoomFit,    f.Form.ActionPencil,
          f.Form.ActionLine,          f.Form.ActionRectangle,  f.Form.ActionEllipse,
          f.Form.ActionFill,          f.Form.ActionSelect,     f.Form.ActionSaveAs,
          f.Form.ActionCut,           f.Form.ActionCopy,       f.Form.ActionPaste,
          f.Form.ActionSelectAll,     f.Form.ActionShowGrid})
        if (candidate->text() == caption)
            action = candidate;
    // Fails when the caption belongs to none of the listed actions.
    QVERIFY(action);
    QCOMPARE(action->shortcut(), shortcut);
    if (!hint.isEmpty())
        QCOMPARE(action->toolTip(), hint);
    // An action without an icon must really have a null icon, not merely one that was left
    // unchecked.
    QCOMPARE(!action->icon().isNull(), icon);
    if (icon)
        QCOMPARE(action->icon().availableSizes().value(0), QSize(32, 32));
}

// The width "200" is taken. The unreadable height "x" falls back to 64 without any message, and
// the new design starts with every pixel off.
void TestFormMain::CommandLineSize() {
    TMainFixture f({"200", "x"});
    QCOMPARE(f.Form.Screen().Width(), 200);
    QCOMPARE(f.Form.Screen().Height(), 64);
    QVERIFY(f.Dialogs.Messages.isEmpty());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 200; ++x)
            QVERIFY(!f.Form.Screen().GetPixel(x, y));
}

// A zero width refuses the whole size: both dimensions fall back to 128 x 64, and one warning
// quotes the size that was given.
void TestFormMain::RefusedCommandLineSize() {
    TMainFixture f({"0", "64"});
    QCOMPARE(f.Form.Screen().Width(), 128);
    QCOMPARE(f.Form.Screen().Height(), 64);
    QCOMPARE(f.Dialogs.Messages.size(), 1);
    QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Warning);
    QVERIFY(f.Dialogs.Messages[0].Text.contains(QStringLiteral("0 x 64")));
}

// A press, two drags and the release make up one stroke, so there is a single undo step. Undo
// clears all three pixels of that stroke.
void TestFormMain::EachPressIsOneUndoStep() {
    TMainFixture f;
    SendMouse(f.Editor(), QEvent::MouseButtonPress, Qt::LeftButton, f.Centre(1, 1));
    SendMouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(2, 1));
    SendMouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(3, 1));
    SendMouse(f.Editor(), QEvent::MouseButtonRelease, Qt::LeftButton, f.Centre(3, 1));
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QCOMPARE(f.Form.StatusPanelText(0), QStringLiteral("Modified"));
    QVERIFY(f.Form.ActionUndo->isEnabled());
    f.Form.ActionUndo->trigger();
    for (int x = 1; x <= 3; ++x)
        QVERIFY(!f.Form.Screen().GetPixel(x, 1));
    QVERIFY(f.Form.ActionRedo->isEnabled());
    // A new edit after an undo drops everything that could have been redone.
    f.Click(f.Centre(5, 5), Qt::RightButton);
    QVERIFY(!f.Form.ActionRedo->isEnabled());
    QCOMPARE(f.Form.History().RedoCount(), 0);
}

// After the undo, the history has no undo steps and one redo step. A press below the drawn
// picture, though still on the editor widget, records a step anyway and clears the redo.
void TestFormMain::PressOutsideThePictureStillSnapshots() {
    TMainFixture f;
    f.Click(f.Centre(0, 0));
    f.Form.ActionUndo->trigger();
    QVERIFY(f.Form.ActionRedo->isEnabled());
    // Two pixels below the bottom of the drawn picture.
    const QPoint belowPicture(5, f.Editor()->DrawHeight() + 2);
    QVERIFY(f.Editor()->rect().contains(belowPicture));
    f.Click(belowPicture);
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(!f.Form.ActionRedo->isEnabled());
}

// The history keeps at most 64 steps. Each of 65 clicks on row 0 records one step, and the oldest
// step is dropped. The window is activated so that key clicks reach the action shortcuts.
void TestFormMain::SixtyFourUndosThenDisabled() {
    TMainFixture f;
    f.Form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Form));
    for (int k = 0; k < 65; ++k)
        f.Click(f.Centre(k, 0));
    QCOMPARE(f.Form.History().UndoCount(), 64);
    for (int k = 0; k < 64; ++k)
        QTest::keyClick(&f.Form, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!f.Form.ActionUndo->isEnabled());
    QCOMPARE(f.Form.History().RedoCount(), 64);
    // After 64 undos the first click's pixel is still on, while the second click's pixel is back
    // off.
    QVERIFY(f.Form.Screen().GetPixel(0, 0)); // the first press can no longer be undone
    QVERIFY(!f.Form.Screen().GetPixel(1, 0));
    // One undo past the limit does nothing, so the redo count stays at 64.
    QTest::keyClick(&f.Form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Form.History().RedoCount(), 64);
    // Redo brings back the second click, which was the oldest step still kept.
    QTest::keyClick(&f.Form, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(f.Form.Screen().GetPixel(1, 0));
}

// AddUndo records the design as it is at the call. Undo returns to that recorded state and keeps
// the later state for redo. copy() makes deep copies, so the reference images do not change when
// the design is drawn on again.
void TestFormMain::UndoRedoRestoreA128x128Design() {
    TMainFixture f({"128", "128"});
    // The two Scribble calls use different seed arguments, so there are two designs to tell apart.
    Scribble(f.Form.Screen(), 21);
    const QImage first = f.Form.Screen().Bitmap().copy();
    f.Form.AddUndo();
    Scribble(f.Form.Screen(), 22);
    const QImage second = f.Form.Screen().Bitmap().copy();
    f.Form.ActionUndo->trigger();
    QCOMPARE(f.Form.Screen().Bitmap(), first);
    f.Form.ActionRedo->trigger();
    QCOMPARE(f.Form.Screen().Bitmap(), second);
}

// Saving keeps Undo and Redo; stepping away from the saved design brings
// the unsaved mark back, stepping back to it takes it away.
void TestFormMain::SaveKeepsTheHistory() {
    QTemporaryDir folder;
    TMainFixture f;
    f.Click(f.Centre(3, 3));
    f.Click(f.Centre(4, 4));
    // The design now has (3,3) on and (4,4) off, with one step to undo and one to redo.
    f.Form.ActionUndo->trigger();
    QVERIFY(f.Form.ActionUndo->isEnabled() && f.Form.ActionRedo->isEnabled());
    const QString fileName = folder.filePath(QStringLiteral("design.bmp"));
    // Queues the name that the fake file dialog returns for the next Save.
    f.Dialogs.FileNames << fileName;
    f.Form.ActionSaveDesign->trigger();
    QCOMPARE(f.Dialogs.FileDialogTitles, QStringList{"Save Design"});
    QVERIFY(f.Form.ActionUndo->isEnabled());
    QVERIFY(f.Form.ActionRedo->isEnabled());
    QVERIFY(!f.Form.Screen().Modified);
    QCOMPARE(f.Form.StatusPanelText(0), QString());
    // The bytes on disk must match the encoder's output for the design as it is now.
    QCOMPARE(ReadAll(fileName), EncodeDesignBmp(f.Form.Screen()));
    QVERIFY(f.Dialogs.Messages.isEmpty());
    // Stepping back from the saved state makes the design unsaved again and sets the window's
    // modified mark.
    f.Form.ActionUndo->trigger();
    QVERIFY(!f.Form.Screen().GetPixel(3, 3));
    QVERIFY(f.Form.Screen().Modified);
    QVERIFY(f.Form.isWindowModified());
    // Redo returns exactly to the saved state, which clears Modified.
    f.Form.ActionRedo->trigger();
    QVERIFY(f.Form.Screen().GetPixel(3, 3));
    QVERIFY(!f.Form.Screen().Modified);
    // A step past the saved state marks the design unsaved once more.
    f.Form.ActionRedo->trigger();
    QVERIFY(f.Form.Screen().GetPixel(4, 4));
    QVERIFY(f.Form.Screen().Modified);
}

// Only a name with no extension gets ".bmp" added. A "png" extension in any case gives a PNG file.
// Any other extension is kept as typed, and the file still holds a bitmap.
void TestFormMain::SaveNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension gets bmp") << "design"
                                           << "design.bmp";
    QTest::newRow("bmp kept") << "design.bmp"
                              << "design.bmp";
    QTest::newRow("png is a PNG") << "design.png"
                                  << "design.png";
    QTest::newRow("PNG in capitals") << "DESIGN.PNG"
                                     << "DESIGN.PNG";
    QTest::newRow("other extension, still a bitmap") << "design.dsn"
                                                     << "design.dsn";
}

void TestFormMain::SaveNames() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir folder;
    // A file already stands under the final name; the save overwrites it, and no message appears.
    WriteAll(folder.filePath(written), "old contents"); // replaced without a question
    TMainFixture f;
    f.Click(f.Centre(0, 0));
    f.Dialogs.FileNames << folder.filePath(typed);
    // Returns true only when the file was written.
    QVERIFY(f.Form.ActionSaveDesignExecute());
    QVERIFY(f.Dialogs.Messages.isEmpty());
    const QByteArray bytes = ReadAll(folder.filePath(written));
    // Every name that does not end in "png" must hold the exact bitmap encoding.
    if (!written.endsWith(QLatin1String("png"), Qt::CaseInsensitive)) {
        QCOMPARE(bytes, EncodeDesignBmp(f.Form.Screen()));
        return;
    }
    // Checks that the bytes begin with the PNG signature before decoding them as PNG.
    QVERIFY(bytes.startsWith("\x89PNG"));
    const QImage picture = QImage::fromData(bytes, "png");
    QCOMPARE(picture.size(), QSize(128, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            QCOMPARE(qGray(picture.pixel(x, y)) < 128, f.Form.Screen().GetPixel(x, y));
}

// Two ways for the write to fail: the parent folder does not exist, or the name is that of an
// existing folder.
void TestFormMain::FailedSaveKeepsTheDesignUnsaved_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "missing/design.bmp";
    QTest::newRow("name of a folder") << "folder.bmp";
}

void TestFormMain::FailedSaveKeepsTheDesignUnsaved() {
    QFETCH(QString, target);
    QTemporaryDir folder;
    // The folder is created in every row, so "folder.bmp" exists in both cases.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.bmp")));
    TMainFixture f;
    f.Click(f.Centre(0, 0));
    f.Dialogs.FileNames << folder.filePath(target);
    QVERIFY(!f.Form.ActionSaveDesignExecute());
    QCOMPARE(f.Dialogs.Messages.size(), 1);
    QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Error);
    // The error message names the full path that could not be written.
    QVERIFY(f.Dialogs.Messages[0].Text.contains(folder.filePath(target)));
    QVERIFY(f.Form.Screen().Modified);
    QCOMPARE(f.Form.StatusPanelText(0), QStringLiteral("Modified"));
    QCOMPARE(f.Form.History().UndoCount(), 1);
    // The failed save leaves the existing folder in place.
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("folder.bmp"))).isDir());
    // From the close question the window stays open.
    f.Dialogs.Answers << QMessageBox::Save;
    f.Dialogs.FileNames << folder.filePath(target);
    QVERIFY(!f.Form.close());
    QVERIFY(f.Form.isVisible());
}

// Clear first asks a Yes/No question. Answering No leaves the pixel, the single history step and
// the unsaved state untouched.
void TestFormMain::ClearAsksFirst() {
    TMainFixture f;
    f.Click(f.Centre(2, 2));
    f.Dialogs.Answers << QMessageBox::No;
    f.Form.ActionClear->trigger();
    QCOMPARE(f.Dialogs.Messages.size(), 1);
    QCOMPARE(f.Dialogs.Messages[0].Text,
             QStringLiteral("Are you sure you wish to clear the design?"));
    QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Confirmation);
    QCOMPARE(f.Dialogs.Messages[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(f.Form.Screen().GetPixel(2, 2));
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(f.Form.Screen().Modified);
}

// Clear leaves nothing to save; Undo brings the unsaved design back, and
// with it its unsaved state, so closing still asks.
void TestFormMain::ClearThenUndo() {
    TMainFixture f;
    f.Click(f.Centre(2, 2));
    f.Dialogs.Answers << QMessageBox::Yes;
    f.Form.ActionClear->trigger();
    QVERIFY(!f.Form.Screen().GetPixel(2, 2));
    // Clearing resets Modified and empties the first status panel.
    QVERIFY(!f.Form.Screen().Modified);
    QCOMPARE(f.Form.StatusPanelText(0), QString());
    f.Form.ActionUndo->trigger();
    QVERIFY(f.Form.Screen().GetPixel(2, 2));
    QCOMPARE(f.Form.StatusPanelText(0), QStringLiteral("Modified"));
    // Redoing the clear brings back its saved state, not a modified one.
    f.Form.ActionRedo->trigger();
    QVERIFY(!f.Form.Screen().Modified);
}

// A NoButton answer means no answer is queued, because no question is expected. saveChosen says
// whether the file dialog is given a name. With Save chosen but no name given, the save is
// cancelled and the window stays open.
void TestFormMain::CloseQuery_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<bool>("closes");
    QTest::newRow("nothing to save asks nothing")
        << false << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("Save and saved") << true << int(QMessageBox::Save) << true << true;
    QTest::newRow("Save, save dialog cancelled")
        << true << int(QMessageBox::Save) << false << false;
    QTest::newRow("Discard closes unsaved") << true << int(QMessageBox::Discard) << false << true;
    QTest::newRow("Cancel stays") << true << int(QMessageBox::Cancel) << false << false;
}

void TestFormMain::CloseQuery() {
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, closes);
    QTemporaryDir folder;
    TMainFixture f;
    if (modified)
        f.Click(f.Centre(1, 1));
    // Answers are queued only for rows that expect the question.
    if (answer != QMessageBox::NoButton)
        f.Dialogs.Answers << QMessageBox::StandardButton(answer);
    if (saveChosen)
        f.Dialogs.FileNames << folder.filePath(QStringLiteral("d.bmp"));
    QCOMPARE(f.Form.close(), closes);
    // The close question is asked exactly once, and only when there are unsaved changes.
    QCOMPARE(f.Dialogs.Messages.size(), modified ? 1 : 0);
    if (modified) {
        QCOMPARE(f.Dialogs.Messages[0].Text,
                 QStringLiteral("The design has unsaved changes. Save them before closing?"));
        QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Warning);
        QCOMPARE(f.Dialogs.Messages[0].Buttons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    // Every row that closes ends with Modified false, including Discard, which writes no file.
    // Only the rows that stay open keep the design unsaved.
    QCOMPARE(f.Form.Screen().Modified, !closes);
    // The file exists only in the row where the save went through.
    QCOMPARE(QFileInfo::exists(folder.filePath(QStringLiteral("d.bmp"))), saveChosen);
}

void TestFormMain::ImportCancelled_data() {
    QTest::addColumn<bool>("atScaling");
    QTest::newRow("at the open dialog") << false;
    QTest::newRow("at the scaling dialog") << true;
}

void TestFormMain::ImportCancelled() {
    QFETCH(bool, atScaling);
    QTemporaryDir folder;
    // Builds a 128 x 64 picture and writes it as a bitmap file the import can open.
    TScreen730 picture;
    picture.SetSize(128, 64);
    Scribble(picture, 4);
    WriteAll(folder.filePath(QStringLiteral("p.bmp")), EncodeDesignBmp(picture));
    TMainFixture f;
    f.Click(f.Centre(1, 1));
    f.Form.ActionUndo->trigger(); // something to redo, which a snapshot would drop
    // Clearing Modified lets the test see that a cancelled import does not set it.
    f.Form.Screen().Modified = false;
    const QImage before = f.Form.Screen().Bitmap().copy();
    // In the scaling row, the open dialog gets a file and the scaling dialog is rejected. In the
    // other row no name is queued, so the open dialog returns as cancelled.
    if (atScaling) {
        f.Dialogs.FileNames << folder.filePath(QStringLiteral("p.bmp"));
        f.AnswerModal(QDialog::Rejected);
    }
    f.Form.ActionImportGraphic->trigger();
    QCOMPARE(f.Dialogs.FileDialogTitles, QStringList{"Import Graphic"});
    // Every picture the loader takes is offered, not only the classic three.
    QCOMPARE(f.Dialogs.FileDialogFilters[0], TOpenPictureDialog::ValidGraphicsFilter());
    QVERIFY(f.Dialogs.FileDialogFilters[0].startsWith(
        QStringLiteral("All Valid Graphics (*.bmp *.wmf *.emf *.")));
    // The scaling dialog appears only after a file has been chosen.
    QCOMPARE(f.ModalTitles, atScaling ? QStringList{"Select Scaling Method"} : QStringList());
    QCOMPARE(f.Form.Screen().Bitmap(), before);
    // The redo step survives, so a cancelled import records no snapshot.
    QCOMPARE(f.Form.History().RedoCount(), 1);
    QVERIFY(!f.Form.Screen().Modified);
    QVERIFY(f.Dialogs.Messages.isEmpty());
}

// Three files the import must refuse: one with a .gif extension, a bitmap with a damaged body, and
// a file that does not exist.
void TestFormMain::ImportRefusedFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("gif extension")
        << "picture.gif" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    QTest::newRow("damaged bmp") << "broken.bmp" << QByteArray("BM not really a bitmap");
    QTest::newRow("missing file") << "missing.bmp" << QByteArray();
}

void TestFormMain::ImportRefusedFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QTemporaryDir folder;
    // The missing-file row writes nothing, so its path stays absent.
    if (!contents.isEmpty())
        WriteAll(folder.filePath(name), contents);
    TMainFixture f;
    f.Click(f.Centre(1, 1));
    const QImage before = f.Form.Screen().Bitmap().copy();
    f.Dialogs.FileNames << folder.filePath(name);
    // An Accepted answer is queued for the scaling dialog, yet ModalTitles stays empty. Each
    // refusal is therefore reported before the scaling dialog would open.
    f.AnswerModal(QDialog::Accepted);
    f.Form.ActionImportGraphic->trigger();
    QCOMPARE(f.Dialogs.Messages.size(), 1);
    QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Error);
    QVERIFY(f.ModalTitles.isEmpty());
    QCOMPARE(f.Form.Screen().Bitmap(), before);
    // The refused import adds no step; the one step left is the earlier click.
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(f.Form.Screen().Modified);
}

void TestFormMain::ImportReplacesTheDesign_data() {
    QTest::addColumn<bool>("keepAspect");
    QTest::newRow("keep aspect") << true;
    QTest::newRow("stretch") << false;
}

// A 64 x 64 square of on pixels: kept in aspect it is centred with white
// margins; stretched it covers the whole screen.
void TestFormMain::ImportReplacesTheDesign() {
    QFETCH(bool, keepAspect);
    QTemporaryDir folder;
    TScreen730 square;
    square.SetSize(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            square.SetPixel(x, y, true);
    WriteAll(folder.filePath(QStringLiteral("square.bmp")), EncodeDesignBmp(square));

    TMainFixture f;
    // Set directly on the screen, so no history step is recorded for it; the import's own snapshot
    // still includes it.
    f.Form.Screen().SetPixel(0, 0, true); // a margin pixel the import replaces
    f.Dialogs.FileNames << folder.filePath(QStringLiteral("square.bmp"));
    // Stands in for the user: ticks the chosen scaling option, then accepts the dialog.
    f.ModalAnswers.append([keepAspect](QDialog& dialog) {
        auto* scaling = qobject_cast<TFormScalingMethod*>(&dialog);
        (keepAspect ? scaling->RadioButtonOriginalAspect : scaling->RadioButtonScaleGraphic)
            ->setChecked(true);
        return int(QDialog::Accepted);
    });
    f.Form.ActionImportGraphic->trigger();
    // If any message appears, the failure shows the first message's text.
    QVERIFY2(f.Dialogs.Messages.isEmpty(), qPrintable(f.Dialogs.Messages.value(0).Text));
    // Only the import counts as a step, because the direct SetPixel recorded none.
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(f.Form.Screen().Modified);
    QCOMPARE(f.Form.StatusPanelText(0), QStringLiteral("Modified"));
    QCOMPARE(f.Form.Screen().GetPixel(0, 0), !keepAspect);
    QCOMPARE(f.Form.Screen().GetPixel(127, 63), !keepAspect);
    QVERIFY(f.Form.Screen().GetPixel(64, 32));
    // Undo returns to the state before the import, including the margin pixel.
    f.Form.ActionUndo->trigger();
    QVERIFY(f.Form.Screen().GetPixel(0, 0));
    QVERIFY(!f.Form.Screen().GetPixel(64, 32));
    // The scaling dialog keeps the last choice.
    QCOMPARE(f.Form.FormScalingMethod()->KeepAspect(), keepAspect);
}

void TestFormMain::MousePosition_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("cell"); // where the mouse goes; outside the picture for no position
    QTest::addColumn<QString>("shown");
    QTest::newRow("first cell") << QSize(128, 64) << QPoint(0, 0) << "Column 0, Row 0";
    QTest::newRow("inside") << QSize(128, 64) << QPoint(10, 20) << "Column 10, Row 20";
    QTest::newRow("last cell of a tall screen")
        << QSize(128, 128) << QPoint(127, 127) << "Column 127, Row 127";
    QTest::newRow("below the picture") << QSize(128, 64) << QPoint(5, 64) << "";
    QTest::newRow("right of the picture") << QSize(128, 128) << QPoint(128, 5) << "";
}

// The status bar tells where the mouse is, and the cursor is a cross over
// the picture only.
void TestFormMain::MousePosition() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, cell);
    QFETCH(QString, shown);
    TMainFixture f({QString::number(screen.width()), QString::number(screen.height())});
    // Enlarges the window so that there are editor cells below and to the right of the drawn
    // picture.
    f.Form.resize(700, 600); // room below and right of the picture
    QCoreApplication::processEvents();
    // Recomputes the drawn size for the new layout before DrawWidth and DrawHeight are read.
    f.Editor()->CalcDrawSize();
    const QRect drawArea(0, 0, f.Editor()->DrawWidth(), f.Editor()->DrawHeight());
    // Cells beyond the picture continue its grid.
    const double cellWidth = double(drawArea.width()) / screen.width();
    const double cellHeight = double(drawArea.height()) / screen.height();
    // Aims at the middle of the cell, so rounding cannot land the point in a neighbouring cell.
    const QPoint point(int((cell.x() + 0.5) * cellWidth), int((cell.y() + 0.5) * cellHeight));
    // Even cells beyond the picture must still fall on the editor widget.
    QVERIFY(f.Editor()->rect().contains(point));
    f.MoveTo(point);
    QCOMPARE(f.Form.StatusPanelText(1), shown);
    QCOMPARE(f.Editor()->cursor().shape(), shown.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
    // Moving the mouse never marks the design as changed.
    QVERIFY(!f.Form.Screen().Modified);
    // Leaving the editor takes the position away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.Editor(), &leave);
    QCOMPARE(f.Form.StatusPanelText(1), QString());
}

// While text waits to be placed, the second status panel holds the placing hint, and mouse moves
// or leaving the editor do not overwrite it. After Escape, the position shows again.
void TestFormMain::PositionGivesWayToThePlacingHint() {
    TMainFixture f;
    const QString hint = QStringLiteral("Press ESCAPE to abandon, or left click to place");
    f.MoveTo(f.Centre(3, 4));
    QCOMPARE(f.Form.StatusPanelText(1), QStringLiteral("Column 3, Row 4"));
    // Accepting the text dialog is what puts the Text tool into placing mode.
    f.AnswerModal(QDialog::Accepted);
    f.Form.ActionText->trigger();
    QCOMPARE(f.Form.StatusPanelText(1), hint);
    f.MoveTo(f.Centre(7, 8));
    QCOMPARE(f.Form.StatusPanelText(1), hint);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.Editor(), &leave);
    QCOMPARE(f.Form.StatusPanelText(1), hint);
    f.Form.ActionEscape->trigger();
    f.MoveTo(f.Centre(7, 8));
    QCOMPARE(f.Form.StatusPanelText(1), QStringLiteral("Column 7, Row 8"));
}

// enterAccepts is false for the text dialog, where Return inserts a new line in its box instead of
// pressing OK.
void TestFormMain::DialogsOpenOnTheirFirstControl_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("enterAccepts");
    QTest::newRow("scaling") << "scaling" << true;
    QTest::newRow("about") << "about" << true;
    QTest::newRow("text") << "text" << false; // Enter types a new line there
}

// Left with the focus on Cancel (or anywhere), each dialog opens again on its
// first control (the scaling dialog on its chosen option), so Enter at the
// next opening is OK; the text dialog opens on its box.
void TestFormMain::DialogsOpenOnTheirFirstControl() {
    // Picks the dialog and the control it must open on.
    QFETCH(QString, dialog);
    QFETCH(bool, enterAccepts);
    TMainFixture f;
    QDialog* shown = nullptr;
    QWidget* first = nullptr;
    if (dialog == QLatin1String("scaling")) {
        shown = f.Form.FormScalingMethod();
        first = f.Form.FormScalingMethod()->RadioButtonOriginalAspect;
    } else if (dialog == QLatin1String("about")) {
        shown = f.Form.FormAbout();
        first = f.Form.FormAbout()->ButtonOK;
    } else {
        shown = f.Form.FormText();
        first = f.Form.FormText()->MemoText;
    }
    QPushButton* cancel = nullptr;
    // Finds the Cancel button by its caption; the about box has none, which leaves the pointer
    // null.
    for (QPushButton* button : shown->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Cancel"))
            cancel = button;
    // First opening: closed from Cancel (the about box has none: OK).
    QWidget* focused = nullptr;
    // A zero-delay timer fires only once exec() is running its event loop, so the dialog is
    // already shown. The callback records where the focus is, then leaves the dialog with the
    // focus on Cancel.
    QTimer::singleShot(0, shown, [&] {
        focused = shown->focusWidget();
        if (cancel) {
            cancel->setFocus();
            cancel->click();
        } else {
            shown->accept();
        }
    });
    // Blocks until the callback closes the dialog.
    shown->exec();
    QCOMPARE(focused, first);
    // Second opening: Enter where the focus now is.
    focused = nullptr;
    // On the second opening, Return is pressed wherever the focus now is. If the dialog is still
    // visible, as with the text dialog, it is rejected so that exec() can return.
    QTimer::singleShot(0, shown, [&] {
        focused = shown->focusWidget();
        QTest::keyClick(focused, Qt::Key_Return);
        if (shown->isVisible())
            shown->reject();
    });
    const int result = shown->exec();
    QCOMPARE(focused, first);
    // Return gives Accepted in the scaling and about dialogs, and Rejected in the text dialog.
    QCOMPARE(result, enterAccepts ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

// QTEST_MAIN creates the application object and runs every test slot. The included moc file
// supplies the meta-object code for a Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
