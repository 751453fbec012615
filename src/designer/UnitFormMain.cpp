#include "UnitFormMain.h"

#include "DesignBitmap.h"
#include "DesignGeometry.h"
#include "DesignText.h"
#include "DesignerArt.h"
#include "GuardedCall.h"
#include "AtomicFile.h"
#include "ScreenSizeArguments.h"
#include "TDialogs.h"
#include "TEnterKey.h"
#include "TOpenPictureDialog.h"
#include "PictureWorker.h"
#include "TPicture.h"
#include "BackgroundWork.h"
#include "UnitDither.h"
#include "UnitFormAbout.h"
#include "UnitFormScaling.h"
#include "UnitFormText.h"
#include "UnitScreen730.h"
#include "UnitScreen730Edit.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace {

const QString SaveFilter = QStringLiteral("Bitmaps (*.bmp);;All Files (*)");
const QString PlacingHint = QStringLiteral("Press ESCAPE to abandon, or left click to place");

// Cell sizes in device pixels that zooming steps through.
constexpr int ZoomLevels[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 64};
// Widgets far larger than this misbehave on X11.
constexpr int LargestEditorSide = 32000;
// The least draw area the window keeps: a 128-pixel row at 2.5 device pixels a cell.
constexpr int MinimumViewWidth = 320;
constexpr int MinimumViewHeight = 160;
constexpr int ToolIconSize = 32;

// The zoom level next above (up) or below the cell size now; 0 when there is none.
int NextZoomLevel(double current, bool up) {
    constexpr double Tolerance = 1e-9;
    if (up) {
        for (const int level : ZoomLevels)
            if (level > current + Tolerance)
                return level;
        return 0;
    }
    for (auto level = std::rbegin(ZoomLevels); level != std::rend(ZoomLevels); ++level)
        if (*level < current - Tolerance)
            return *level;
    return 0;
}

} // namespace

TFormMain::TFormMain(const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), FScreen(std::make_unique<TScreen730>()) {
    setWindowTitle(QStringLiteral("Tessolin"));
    resize(471, 360);
    FRunModal = [](QDialog& dialog) { return dialog.exec(); };

    const TScreenSizeArguments size = TScreenSizeArguments::Parse(parameters);
    FScreenWidth = size.Width;
    FScreenHeight = size.Height;
    FScreen->SetSize(FScreenWidth, FScreenHeight);

    ScrollBoxMain = new QScrollArea(this);
    ScrollBoxMain->setObjectName(QStringLiteral("ScrollBoxMain"));
    ScrollBoxMain->setFrameShape(QFrame::NoFrame);
    ScrollBoxMain->setWidgetResizable(true);
    ScrollBoxMain->setMinimumSize(MinimumViewWidth, MinimumViewHeight);
    // The scroll area passes Tab on: the editor is the stop, not its frame.
    ScrollBoxMain->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(ScrollBoxMain);
    Screen730EditMain = new TScreen730Edit;
    ScrollBoxMain->setWidget(Screen730EditMain);
    Screen730EditMain->SetScreen(FScreen.get());
    Screen730EditMain->OnBeforeChange = [this] { AddUndo(); };
    Screen730EditMain->OnCursorMove = [this](int column, int row) {
        ScrollBoxMain->ensureVisible(Screen730EditMain->Renderer().CellRect(column, row).center().x(),
                                     Screen730EditMain->Renderer().CellRect(column, row).center().y());
        if (FPlacingText) {
            DrawTextAtCell(column, row);
            Repaint();
        }
    };
    Screen730EditMain->OnCursorApply = [this](int column, int row) {
        if (!FPlacingText)
            return false;
        // Space places the text at the cell cursor, as a click does at the mouse.
        EndTextPlacement();
        AddUndo();
        DrawTextAtCell(column, row);
        FScreen->Modified = true;
        Repaint();
        UpdateActions();
        return true;
    };
    Screen730EditMain->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                                            bool& allowPixel) {
        Screen730EditMainMouseDown(button, shift, x, y, allowPixel);
    };
    Screen730EditMain->OnMouseMove = [this](TScreen730Edit*, Qt::KeyboardModifiers, int x, int y) {
        Screen730EditMainMouseMove(x, y);
    };
    Screen730EditMain->installEventFilter(this);
    // Keeps the "Modified" panel in step with strokes.
    Screen730EditMain->OnPixelChange = [this](TScreen730Edit*, int, int) { UpdateActions(); };

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    FFormAbout = new TFormAbout(this);
    FFormScalingMethod = new TFormScalingMethod(this);
    FFormText = new TFormText(this);
    ChainToolBars();
    UpdateActions();

    if (!size.Refusal.isEmpty())
        TDialogs::Current().Message(this, TDialogs::Kind::Warning, size.Refusal, QMessageBox::Ok);
}

