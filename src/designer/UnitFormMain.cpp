#include "UnitFormMain.h"

#include "DesignBitmap.h"
#include "DesignText.h"
#include "DesignerArt.h"
#include "GuardedCall.h"
#include "AtomicFile.h"
#include "ScreenSizeArguments.h"
#include "TDialogs.h"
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
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

const QString SaveFilter = QStringLiteral("Bitmaps (*.bmp);;All Files (*)");
const QString PlacingHint = QStringLiteral("Press ESCAPE to abandon, or left click to place");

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

    Screen730EditMain = new TScreen730Edit(this);
    setCentralWidget(Screen730EditMain);
    Screen730EditMain->SetScreen(FScreen.get());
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
}

void TFormMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(ActionImportGraphic);
    file->addAction(ActionSaveDesign);
    file->addSeparator();
    file->addAction(ActionClear);
    file->addSeparator();
    file->addAction(ActionExit);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(ActionUndo);
    edit->addAction(ActionRedo);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(ActionAbout);
    for (QMenu* menu : {file, edit, help})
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
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::ActionImportGraphicExecute() {
    EndTextPlacement();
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
    EndTextPlacement();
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
    EndTextPlacement();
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
    EndTextPlacement();
    if (FHistory.Undo(*FScreen))
        Repaint();
}

void TFormMain::ActionRedoExecute() {
    EndTextPlacement();
    if (FHistory.Redo(*FScreen))
        Repaint();
}

void TFormMain::ActionAboutExecute() { RunModal(*FFormAbout); }

void TFormMain::ActionTextExecute() {
    if (RunModal(*FFormText) != QDialog::Accepted)
        return;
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

void TFormMain::ActionEscapeExecute() { EndTextPlacement(); }

void TFormMain::EndTextPlacement() {
    if (!FPlacingText)
        return;
    FPlacingText = false;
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
    const int charHeight = CharHeightForSize(FFormText->FontSizeInPoints(), Screen730EditMain->logicalDpiY());
    const QFont font = DesignFont(FFormText->FontName(), charHeight);
    const int column = Screen730EditMain->XToColumn(x);
    const int row = Screen730EditMain->YToRow(y);
    DrawTextLines(*FScreen, FFormText->ShownLines(), font, charHeight, column, row - charHeight);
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
