/*
 * Main window of a pixel designer. It owns one TScreen730 design whose size comes from the command
 * line, and shows it in a zoomable editor inside a scroll area, beside an actual-size preview.
 * Menus, tool bars and shortcuts lead to handlers that run through Guarded, which refreshes the
 * action states and the "Modified" panel afterwards. Each change first puts a snapshot into
 * FHistory. Most commands first call EndPendingWork to settle a half-drawn shape, a floating
 * selection or a text placement. Text placement draws a preview into the design over a saved copy
 * of the bitmap and restores that copy on every move and when it ends.
 */
#include "UnitFormMain.h"

#include "AtomicFile.h"
#include "BackgroundWork.h"
#include "DesignBitmap.h"
#include "DesignClipboard.h"
#include "DesignGeometry.h"
#include "DesignText.h"
#include "DesignerArt.h"
#include "DesignerSettings.h"
#include "GuardedCall.h"
#include "LcdPreview.h"
#include "PictureWorker.h"
#include "ScreenSizeArguments.h"
#include "TAppError.h"
#include "TDialogs.h"
#include "TEnterKey.h"
#include "TOpenPictureDialog.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitFormAbout.h"
#include "UnitFormScaling.h"
#include "UnitFormText.h"
#include "UnitScreen730.h"
#include "UnitScreen730Edit.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace {

// Translated where shown: the translator is installed after static initialisation.
const char* const SaveFilter =
    QT_TRANSLATE_NOOP("TFormMain", "Bitmaps (*.bmp);;PNG pictures (*.png);;All Files (*)");
const char* const PlacingHint =
    QT_TRANSLATE_NOOP("TFormMain", "Press ESCAPE to abandon, or left click to place");

// Cell sizes in device pixels that zooming steps through.
constexpr int ZoomLevels[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 64};
// Widgets far larger than this misbehave on X11.
constexpr int LargestEditorSide = 32000;
// The least draw area the window keeps: a 128-pixel row at 2.5 device pixels a cell.
constexpr int MinimumViewWidth = 320;
constexpr int MinimumViewHeight = 160;
constexpr int ToolIconSize = 32;
// Larger designs are no gauge's screen: no actual-size preview for them.
constexpr int LargestPreviewSide = 256;

// The zoom level next above (up) or below the cell size now; 0 when there is none.
int NextZoomLevel(double current, bool up) {
    // The fitted cell size is a fraction such as 2.5, and a zoomed one is a whole level, so a
    // small tolerance keeps an exact level from counting as above or below itself. From 4.0 going
    // up, the first level above 4.000000001 is 5, not 4.
    constexpr double Tolerance = 1e-9;
    if (up) {
        for (const int level : ZoomLevels)
            if (level > current + Tolerance)
                return level;
        // Already at 64 or more, there is no level above. The 0 returned here makes ZoomAbout
        // leave the zoom as it is.
        return 0;
    }
    // Walking the table backwards finds the largest level below. From 2.5 going down this gives 2,
    // and from 1 it gives 0.
    for (auto level = std::rbegin(ZoomLevels); level != std::rend(ZoomLevels); ++level)
        if (*level < current - Tolerance)
            return *level;
    return 0;
}

} // namespace

TFormMain::TFormMain(const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), FScreen(std::make_unique<TScreen730>()) {
    resize(640, 400);
    // Every modal dialog here goes through RunModal, which calls this function object. By default
    // it is QDialog::exec, and it can be replaced as a whole.
    FRunModal = [](QDialog& dialog) { return dialog.exec(); };

    const TScreenSizeArguments size = TScreenSizeArguments::Parse(parameters);
    FScreenWidth = size.Width;
    FScreenHeight = size.Height;
    // A refused size is not reported yet. The warning comes at the end of the constructor, once
    // the window exists.
    FScreen->SetSize(FScreenWidth, FScreenHeight);

    ScrollBoxMain = new QScrollArea(this);
    ScrollBoxMain->setObjectName(QStringLiteral("ScrollBoxMain"));
    ScrollBoxMain->setFrameShape(QFrame::NoFrame);
    // While resizable, the canvas follows the viewport, which is how the fitted view (FZoom 0)
    // works. ZoomAbout turns this off, and ActionZoomFitExecute turns it back on.
    ScrollBoxMain->setWidgetResizable(true);
    ScrollBoxMain->setMinimumSize(MinimumViewWidth, MinimumViewHeight);
    // The scroll area passes Tab on: the editor is the stop, not its frame.
    ScrollBoxMain->setFocusPolicy(Qt::NoFocus);
    FCanvas = new QWidget;
    FCanvas->setObjectName(QStringLiteral("Canvas"));
    // The canvas filter handles resizing while fitted and Ctrl+wheel zooming. The handling is in
    // eventFilter.
    FCanvas->installEventFilter(this);
    ScrollBoxMain->setWidget(FCanvas);
    Screen730EditMain = new TScreen730Edit(FCanvas);
    Screen730EditMain->SetGrid(TZoomRenderer::TGrid::On);

    FPreview = new TLcdPreview;
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->SetScreen(FScreen.get());
    auto* previewCaption = new QLabel(tr("On the gauge:"));
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(previewCaption);
    previewColumn->addWidget(FPreview);
    previewColumn->addStretch(1);
    auto* previewPanel = new QWidget;
    previewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    previewPanel->setLayout(previewColumn);
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(ScrollBoxMain, 1);
    row->addWidget(previewPanel);
    setCentralWidget(central);
    Screen730EditMain->SetScreen(FScreen.get());
    // Changes the editor makes by itself are snapshotted before they happen, so each of them can
    // be undone.
    Screen730EditMain->OnBeforeChange = [this] { AddUndo(); };
    // Keyboard cursor moves scroll the cell's centre into view. During a text placement, the
    // preview follows the cursor in the same way it follows the mouse.
    Screen730EditMain->OnCursorMove = [this](int column, int row) {
        ScrollBoxMain->ensureVisible(
            Screen730EditMain->Renderer().CellRect(column, row).center().x(),
            Screen730EditMain->Renderer().CellRect(column, row).center().y());
        if (FPlacingText) {
            DrawTextAtCell(column, row);
            Repaint();
        }
    };
    // The return value says whether this call placed text. With no placement pending it does
    // nothing and answers false.
    Screen730EditMain->OnCursorApply = [this](int column, int row) {
        if (!FPlacingText)
            return false;
        // Space places the text at the cell cursor, as a click does at the mouse.
        EndTextPlacement();
        // EndTextPlacement has just restored the saved copy, so this snapshot holds the design
        // without the preview. The text drawn next is then final.
        AddUndo();
        DrawTextAtCell(column, row);
        FScreen->Modified = true;
        Repaint();
        UpdateActions();
        return true;
    };
    Screen730EditMain->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                            int x, int y, bool& allowPixel) {
        Screen730EditMainMouseDown(button, shift, x, y, allowPixel);
    };
    Screen730EditMain->OnMouseMove = [this](TScreen730Edit*, Qt::KeyboardModifiers, int x, int y) {
        Screen730EditMainMouseMove(x, y);
    };
    // The editor filter handles painting (the preview refreshes), leaving (the position panel
    // clears) and Ctrl+wheel zooming.
    Screen730EditMain->installEventFilter(this);
    // Keeps the "Modified" panel in step with strokes.
    Screen730EditMain->OnPixelChange = [this](TScreen730Edit*, int, int) { UpdateActions(); };
    Screen730EditMain->OnSelectionChange = [this] { UpdateActions(); };

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    FFormAbout = new TFormAbout(this);
    FFormScalingMethod = new TFormScalingMethod(this);
    FFormText = new TFormText(this);
    ChainToolBars();
    // The preview is shown only when both sides are 256 or less. A 320 by 240 design starts with
    // it hidden.
    previewPanel->setVisible(FScreenWidth <= LargestPreviewSide &&
                             FScreenHeight <= LargestPreviewSide);
    ActionShowPreview->setChecked(previewPanel->isVisibleTo(this));
    // When the preview starts hidden, its action is left unchecked and disabled, so a design too
    // large for it cannot turn it on.
    ActionShowPreview->setEnabled(ActionShowPreview->isChecked());
    connect(ActionShowPreview, &QAction::toggled, previewPanel, &QWidget::setVisible);
    UpdateTitle();
    UpdateActions();

    // A size refusal from Parse is shown only once the window is built, and the design keeps the
    // size Parse returned.
    if (!size.Refusal.isEmpty())
        TDialogs::Current().Message(this, TDialogs::Kind::Warning, size.Refusal, QMessageBox::Ok);
}