TFormMain::~TFormMain() {
    // The editor must not outlive the screen it shows.
    Screen730EditMain->SetScreen(nullptr);
}

QAction* TFormMain::NewAction(const QString& caption, const QKeySequence& shortcut, const QString& hint,
                              void (TFormMain::*handler)()) {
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
    ActionExit = NewAction(QStringLiteral("Exit"), QKeySequence(), QString(), nullptr);
    connect(ActionExit, &QAction::triggered, this, &QWidget::close);
    ActionClear = NewAction(QStringLiteral("Clear"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                            QStringLiteral("Clear design area"), &TFormMain::ActionClearExecute);
    ActionClear->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Clear));
    ActionAbout = NewAction(QStringLiteral("About"), QKeySequence(), QString(), &TFormMain::ActionAboutExecute);
    ActionImportGraphic = NewAction(QStringLiteral("Import Graphic..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                                    QStringLiteral("Import a bitmap or windows meta file"),
                                    &TFormMain::ActionImportGraphicExecute);
    ActionImportGraphic->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Import));
    // Its handler guards itself and answers whether the design was written.
    ActionSaveDesign = NewAction(QStringLiteral("Save Design..."), QKeySequence(Qt::CTRL | Qt::Key_S),
                                 QStringLiteral("Save design to a bitmap"), nullptr);
    ActionSaveDesign->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Save));
    connect(ActionSaveDesign, &QAction::triggered, this, [this] { ActionSaveDesignExecute(); });
    ActionUndo = NewAction(QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), QString(),
                           &TFormMain::ActionUndoExecute);
    ActionRedo = NewAction(QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), QString(),
                           &TFormMain::ActionRedoExecute);
    ActionText = NewAction(QStringLiteral("Text"), QKeySequence(), QString(), &TFormMain::ActionTextExecute);
    ActionText->setIcon(DesignerArt::Icon(DesignerArt::TIcon::Text));
    ActionEscape = NewAction(QStringLiteral("Escape"), QKeySequence(Qt::Key_Escape), QString(),
                             &TFormMain::ActionEscapeExecute);

    ActionOpenDesign = NewAction(tr("Open Design..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                                 tr("Open a saved design of this size to go on with it"),
                                 &TFormMain::ActionOpenDesignExecute);
    ActionInvert = NewAction(tr("Invert"), QKeySequence(Qt::CTRL | Qt::Key_I), tr("Turn every pixel over"),
                             &TFormMain::ActionInvertExecute);
    ActionFlipHorizontal = NewAction(tr("Flip Horizontal"), QKeySequence(), tr("Mirror the design left to right"),
                                     &TFormMain::ActionFlipHorizontalExecute);
    ActionFlipVertical = NewAction(tr("Flip Vertical"), QKeySequence(), tr("Mirror the design top to bottom"),
                                   &TFormMain::ActionFlipVerticalExecute);
    ActionShiftLeft = NewAction(tr("Shift Left"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left),
                                tr("Move the design one pixel left"), &TFormMain::ActionShiftLeftExecute);
    ActionShiftRight = NewAction(tr("Shift Right"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right),
                                 tr("Move the design one pixel right"), &TFormMain::ActionShiftRightExecute);
    ActionShiftUp = NewAction(tr("Shift Up"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
                              tr("Move the design one pixel up"), &TFormMain::ActionShiftUpExecute);
    ActionShiftDown = NewAction(tr("Shift Down"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
                                tr("Move the design one pixel down"), &TFormMain::ActionShiftDownExecute);
    ActionZoomIn = NewAction(tr("Zoom In"), QKeySequence(Qt::CTRL | Qt::Key_Plus), QString(),
                             &TFormMain::ActionZoomInExecute);
    // Ctrl+= too: on many keyboards + needs Shift.
    ActionZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ActionZoomOut = NewAction(tr("Zoom Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), QString(),
                              &TFormMain::ActionZoomOutExecute);
    ActionZoomFit = NewAction(tr("Fit to Window"), QKeySequence(Qt::CTRL | Qt::Key_0), QString(),
                              &TFormMain::ActionZoomFitExecute);

    ActionGroupTools = new QActionGroup(this);
    ActionGroupTools->setExclusive(true);
    ActionPencil = NewTool(tr("Pencil"), QStringLiteral("P"),
                           tr("Pencil: a press toggles a pixel, dragging draws its new value"), TDrawTool::Pencil,
                           int(DesignerArt::TIcon::Pencil));
    ActionLine = NewTool(tr("Line"), QStringLiteral("L"), tr("Line: drag from end to end; right button erases"),
                         TDrawTool::Line, int(DesignerArt::TIcon::Line));
    ActionRectangle = NewTool(tr("Rectangle"), QStringLiteral("R"),
                              tr("Rectangle: drag corner to corner, with Shift filled; right button erases"),
                              TDrawTool::Rectangle, int(DesignerArt::TIcon::Rectangle));
    ActionEllipse = NewTool(tr("Ellipse"), QStringLiteral("E"),
                            tr("Ellipse: drag across its box, with Shift filled; right button erases"),
                            TDrawTool::Ellipse, int(DesignerArt::TIcon::Ellipse));
    ActionFill = NewTool(tr("Fill"), QStringLiteral("F"),
                         tr("Fill: fills the area under the click; right button erases"), TDrawTool::Fill,
                         int(DesignerArt::TIcon::Fill));
    ActionText->setCheckable(true);
    ActionText->setShortcut(QKeySequence(Qt::Key_T));
    ActionText->setToolTip(tr("Text: type text, then place it with a click or Space (%1)")
                               .arg(QKeySequence(Qt::Key_T).toString(QKeySequence::NativeText)));
    ActionGroupTools->addAction(ActionText);
    ActionPencil->setChecked(true);
}

QAction* TFormMain::NewTool(const QString& caption, const QString& key, const QString& hint, TDrawTool tool,
                            int icon) {
    const QKeySequence shortcut(key);
    QAction* action = NewAction(caption, shortcut, QString(), nullptr);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(hint, shortcut.toString(QKeySequence::NativeText)));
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

QAction* TFormMain::ToolAction(TDrawTool tool) const {
    for (QAction* action : {ActionPencil, ActionLine, ActionRectangle, ActionEllipse, ActionFill})
        if (action->data().toInt() == int(tool))
            return action;
    return ActionPencil;
}

void TFormMain::ShowEditorTool() { ToolAction(Screen730EditMain->Tool())->setChecked(true); }

void TFormMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(ActionOpenDesign);
    file->addAction(ActionImportGraphic);
    file->addAction(ActionSaveDesign);
    file->addSeparator();
    file->addAction(ActionClear);
    file->addSeparator();
    file->addAction(ActionExit);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(ActionUndo);
    edit->addAction(ActionRedo);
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
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addActions(ActionGroupTools->actions());
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(ActionAbout);
    for (QMenu* menu : {file, edit, view, tools, help})
        connect(menu, &QMenu::aboutToShow, this, &TFormMain::UpdateActions);
}

void TFormMain::CreateToolBar() {
    ToolBarMain = addToolBar(QStringLiteral("Tools"));
    ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    ToolBarMain->setMovable(false);
    ToolBarMain->setFloatable(false);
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

    ToolBarTools = new QToolBar(tr("Drawing tools"), this);
    ToolBarTools->setObjectName(QStringLiteral("ToolBarTools"));
    ToolBarTools->setMovable(false);
    ToolBarTools->setFloatable(false);
    ToolBarTools->toggleViewAction()->setVisible(false);
    ToolBarTools->setIconSize(QSize(ToolIconSize, ToolIconSize));
    ToolBarTools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBarTools->setOrientation(Qt::Vertical);
    for (QAction* tool : {ActionPencil, ActionLine, ActionRectangle, ActionEllipse, ActionFill})
        ToolBarTools->addAction(tool);
    addToolBar(Qt::LeftToolBarArea, ToolBarTools);
}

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
    if (PressFocusedButton(this, event))
        return;
    QMainWindow::keyPressEvent(event);
}

void TFormMain::CreateStatusBar() {
    for (int panel = 0; panel < 2; ++panel) {
        FStatusPanels[panel] = new QLabel(this);
        FStatusPanels[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    FStatusPanels[0]->setFixedWidth(100);
    statusBar()->addWidget(FStatusPanels[0]);
    statusBar()->addWidget(FStatusPanels[1], 1);
}

QString TFormMain::StatusPanelText(int panel) const { return FStatusPanels[panel]->text(); }

bool TFormMain::Guarded(const std::function<void()>& command) {
    const bool finished = GuardedCall(this, command);
    UpdateActions();
    return finished;
}

int TFormMain::RunModal(QDialog& dialog) { return FRunModal(dialog); }

void TFormMain::Repaint() { Screen730EditMain->update(); }

void TFormMain::UpdateActions() {
    FStatusPanels[0]->setText(FScreen->Modified ? QStringLiteral("Modified") : QString());
    ActionUndo->setEnabled(FHistory.CanUndo());
    ActionRedo->setEnabled(FHistory.CanRedo());
}

void TFormMain::AddUndo() {
    FHistory.AddUndo(*FScreen);
    UpdateActions();
}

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
        ShowMousePosition(x, y);
        return;
    }
    DrawTextAt(x, y);
    Repaint();
}

void TFormMain::ShowMousePosition(int x, int y) {
    const int column = Screen730EditMain->XToColumn(x);
    const int row = Screen730EditMain->YToRow(y);
    // Positions just left of or above the picture also truncate to 0.
    const bool overPicture = x >= 0 && y >= 0 && column >= 0 && row >= 0 && column < FScreen->Width() &&
                             row < FScreen->Height();
    FStatusPanels[1]->setText(overPicture ? QStringLiteral("Column %1, Row %2").arg(column).arg(row) : QString());
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Screen730EditMain && event->type() == QEvent::Leave && !FPlacingText)
        FStatusPanels[1]->clear();
    if (watched == Screen730EditMain && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl+wheel zooms about the mouse; the plain wheel scrolls.
        if (wheel->modifiers().testFlag(Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
            ZoomAbout(NextZoomLevel(CellSize(), wheel->angleDelta().y() > 0), wheel->position().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::ActionImportGraphicExecute() {
    EndPendingWork();
    const QString fileName =
        TDialogs::Current().OpenPictureName(this, QStringLiteral("Import Graphic"), QString(),
                                            TOpenPictureDialog::ValidGraphicsFilter());
    if (fileName.isEmpty())
        return;
    PictureWorker::TDrawnPicture picture;
    const QSize screen(FScreenWidth, FScreenHeight);
    BackgroundWork::Run(this, QStringLiteral("Loading the picture..."), [&picture, &fileName, screen] {
        picture = PictureWorker::Draw(fileName, PictureWorker::ConversionRequests(screen));
    });
    if (RunModal(*FFormScalingMethod) != QDialog::Accepted) {
        Repaint();
        return;
    }
    TScreen730 converted;
    converted.SetSize(FScreenWidth, FScreenHeight);
    const bool keepAspect = FFormScalingMethod->KeepAspect();
    BackgroundWork::Run(this, QStringLiteral("Converting the picture..."), [&, keepAspect] {
        PictureWorker::ConvertDrawnPicture(picture, keepAspect ? 0 : 1, keepAspect, converted);
    });
    AddUndo();
    FScreen->Bitmap() = converted.Bitmap();
    FScreen->Modified = true;
    Repaint();
}

bool TFormMain::SaveDesign() {
    EndPendingWork();
    QString fileName = TDialogs::Current().SaveFileName(this, QStringLiteral("Save Design"), QString(), SaveFilter,
                                                        QStringLiteral("bmp"));
    if (fileName.isEmpty())
        return false;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".bmp");
    WriteFileAtomically(fileName, EncodeDesignBmp(*FScreen));
    FHistory.Clear();
    FScreen->Modified = false;
    return true;
}

bool TFormMain::ActionSaveDesignExecute() {
    bool saved = false;
    Guarded([this, &saved] { saved = SaveDesign(); });
    return saved;
}

void TFormMain::ActionClearExecute() {
    EndPendingWork();
    const auto answer = TDialogs::Current().Message(this, TDialogs::Kind::Confirmation,
                                                    QStringLiteral("Are you sure you wish to clear the design?"),
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    AddUndo();
    FScreen->Clear();
    FScreen->Modified = false;
    Repaint();
}

void TFormMain::ActionUndoExecute() {
    EndPendingWork();
    if (FHistory.Undo(*FScreen))
        Repaint();
}

void TFormMain::ActionRedoExecute() {
    EndPendingWork();
    if (FHistory.Redo(*FScreen))
        Repaint();
}

void TFormMain::ActionAboutExecute() { RunModal(*FFormAbout); }

void TFormMain::ActionTextExecute() {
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
    FStatusPanels[1]->setText(PlacingHint);
    FPlacingText = true;
    Repaint();
}

void TFormMain::ActionEscapeExecute() {
    if (Screen730EditMain->ShapePending())
        Screen730EditMain->CancelShape();
    else
        EndTextPlacement();
}

void TFormMain::EndPendingWork() {
    Screen730EditMain->CancelShape();
    EndTextPlacement();
}

void TFormMain::EndTextPlacement() {
    if (!FPlacingText)
        return;
    FPlacingText = false;
    ShowEditorTool();
    FStatusPanels[1]->clear();
    RestoreTextBackup();
    Repaint();
}

void TFormMain::RestoreTextBackup() {
    if (FTextBackup.size() == FScreen->Bitmap().size())
        FScreen->Bitmap() = FTextBackup;
}

void TFormMain::DrawTextAt(int x, int y) {
    RestoreTextBackup();
    if (Screen730EditMain->DrawWidth() <= 0 || Screen730EditMain->DrawHeight() <= 0)
        return;
    DrawTextAtCell(Screen730EditMain->XToColumn(x), Screen730EditMain->YToRow(y));
}

void TFormMain::DrawTextAtCell(int column, int row) {
    RestoreTextBackup();
    const int charHeight = CharHeightForSize(FFormText->FontSizeInPoints(), Screen730EditMain->logicalDpiY());
    const QFont font = DesignFont(FFormText->FontName(), charHeight);
    DrawTextLines(*FScreen, FFormText->ShownLines(), font, charHeight, column, row - charHeight);
}

void TFormMain::ApplyCommand(const std::function<void(TScreen730&)>& command) {
    EndPendingWork();
    AddUndo();
    command(*FScreen);
    FScreen->Modified = true;
    Repaint();
}

void TFormMain::ActionInvertExecute() { ApplyCommand(DesignGeometry::Invert); }
void TFormMain::ActionFlipHorizontalExecute() { ApplyCommand(DesignGeometry::FlipHorizontal); }
void TFormMain::ActionFlipVerticalExecute() { ApplyCommand(DesignGeometry::FlipVertical); }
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
    const QString fileName = TDialogs::Current().OpenFileName(
        this, tr("Open Design"), QString(), tr("Designs (*.bmp *.png);;All Files (*)"));
    if (fileName.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(fileName);
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        TDialogs::Current().Message(this, TDialogs::Kind::Error,
                                    tr("Cannot open %1: %2.").arg(shown, reader.errorString()), QMessageBox::Ok);
        return;
    }
    if (picture.width() != FScreenWidth || picture.height() != FScreenHeight) {
        TDialogs::Current().Message(
            this, TDialogs::Kind::Error,
            tr("%1 is %2 x %3 pixels, but the design is %4 x %5. Use Import Graphic to scale a picture to the "
               "design.")
                .arg(shown)
                .arg(picture.width())
                .arg(picture.height())
                .arg(FScreenWidth)
                .arg(FScreenHeight),
            QMessageBox::Ok);
        return;
    }
    AddUndo();
    DesignGeometry::SetFromPicture(*FScreen, picture);
    FScreen->Modified = true;
    Repaint();
}

double TFormMain::CellSize() const {
    if (FZoom > 0)
        return FZoom;
    Screen730EditMain->CalcDrawSize();
    return FScreen->Width() > 0 ? double(Screen730EditMain->DrawWidth()) / FScreen->Width() : 1.0;
}

void TFormMain::ZoomAbout(int cellSize, QPoint editorPoint) {
    const int largestSide = qMax(FScreen->Width(), FScreen->Height());
    if (cellSize <= 0 || largestSide <= 0 || qint64(cellSize) * largestSide > LargestEditorSide)
        return;
    const QPoint viewportPoint = Screen730EditMain->mapTo(ScrollBoxMain->viewport(), editorPoint);
    const QPointF screenPoint = QPointF(editorPoint) / CellSize();
    FZoom = cellSize;
    ScrollBoxMain->setWidgetResizable(false);
    Screen730EditMain->resize(FScreen->Width() * cellSize, FScreen->Height() * cellSize);
    // Mouse positions map to cells of the new size from now on.
    Screen730EditMain->CalcDrawSize();
    const QPointF newPoint = screenPoint * cellSize;
    ScrollBoxMain->horizontalScrollBar()->setValue(int(std::lround(newPoint.x() - viewportPoint.x())));
    ScrollBoxMain->verticalScrollBar()->setValue(int(std::lround(newPoint.y() - viewportPoint.y())));
    Repaint();
}

QPoint TFormMain::ViewCentre() const {
    return Screen730EditMain->mapFrom(ScrollBoxMain->viewport(), ScrollBoxMain->viewport()->rect().center());
}

void TFormMain::ActionZoomInExecute() { ZoomAbout(NextZoomLevel(CellSize(), true), ViewCentre()); }

void TFormMain::ActionZoomOutExecute() { ZoomAbout(NextZoomLevel(CellSize(), false), ViewCentre()); }

void TFormMain::ActionZoomFitExecute() {
    FZoom = 0;
    ScrollBoxMain->setWidgetResizable(true);
    Repaint();
}

bool TFormMain::FormCloseQuery() {
    if (FScreen->Modified) {
        const auto answer = TDialogs::Current().Message(
            this, TDialogs::Kind::Warning, QStringLiteral("Save Design before exiting?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            ActionSaveDesignExecute();
        else if (answer == QMessageBox::No)
            FScreen->Modified = false;
        UpdateActions();
    }
    return !FScreen->Modified;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