TFormMain::~TFormMain() {
    // The editor must not outlive the screen it shows.
    Screen730EditMain->SetScreen(nullptr);
}

// A handler is optional. When one is given, it runs inside Guarded, so each such command ends with
// UpdateActions. Actions without a handler are connected by their callers.
QAction* TFormMain::NewAction(const QString& caption, const QKeySequence& shortcut,
                              const QString& hint, void (TFormMain::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setShortcut(shortcut);
    action->setToolTip(hint);
    if (handler)
        connect(action, &QAction::triggered, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    addAction(action); // shortcuts work without the menu open
    return action;
}

void TFormMain::CreateActions() {
    // Exit closes the window, so closeEvent still asks about unsaved changes.
    ActionExit = NewAction(tr("Exit"), QKeySequence(), QString(), nullptr);
    connect(ActionExit, &QAction::triggered, this, &QWidget::close);
    ActionClear = NewAction(tr("Clear"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                            tr("Clear design area"), &TFormMain::ActionClearExecute);
    ActionClear->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Clear));
    ActionAbout = NewAction(tr("About"), QKeySequence(), QString(), &TFormMain::ActionAboutExecute);
    ActionImportGraphic =
        NewAction(tr("Import Graphic..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                  tr("Import a picture (BMP, PNG, JPEG, SVG, ICO or a Windows metafile), "
                     "scaled to the design"),
                  &TFormMain::ActionImportGraphicExecute);
    ActionImportGraphic->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Import));
    // Their handlers guard themselves and answer whether the design was written.
    ActionSaveDesign = NewAction(tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
                                 tr("Save the design to its file"), nullptr);
    ActionSaveDesign->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Save));
    // The lambdas drop the saved flag, which only FormCloseQuery needs.
    connect(ActionSaveDesign, &QAction::triggered, this, [this] { ActionSaveDesignExecute(); });
    ActionSaveAs = NewAction(tr("Save As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                             tr("Save the design to a new BMP or PNG file"), nullptr);
    connect(ActionSaveAs, &QAction::triggered, this, [this] { ActionSaveAsExecute(); });
    ActionCut = NewAction(tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X),
                          tr("Move the selection to the clipboard"), &TFormMain::ActionCutExecute);
    ActionCopy = NewAction(tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                           tr("Copy the selection, or the whole design, to the clipboard"),
                           &TFormMain::ActionCopyExecute);
    ActionPaste =
        NewAction(tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
                  tr("Paste a picture from the clipboard as a selection to move into place"),
                  &TFormMain::ActionPasteExecute);
    // No shortcut of its own: the Delete key in the editor clears the
    // selection, or the cell at the cursor when there is none.
    ActionDelete = NewAction(tr("Delete"), QKeySequence(), tr("Clear the selected pixels"),
                             &TFormMain::ActionDeleteExecute);
    ActionSelectAll = NewAction(tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                                tr("Select the whole design"), &TFormMain::ActionSelectAllExecute);
    ActionShowGrid =
        NewAction(tr("Show Grid"), QKeySequence(Qt::CTRL | Qt::Key_G),
                  tr("Show the grid between the pixels where they are large enough"), nullptr);
    ActionShowGrid->setCheckable(true);
    ActionShowGrid->setChecked(true);
    connect(ActionShowGrid, &QAction::toggled, this, [this](bool shown) {
        Screen730EditMain->SetGrid(shown ? TZoomRenderer::TGrid::On : TZoomRenderer::TGrid::Off);
    });
    ActionShowPreview =
        NewAction(tr("Gauge Preview"), QKeySequence(),
                  tr("Show the design at actual size as the gauge shows it"), nullptr);
    ActionShowPreview->setCheckable(true);
    ActionUndo = NewAction(tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), QString(),
                           &TFormMain::ActionUndoExecute);
    ActionRedo = NewAction(tr("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), QString(),
                           &TFormMain::ActionRedoExecute);
    ActionText = NewAction(tr("Text"), QKeySequence(), QString(), &TFormMain::ActionTextExecute);
    ActionText->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Text));
    // Escape sits on the window, so it works wherever focus is. ActionEscapeExecute decides what
    // it abandons.
    ActionEscape = NewAction(tr("Escape"), QKeySequence(Qt::Key_Escape), QString(),
                             &TFormMain::ActionEscapeExecute);

    ActionOpenDesign =
        NewAction(tr("Open Design..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                  tr("Open a saved design of this size to go on with it"),
                  &TFormMain::ActionOpenDesignExecute);
    ActionInvert = NewAction(tr("Invert"), QKeySequence(Qt::CTRL | Qt::Key_I),
                             tr("Turn every pixel over"), &TFormMain::ActionInvertExecute);
    ActionFlipHorizontal =
        NewAction(tr("Flip Horizontal"), QKeySequence(), tr("Mirror the design left to right"),
                  &TFormMain::ActionFlipHorizontalExecute);
    ActionFlipVertical =
        NewAction(tr("Flip Vertical"), QKeySequence(), tr("Mirror the design top to bottom"),
                  &TFormMain::ActionFlipVerticalExecute);
    ActionShiftLeft =
        NewAction(tr("Shift Left"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left),
                  tr("Move the design one pixel left"), &TFormMain::ActionShiftLeftExecute);
    ActionShiftRight =
        NewAction(tr("Shift Right"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right),
                  tr("Move the design one pixel right"), &TFormMain::ActionShiftRightExecute);
    ActionShiftUp = NewAction(tr("Shift Up"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
                              tr("Move the design one pixel up"), &TFormMain::ActionShiftUpExecute);
    ActionShiftDown =
        NewAction(tr("Shift Down"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
                  tr("Move the design one pixel down"), &TFormMain::ActionShiftDownExecute);
    ActionZoomIn = NewAction(tr("Zoom In"), QKeySequence(Qt::CTRL | Qt::Key_Plus), QString(),
                             &TFormMain::ActionZoomInExecute);
    // Ctrl+= too: on many keyboards + needs Shift.
    ActionZoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ActionZoomOut = NewAction(tr("Zoom Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), QString(),
                              &TFormMain::ActionZoomOutExecute);
    ActionZoomFit = NewAction(tr("Fit to Window"), QKeySequence(Qt::CTRL | Qt::Key_0), QString(),
                              &TFormMain::ActionZoomFitExecute);

    ActionGroupTools = new QActionGroup(this);
    // The group is exclusive, so checking one tool unchecks the rest, Text included.
    ActionGroupTools->setExclusive(true);
    ActionPencil = NewTool(tr("Pencil"), QStringLiteral("P"),
                           tr("Pencil: a press toggles a pixel, dragging draws its new value"),
                           TDrawTool::Pencil, int(DesignerArt::TIcon::Pencil));
    ActionLine = NewTool(tr("Line"), QStringLiteral("L"),
                         tr("Line: drag from end to end; right button erases"), TDrawTool::Line,
                         int(DesignerArt::TIcon::Line));
    ActionRectangle =
        NewTool(tr("Rectangle"), QStringLiteral("R"),
                tr("Rectangle: drag corner to corner, with Shift filled; right button erases"),
                TDrawTool::Rectangle, int(DesignerArt::TIcon::Rectangle));
    ActionEllipse =
        NewTool(tr("Ellipse"), QStringLiteral("E"),
                tr("Ellipse: drag across its box, with Shift filled; right button erases"),
                TDrawTool::Ellipse, int(DesignerArt::TIcon::Ellipse));
    ActionFill = NewTool(tr("Fill"), QStringLiteral("F"),
                         tr("Fill: fills the area under the click; right button erases"),
                         TDrawTool::Fill, int(DesignerArt::TIcon::Fill));
    ActionSelect =
        NewTool(tr("Select"), QStringLiteral("S"),
                tr("Select: drag a rectangle, then drag it or use the arrow keys to move it"),
                TDrawTool::Select, int(DesignerArt::TIcon::Select));
    // Text joins the group but is not made by NewTool. It opens a dialog instead of setting an
    // editor tool, and has no data, so ToolAction never returns it.
    ActionText->setCheckable(true);
    ActionText->setShortcut(QKeySequence(Qt::Key_T));
    ActionText->setToolTip(tr("Text: type text, then place it with a click or Space (%1)")
                               .arg(QKeySequence(Qt::Key_T).toString(QKeySequence::NativeText)));
    ActionGroupTools->addAction(ActionText);
    // Pencil starts checked. Later changes follow the editor's tool through ShowEditorTool.
    ActionPencil->setChecked(true);
}

// Tool shortcuts are single keys without modifiers, built from key, such as "P". The tool travels
// in the action's data so ToolAction can find it. Choosing a tool first ends any pending work, so
// no shape, floating selection or text preview is left behind.
QAction* TFormMain::NewTool(const QString& caption, const QString& key, const QString& hint,
                            TDrawTool tool, int icon) {
    const QKeySequence shortcut(key);
    QAction* action = NewAction(caption, shortcut, QString(), nullptr);
    action->setToolTip(
        QStringLiteral("%1 (%2)").arg(hint, shortcut.toString(QKeySequence::NativeText)));
    action->setIcon(DesignerArt::Icon(DesignerArt::TIcon(icon)));
    action->setCheckable(true);
    action->setData(int(tool));
    ActionGroupTools->addAction(action);
    connect(action, &QAction::triggered, this, [this, tool] {
        EndPendingWork();
        Screen730EditMain->SetTool(tool);
        ShowEditorTool();
    });
    return action;
}

// Searches the six drawing tools by the number kept in their data. A tool with no action here
// falls back to Pencil.
QAction* TFormMain::ToolAction(TDrawTool tool) const {
    for (QAction* action :
         {ActionPencil, ActionLine, ActionRectangle, ActionEllipse, ActionFill, ActionSelect})
        if (action->data().toInt() == int(tool))
            return action;
    return ActionPencil;
}

void TFormMain::ShowEditorTool() {
    // Re-checks the action of the editor's actual tool. This undoes the checked Text button when a
    // text dialog is refused or a placement ends.
    ToolAction(Screen730EditMain->Tool())->setChecked(true);
}

void TFormMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(ActionOpenDesign);
    MenuRecent = file->addMenu(tr("Recent Designs"));
    // The recent list is rebuilt each time the submenu opens, so it follows settings changed
    // elsewhere.
    connect(MenuRecent, &QMenu::aboutToShow, this, &TFormMain::FillRecentMenu);
    file->addAction(ActionImportGraphic);
    file->addAction(ActionSaveDesign);
    file->addAction(ActionSaveAs);
    file->addSeparator();
    file->addAction(ActionClear);
    file->addSeparator();
    file->addAction(ActionExit);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(ActionUndo);
    edit->addAction(ActionRedo);
    edit->addSeparator();
    edit->addAction(ActionCut);
    edit->addAction(ActionCopy);
    edit->addAction(ActionPaste);
    edit->addAction(ActionDelete);
    edit->addAction(ActionSelectAll);
    edit->addSeparator();
    edit->addAction(ActionInvert);
    edit->addAction(ActionFlipHorizontal);
    edit->addAction(ActionFlipVertical);
    edit->addSeparator();
    edit->addAction(ActionShiftLeft);
    edit->addAction(ActionShiftRight);
    edit->addAction(ActionShiftUp);
    edit->addAction(ActionShiftDown);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(ActionZoomIn);
    view->addAction(ActionZoomOut);
    view->addAction(ActionZoomFit);
    view->addSeparator();
    view->addAction(ActionShowGrid);
    view->addAction(ActionShowPreview);
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addActions(ActionGroupTools->actions());
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(ActionAbout);
    for (QMenu* menu : {file, edit, view, tools, help})
        connect(menu, &QMenu::aboutToShow, this, &TFormMain::UpdateActions);
}

void TFormMain::CreateToolBar() {
    ToolBarMain = addToolBar(tr("Tools"));
    ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    ToolBarMain->setMovable(false);
    ToolBarMain->setFloatable(false);
    // Hiding the toggle action keeps the bar from being switched off through the context menu. The
    // same is done for the tools bar below.
    ToolBarMain->toggleViewAction()->setVisible(false);
    ToolBarMain->setIconSize(QSize(32, 32));
    ToolBarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto addButton = [this](QAction* action) {
        ToolBarMain->addAction(action);
        // Wider when a caption needs it: captions are never cut short.
        ToolBarMain->widgetForAction(action)->setMinimumSize(90, 52);
    };
    addButton(ActionImportGraphic);
    addButton(ActionSaveDesign);
    ToolBarMain->addSeparator();
    addButton(ActionClear);
    addButton(ActionText);

    // The drawing tools form a vertical, icon-only bar in the left tool bar area. Their tooltips
    // carry the names.
    ToolBarTools = new QToolBar(tr("Drawing tools"), this);
    ToolBarTools->setObjectName(QStringLiteral("ToolBarTools"));
    ToolBarTools->setMovable(false);
    ToolBarTools->setFloatable(false);
    ToolBarTools->toggleViewAction()->setVisible(false);
    ToolBarTools->setIconSize(QSize(ToolIconSize, ToolIconSize));
    ToolBarTools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBarTools->setOrientation(Qt::Vertical);
    for (QAction* tool :
         {ActionPencil, ActionLine, ActionRectangle, ActionEllipse, ActionFill, ActionSelect})
        ToolBarTools->addAction(tool);
    addToolBar(Qt::LeftToolBarArea, ToolBarTools);
}

// Only QToolButton widgets join the chain, which skips separators. Each button gets Tab focus and
// is linked after the one before it, and the editor ends the chain.
void TFormMain::ChainToolBars() {
    // The tool bars first, then the editor: Tab reaches every button.
    QWidget* previous = nullptr;
    for (QToolBar* bar : {ToolBarMain, ToolBarTools})
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            if (!qobject_cast<QToolButton*>(button))
                continue;
            button->setFocusPolicy(Qt::TabFocus);
            if (previous)
                setTabOrder(previous, button);
            previous = button;
        }
    if (previous)
        setTabOrder(previous, Screen730EditMain);
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
    // When PressFocusedButton takes the key, the base class does not see it.
    if (PressFocusedButton(this, event))
        return;
    QMainWindow::keyPressEvent(event);
}

void TFormMain::CreateStatusBar() {
    // Panel 0, 100 pixels wide, shows "Modified". Panel 1 stretches and shows the mouse position
    // or the placing hint.
    for (int panel = 0; panel < 2; ++panel) {
        FStatusPanels[panel] = new QLabel(this);
        FStatusPanels[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    FStatusPanels[0]->setFixedWidth(100);
    statusBar()->addWidget(FStatusPanels[0]);
    statusBar()->addWidget(FStatusPanels[1], 1);
}

QString TFormMain::StatusPanelText(int panel) const {
    // panel must be 0 or 1.
    return FStatusPanels[panel]->text();
}

// Returns what GuardedCall reports. UpdateActions runs whether or not the command finished, so the
// actions match the design even after a failure.
bool TFormMain::Guarded(const std::function<void()>& command) {
    const bool finished = GuardedCall(this, command);
    UpdateActions();
    return finished;
}

int TFormMain::RunModal(QDialog& dialog) {
    return FRunModal(dialog);
}

void TFormMain::Repaint() {
    Screen730EditMain->update();
}

void TFormMain::UpdateActions() {
    // Copy and Paste stay enabled, since Copy takes the whole design when nothing is selected. Cut
    // and Delete need a selection.
    FStatusPanels[0]->setText(FScreen->Modified ? tr("Modified") : QString());
    setWindowModified(FScreen->Modified);
    ActionUndo->setEnabled(FHistory.CanUndo());
    ActionRedo->setEnabled(FHistory.CanRedo());
    const bool selection = Screen730EditMain->HasSelection();
    ActionCut->setEnabled(selection);
    ActionDelete->setEnabled(selection);
}

void TFormMain::UpdateTitle() {
    // Built here, not by the window system: "[*]" shows the unsaved mark.
    const QString name = FFileName.isEmpty() ? tr("Untitled") : QFileInfo(FFileName).fileName();
    setWindowTitle(QStringLiteral("%1[*] \u2014 Tessolin").arg(name));
}

void TFormMain::SetFileName(const QString& fileName) {
    // The absolute path is kept, so the title, the recent list and the last folder all name the
    // same file however it was given.
    FFileName = QFileInfo(fileName).absoluteFilePath();
    DesignerSettings::AddRecentDesign(FFileName);
    DesignerSettings::SetLastFolder(QFileInfo(FFileName).absolutePath());
    UpdateTitle();
}

// Items are numbered &1, &2 and so on for keyboard access. Each connection keeps its own copy of
// the path, and the inner lambda refers to that copy, which lives as long as the connection. An
// empty list shows one disabled item.
void TFormMain::FillRecentMenu() {
    MenuRecent->clear();
    const QStringList files = DesignerSettings::RecentDesigns();
    for (int i = 0; i < files.size(); ++i) {
        const QString shown = QDir::toNativeSeparators(files[i]);
        QAction* item = MenuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        item->setData(files[i]);
        connect(item, &QAction::triggered, this,
                [this, file = files[i]] { Guarded([this, &file] { OpenDesignFile(file); }); });
    }
    if (files.isEmpty())
        MenuRecent->addAction(tr("No designs yet"))->setEnabled(false);
}

// Snapshots the design as it is now, before the caller changes it, and refreshes the Undo and Redo
// states.
void TFormMain::AddUndo() {
    FHistory.AddUndo(*FScreen);
    UpdateActions();
}

// Without a placement, only a Pencil press with no shape pending snapshots here. Setting
// allowPixel to false keeps the editor from also toggling a pixel under the placing click.
void TFormMain::Screen730EditMainMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y,
                                           bool& allowPixel) {
    if (!FPlacingText) {
        // The other tools record their step themselves, once the shape is made.
        if (Screen730EditMain->Tool() == TDrawTool::Pencil && !Screen730EditMain->ShapePending())
            AddUndo();
        return;
    }
    // The placing click: snapshot without the preview, then the text for good.
    EndTextPlacement();
    AddUndo();
    DrawTextAt(x, y);
    FScreen->Modified = true;
    Repaint();
    allowPixel = false;
    UpdateActions();
}

void TFormMain::Screen730EditMainMouseMove(int x, int y) {
    // While a placement is pending, panel 1 keeps its hint.
    if (!FPlacingText) {
        // Off placement, panel 1 follows the mouse.
        ShowMousePosition(x, y);
        return;
    }
    // Each move redraws the preview from the saved copy at the new position.
    DrawTextAt(x, y);
    Repaint();
}

void TFormMain::ShowMousePosition(int x, int y) {
    const int column = Screen730EditMain->XToColumn(x);
    const int row = Screen730EditMain->YToRow(y);
    // Positions just left of or above the picture also truncate to 0.
    const bool overPicture = x >= 0 && y >= 0 && column >= 0 && row >= 0 &&
                             column < FScreen->Width() && row < FScreen->Height();
    FStatusPanels[1]->setText(overPicture ? tr("Column %1, Row %2").arg(column).arg(row)
                                          : QString());
}

// Only Ctrl+wheel with a vertical turn is consumed here. Everything else, plain wheel scrolling
// included, goes on to the base class.
bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    // Fitted, the editor fills the canvas the scroll area sizes.
    if (watched == FCanvas && event->type() == QEvent::Resize && FZoom == 0)
        Screen730EditMain->setGeometry(FCanvas->rect());
    // Whatever the editor repaints, the gauge preview shows too.
    if (watched == Screen730EditMain && event->type() == QEvent::Paint)
        FPreview->update();
    if (watched == Screen730EditMain && event->type() == QEvent::Leave && !FPlacingText)
        FStatusPanels[1]->clear();
    if ((watched == Screen730EditMain || watched == FCanvas) && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl+wheel zooms about the mouse; the plain wheel scrolls.
        if (wheel->modifiers().testFlag(Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
            // The point is changed into editor coordinates: first into the canvas, then less the
            // editor's offset, which is non-zero when ZoomAbout left a margin.
            const QPoint point =
                static_cast<QWidget*>(watched)->mapTo(FCanvas, wheel->position().toPoint()) -
                Screen730EditMain->pos();
            // A turn away from the user (positive) zooms in. At either end of the table the level
            // is 0 and nothing changes.
            ZoomAbout(NextZoomLevel(CellSize(), wheel->angleDelta().y() > 0), point);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs in three steps: read the picture in the background, ask for a scaling method, then convert
// it in the background into a separate screen of the design's size. The design changes only at the
// end, after its snapshot.
void TFormMain::ActionImportGraphicExecute() {
    EndPendingWork();
    const QString fileName = TDialogs::Current().OpenPictureName(
        this, tr("Import Graphic"), DesignerSettings::StartFolder(),
        TOpenPictureDialog::ValidGraphicsFilter());
    if (fileName.isEmpty())
        return;
    DesignerSettings::SetLastFolder(QFileInfo(fileName).absolutePath());
    PictureWorker::TDrawnPicture picture;
    const QSize screen(FScreenWidth, FScreenHeight);
    // The background task writes into locals by reference, so Run must not return before it
    // finishes.
    BackgroundWork::Run(this, tr("Loading the picture..."), [&picture, &fileName, screen] {
        picture = PictureWorker::Draw(fileName, PictureWorker::ConversionRequests(screen));
    });
    // A refused dialog leaves the design as it was. Repaint only refreshes the editor.
    if (RunModal(*FFormScalingMethod) != QDialog::Accepted) {
        Repaint();
        return;
    }
    TScreen730 converted;
    converted.SetSize(FScreenWidth, FScreenHeight);
    const bool keepAspect = FFormScalingMethod->KeepAspect();
    BackgroundWork::Run(this, tr("Converting the picture..."), [&, keepAspect] {
        PictureWorker::ConvertDrawnPicture(picture, keepAspect ? 0 : 1, keepAspect, converted);
    });
    // The snapshot comes after the conversion, so a conversion that does not finish leaves no undo
    // step behind.
    AddUndo();
    FScreen->Bitmap() = converted.Bitmap();
    FScreen->Modified = true;
    Repaint();
}

bool TFormMain::SaveDesign(bool askName) {
    EndPendingWork();
    QString fileName = FFileName;
    // Save As, or a design with no file yet, asks for a name, starting at the current file if
    // there is one. A name without a suffix gets ".bmp": "gauge" becomes "gauge.bmp".
    if (askName || fileName.isEmpty()) {
        const QString start = FFileName.isEmpty() ? DesignerSettings::StartFolder() : FFileName;
        fileName = TDialogs::Current().SaveFileName(this, tr("Save Design"), start, tr(SaveFilter),
                                                    QStringLiteral("bmp"));
        if (fileName.isEmpty())
            return false;
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += QStringLiteral(".bmp");
    }
    // If writing throws, the following steps are skipped, so the design stays Modified and keeps
    // its old file name.
    WriteDesign(fileName);
    // The history stays: each step now knows whether it differs from the file.
    FHistory.MarkSaved(*FScreen);
    FScreen->Modified = false;
    SetFileName(fileName);
    if (OnSaved)
        OnSaved(FFileName);
    return true;
}

void TFormMain::WriteDesign(const QString& fileName) {
    // Any suffix other than png, in any case, is written as BMP. This includes names picked under
    // "All Files", such as "x.dat".
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0) {
        WriteFileAtomically(fileName, EncodeDesignBmp(*FScreen));
        return;
    }
    // The PNG is encoded into memory first, so WriteFileAtomically gets either the whole file or
    // nothing.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(FScreen->Bitmap()))
        throw TAppError(tr("Cannot save %1: %2.")
                            .arg(QDir::toNativeSeparators(fileName), writer.errorString()));
    WriteFileAtomically(fileName, png);
}

bool TFormMain::ActionSaveDesignExecute() {
    // Returns true only when SaveDesign returned. A refused dialog gives false, and so does an
    // error thrown inside Guarded, since saved is then never set.
    bool saved = false;
    Guarded([this, &saved] { saved = SaveDesign(false); });
    return saved;
}

bool TFormMain::ActionSaveAsExecute() {
    bool saved = false;
    Guarded([this, &saved] { saved = SaveDesign(true); });
    return saved;
}

void TFormMain::ActionClearExecute() {
    EndPendingWork();
    // Yes is the default answer, so Enter confirms.
    const auto answer = TDialogs::Current().Message(
        this, TDialogs::Kind::Confirmation, tr("Are you sure you wish to clear the design?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    AddUndo();
    FScreen->Clear();
    // A new design has nothing to save; a design from a file now differs from it.
    FScreen->Modified = !FFileName.isEmpty();
    Repaint();
}

void TFormMain::ActionUndoExecute() {
    EndPendingWork();
    // Undo and Redo repaint only when the history actually moved a step.
    if (FHistory.Undo(*FScreen))
        Repaint();
}

void TFormMain::ActionRedoExecute() {
    EndPendingWork();
    if (FHistory.Redo(*FScreen))
        Repaint();
}

void TFormMain::ActionAboutExecute() {
    RunModal(*FFormAbout);
}

void TFormMain::ActionTextExecute() {
    // Clicking the checkable Text action has already checked it. On a refusal with no placement
    // pending, ShowEditorTool checks the real tool again.
    Screen730EditMain->CancelShape();
    if (RunModal(*FFormText) != QDialog::Accepted) {
        if (!FPlacingText)
            ShowEditorTool();
        return;
    }
    ActionText->setChecked(true);
    // A placement already pending keeps the design it began with, so the
    // last preview never becomes part of the design.
    if (FPlacingText)
        RestoreTextBackup();
    else
        FTextBackup = FScreen->Bitmap().copy();
    // Panel 1 holds the hint for the whole placement, since the mouse-move handler leaves it alone
    // while placing.
    FStatusPanels[1]->setText(tr(PlacingHint));
    FPlacingText = true;
    Repaint();
}

void TFormMain::ActionEscapeExecute() {
    // The order of what Escape abandons: a pending shape, then a text placement, and only when
    // neither is pending, the selection.
    if (Screen730EditMain->ShapePending())
        Screen730EditMain->CancelShape();
    else if (FPlacingText)
        EndTextPlacement();
    else
        Screen730EditMain->DropSelection();
}

// Abandons a pending shape and the text preview, but lands a floating selection into the design
// rather than dropping it.
void TFormMain::EndPendingWork() {
    Screen730EditMain->CancelShape();
    Screen730EditMain->LandSelection();
    EndTextPlacement();
}

// The selection is not landed here, so a floating selection can be copied while it is still
// moving.
void TFormMain::ActionCopyExecute() {
    EndTextPlacement();
    Screen730EditMain->CancelShape();
    const QImage pixels =
        Screen730EditMain->HasSelection() ? Screen730EditMain->SelectedPixels() : FScreen->Bitmap();
    QGuiApplication::clipboard()->setImage(DesignClipboard::ToPicture(pixels));
}

void TFormMain::ActionCutExecute() {
    // Without a selection, Cut does nothing; it does not fall back to the whole design as Copy
    // does.
    if (!Screen730EditMain->HasSelection())
        return;
    ActionCopyExecute();
    Screen730EditMain->DeleteSelection();
    Repaint();
}

void TFormMain::ActionDeleteExecute() {
    Screen730EditMain->DeleteSelection();
    Repaint();
}

void TFormMain::ActionSelectAllExecute() {
    EndPendingWork();
    // Triggering the tool action also checks Select, runs EndPendingWork again through NewTool's
    // handler and sets the tool, before the selection covers the whole design.
    ActionSelect->trigger();
    Screen730EditMain->SetSelection(QRect(0, 0, FScreenWidth, FScreenHeight));
}

void TFormMain::ActionPasteExecute() {
    EndPendingWork();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard without an image gives a null QImage, which ToPixels is expected to answer with
    // a null result that leads to the message below.
    const QImage picture =
        data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    const QImage pixels = DesignClipboard::ToPixels(picture, QSize(FScreenWidth, FScreenHeight));
    if (pixels.isNull()) {
        TDialogs::Current().Message(
            this, TDialogs::Kind::Information,
            tr("The clipboard holds no picture to paste. Copy a picture in another "
               "program first."),
            QMessageBox::Ok);
        return;
    }
    // Into the top-left corner of what the window shows.
    const QPoint corner = Screen730EditMain->mapFrom(ScrollBoxMain->viewport(), QPoint(0, 0));
    // Sizes are brought up to date first, so the column and row come from the current cell size.
    Screen730EditMain->CalcDrawSize();
    // Negative corners become 0, and the cell is kept inside the design. A corner at x -40 gives
    // column 0, and a column past the right edge gives width - 1.
    const QPoint at(qBound(0, Screen730EditMain->XToColumn(qMax(corner.x(), 0)), FScreenWidth - 1),
                    qBound(0, Screen730EditMain->YToRow(qMax(corner.y(), 0)), FScreenHeight - 1));
    ActionSelect->trigger();
    Screen730EditMain->FloatPixels(pixels, at);
    // Focus moves to the editor so the arrow keys can move the pasted pixels at once.
    Screen730EditMain->setFocus(Qt::OtherFocusReason);
}

void TFormMain::EndTextPlacement() {
    // Does nothing when no placement is pending, so every caller can call it without checking.
    if (!FPlacingText)
        return;
    FPlacingText = false;
    ShowEditorTool();
    FStatusPanels[1]->clear();
    // Restoring the saved copy removes the last preview, so an abandoned placement leaves the
    // design as it was.
    RestoreTextBackup();
    Repaint();
}

void TFormMain::RestoreTextBackup() {
    // The copy is written back only when its size matches the design. An empty QImage, taken
    // before any placement, has size 0 by 0 and never overwrites it.
    if (FTextBackup.size() == FScreen->Bitmap().size())
        FScreen->Bitmap() = FTextBackup;
}

void TFormMain::DrawTextAt(int x, int y) {
    RestoreTextBackup();
    // With no draw area, the pixel-to-cell mapping has nothing to map to. The preview is then only
    // removed, not drawn.
    if (Screen730EditMain->DrawWidth() <= 0 || Screen730EditMain->DrawHeight() <= 0)
        return;
    DrawTextAtCell(Screen730EditMain->XToColumn(x), Screen730EditMain->YToRow(y));
}

void TFormMain::DrawTextAtCell(int column, int row) {
    RestoreTextBackup();
    // Turns the dialog's point size into a height in cells, using the editor's vertical DPI.
    const int charHeight =
        CharHeightForSize(FFormText->FontSizeInPoints(), Screen730EditMain->logicalDpiY());
    const QFont font = DesignFont(FFormText->FontName(), charHeight);
    // The chosen cell is the bottom of the first line. At row 40 with a character height of 12,
    // drawing starts at row 28.
    DrawTextLines(*FScreen, FFormText->ShownLines(), font, charHeight, column, row - charHeight);
}

// The shared path for whole-design commands: settle pending work, snapshot, change the design,
// then mark it Modified.
void TFormMain::ApplyCommand(const std::function<void(TScreen730&)>& command) {
    EndPendingWork();
    AddUndo();
    command(*FScreen);
    FScreen->Modified = true;
    Repaint();
}

void TFormMain::ActionInvertExecute() {
    ApplyCommand(DesignGeometry::Invert);
}
void TFormMain::ActionFlipHorizontalExecute() {
    ApplyCommand(DesignGeometry::FlipHorizontal);
}
void TFormMain::ActionFlipVerticalExecute() {
    ApplyCommand(DesignGeometry::FlipVertical);
}
void TFormMain::ActionShiftLeftExecute() {
    ApplyCommand([](TScreen730& screen) { DesignGeometry::Shift(screen, -1, 0); });
}
void TFormMain::ActionShiftRightExecute() {
    ApplyCommand([](TScreen730& screen) { DesignGeometry::Shift(screen, 1, 0); });
}
void TFormMain::ActionShiftUpExecute() {
    ApplyCommand([](TScreen730& screen) { DesignGeometry::Shift(screen, 0, -1); });
}
void TFormMain::ActionShiftDownExecute() {
    ApplyCommand([](TScreen730& screen) { DesignGeometry::Shift(screen, 0, 1); });
}

void TFormMain::ActionOpenDesignExecute() {
    EndPendingWork();
    const QString fileName =
        TDialogs::Current().OpenFileName(this, tr("Open Design"), DesignerSettings::StartFolder(),
                                         tr("Designs (*.bmp *.png);;All Files (*)"));
    if (fileName.isEmpty())
        return;
    DesignerSettings::SetLastFolder(QFileInfo(fileName).absolutePath());
    // OpenDesignFile's answer is not needed here; it reports its own errors.
    OpenDesignFile(fileName);
}

// Returns whether the design was replaced. Read errors and size mismatches are shown as messages
// and change nothing.
bool TFormMain::OpenDesignFile(const QString& fileName) {
    EndPendingWork();
    const QString shown = QDir::toNativeSeparators(fileName);
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        TDialogs::Current().Message(this, TDialogs::Kind::Error,
                                    tr("Cannot open %1: %2.").arg(shown, reader.errorString()),
                                    QMessageBox::Ok);
        // A file that fails to read is dropped from the recent list only when it no longer exists.
        // Other read errors keep it.
        if (!QFileInfo::exists(fileName))
            DesignerSettings::RemoveRecentDesign(fileName);
        return false;
    }
    // Only an exact size match is accepted: a 128 by 64 picture is refused for a 128 by 32 design.
    if (picture.width() != FScreenWidth || picture.height() != FScreenHeight) {
        TDialogs::Current().Message(this, TDialogs::Kind::Error,
                                    tr("%1 is %2 x %3 pixels, but the design is %4 x %5. Use "
                                       "Import Graphic to scale a picture to the "
                                       "design.")
                                        .arg(shown)
                                        .arg(picture.width())
                                        .arg(picture.height())
                                        .arg(FScreenWidth)
                                        .arg(FScreenHeight),
                                    QMessageBox::Ok);
        return false;
    }
    AddUndo();
    DesignGeometry::SetFromPicture(*FScreen, picture);
    // Saving goes back to this file; undo still returns to the design before.
    FScreen->Modified = false;
    FHistory.MarkSaved(*FScreen);
    SetFileName(fileName);
    Repaint();
    UpdateActions();
    return true;
}

double TFormMain::CellSize() const {
    // When zoomed, the cell size is the whole level.
    if (FZoom > 0)
        return FZoom;
    Screen730EditMain->CalcDrawSize();
    // When fitted, the cell size is the draw width over the design width: 320 pixels for 128
    // columns gives 2.5. A design of width 0 counts as 1.0.
    return FScreen->Width() > 0 ? double(Screen730EditMain->DrawWidth()) / FScreen->Width() : 1.0;
}

// Zooms to cellSize while keeping the design point under editorPoint at the same place in the
// viewport. A size of 0, an empty design, or an editor side past LargestEditorSide is refused:
// 1000 columns at 40 would need 40000 pixels.
void TFormMain::ZoomAbout(int cellSize, QPoint editorPoint) {
    const int largestSide = qMax(FScreen->Width(), FScreen->Height());
    if (cellSize <= 0 || largestSide <= 0 || qint64(cellSize) * largestSide > LargestEditorSide)
        return;
    const QPoint viewportPoint = Screen730EditMain->mapTo(ScrollBoxMain->viewport(), editorPoint);
    // The point in design cells, measured with the old cell size. At 2.5, editor point (100, 50)
    // is (40, 20).
    const QPointF screenPoint = QPointF(editorPoint) / CellSize();
    FZoom = cellSize;
    ScrollBoxMain->setWidgetResizable(false);
    const QSize design(FScreen->Width() * cellSize, FScreen->Height() * cellSize);
    const QSize view = ScrollBoxMain->viewport()->size();
    // Where the editor's corner must be in the viewport for the point to stay
    // under the mouse. Scrolling alone cannot put it there when the design
    // would have to leave a gap: the canvas then gets room around the editor.
    // Rounding may not move the point off its cell.
    Screen730EditMain->CalcDrawSize();
    // The cell is read from the editor before PlaceEditor resizes it, so it is the cell under the
    // point at the old size.
    const QPoint cell(Screen730EditMain->XToColumn(editorPoint.x()),
                      Screen730EditMain->YToRow(editorPoint.y()));
    const auto keptOnCell = [cellSize](double point, int index) {
        // Scales the point to the new size, clamped into its own cell. At 4 pixels a cell, 40
        // becomes 160, kept within 160 to 163.
        return qBound(index * cellSize, int(std::lround(point * cellSize)),
                      index * cellSize + cellSize - 1);
    };
    const QPoint newPoint(keptOnCell(screenPoint.x(), cell.x()),
                          keptOnCell(screenPoint.y(), cell.y()));
    // With the viewport point at (100, 50) and a new point of (160, 80), corner is (-60, -30).
    // That gives no margin and a scroll of (60, 30). A positive corner instead becomes a margin,
    // with the scroll at 0.
    const QPoint corner = viewportPoint - newPoint;
    const QPoint margin(qMax(0, corner.x()), qMax(0, corner.y()));
    const QPoint scroll = margin - corner;
    // The canvas is at least large enough for the margin plus the design, and for the scroll plus
    // the viewport, so the scroll values set below are within range.
    const QSize canvas(qMax(margin.x() + design.width(), scroll.x() + view.width()),
                       qMax(margin.y() + design.height(), scroll.y() + view.height()));
    // The canvas must have its new size before the scroll bars are set, or their range would cut
    // the values short.
    PlaceEditor(margin, canvas);
    // Mouse positions map to cells of the new size from now on.
    Screen730EditMain->CalcDrawSize();
    ScrollBoxMain->horizontalScrollBar()->setValue(scroll.x());
    ScrollBoxMain->verticalScrollBar()->setValue(scroll.y());
    Repaint();
}

void TFormMain::PlaceEditor(QPoint editorPosition, QSize canvasSize) {
    FCanvas->resize(canvasSize);
    // The editor is exactly the design times FZoom in size, so FZoom must be set before this is
    // called.
    Screen730EditMain->setGeometry(
        QRect(editorPosition, QSize(FScreen->Width() * FZoom, FScreen->Height() * FZoom)));
}

QPoint TFormMain::ViewCentre() const {
    // The viewport's centre in editor coordinates: the point Zoom In and Zoom Out keep in place.
    return Screen730EditMain->mapFrom(ScrollBoxMain->viewport(),
                                      ScrollBoxMain->viewport()->rect().center());
}

void TFormMain::ActionZoomInExecute() {
    ZoomAbout(NextZoomLevel(CellSize(), true), ViewCentre());
}

void TFormMain::ActionZoomOutExecute() {
    ZoomAbout(NextZoomLevel(CellSize(), false), ViewCentre());
}

void TFormMain::ActionZoomFitExecute() {
    // Back to fitted. The scroll area sizes the canvas again, and eventFilter keeps the editor
    // filling it.
    FZoom = 0;
    ScrollBoxMain->setWidgetResizable(true);
    Screen730EditMain->setGeometry(FCanvas->rect());
    Repaint();
}

bool TFormMain::FormCloseQuery() {
    // A selection still floating is part of what would be lost.
    Screen730EditMain->LandSelection();
    // Save runs the full save. When saving is refused or fails, Modified stays true and the close
    // is refused. Discard clears Modified, and Cancel leaves it set.
    if (FScreen->Modified) {
        const QString question =
            FFileName.isEmpty() ? tr("The design has unsaved changes. Save them before closing?")
                                : tr("%1 has unsaved changes. Save them before closing?")
                                      .arg(QFileInfo(FFileName).fileName());
        const auto answer = TDialogs::Current().Message(
            this, TDialogs::Kind::Warning, question,
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Save)
            ActionSaveDesignExecute();
        else if (answer == QMessageBox::Discard)
            FScreen->Modified = false;
        UpdateActions();
    }
    // The answer comes from Modified alone: true when the design is saved, discarded, or was never
    // changed.
    return !FScreen->Modified;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // Closing goes ahead only when FormCloseQuery allows it. Otherwise the event is ignored and
    // the window stays open.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
