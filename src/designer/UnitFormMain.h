#pragma once

#include "TDesignHistory.h"
#include "UnitScreen730Edit.h"

#include <QImage>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QDialog;
class QLabel;
class QScrollArea;
class QToolBar;
class TFormAbout;
class TFormScalingMethod;
class TFormText;
class TLcdPreview;
class TScreen730;

// Tessolin's main window: owns the design, shows it in the editor and runs
// the commands, the undo and redo history and the text tool.
class TFormMain : public QMainWindow {
    Q_OBJECT
  public:
    // parameters: the command line after the program name.
    explicit TFormMain(const QStringList& parameters, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Shows our own modal dialogs; tests answer them here.
    using TModalRunner = std::function<int(QDialog& dialog)>;
    void SetModalRunner(TModalRunner runner) { FRunModal = std::move(runner); }

    TScreen730& Screen() { return *FScreen; }
    TScreen730Edit* Editor() const { return Screen730EditMain; }
    const TDesignHistory& History() const { return FHistory; }
    bool PlacingText() const { return FPlacingText; }
    QString StatusPanelText(int panel) const;
    TFormAbout* FormAbout() const { return FFormAbout; }
    TFormScalingMethod* FormScalingMethod() const { return FFormScalingMethod; }
    TFormText* FormText() const { return FFormText; }

    // Records the design just before a change.
    void AddUndo();

    void ActionImportGraphicExecute();
    // Save writes to the design's file, asking for one only when it has
    // none; Save As always asks. Both answer whether the design was written.
    bool ActionSaveDesignExecute();
    bool ActionSaveAsExecute();
    // The file the design was opened from or saved to last; empty for a new one.
    QString FileName() const { return FFileName; }
    // Called with the whole path after each save (the wizard takes it).
    std::function<void(const QString& fileName)> OnSaved;
    // Opens a design file of the design's size, one to one; false when refused.
    bool OpenDesignFile(const QString& fileName);
    void ActionCutExecute();
    void ActionCopyExecute();
    void ActionPasteExecute();
    void ActionDeleteExecute();
    void ActionSelectAllExecute();
    void ActionClearExecute();
    void ActionUndoExecute();
    void ActionRedoExecute();
    void ActionAboutExecute();
    void ActionTextExecute();
    void ActionEscapeExecute();
    // A BMP or PNG of the design's own size, one to one.
    void ActionOpenDesignExecute();
    void ActionInvertExecute();
    void ActionFlipHorizontalExecute();
    void ActionFlipVerticalExecute();
    void ActionShiftLeftExecute();
    void ActionShiftRightExecute();
    void ActionShiftUpExecute();
    void ActionShiftDownExecute();
    void ActionZoomInExecute();
    void ActionZoomOutExecute();
    void ActionZoomFitExecute();
    // Text at the mouse position (editor coordinates) or at a cell.
    void DrawTextAt(int x, int y);
    void DrawTextAtCell(int column, int row);

    // The cell size in device pixels, 0 while the design fits the window.
    int Zoom() const { return FZoom; }
    // Zooms to cellSize keeping the screen point under editorPoint where it is.
    void ZoomAbout(int cellSize, QPoint editorPoint);
    QScrollArea* ScrollBox() const { return ScrollBoxMain; }
    // The design on the gauge's LCD at actual size, beside the editor.
    TLcdPreview* Preview() const { return FPreview; }
    // The checked tool's action.
    QAction* ToolAction(TDrawTool tool) const;
    // Enabling and the "Modified" panel, refreshed after every change.
    void UpdateActions();
    // Whether the window may close now (asks about unsaved changes).
    bool FormCloseQuery();

    QAction* ActionExit = nullptr;
    QAction* ActionClear = nullptr;
    QAction* ActionAbout = nullptr;
    QAction* ActionImportGraphic = nullptr;
    QAction* ActionSaveDesign = nullptr;
    QAction* ActionUndo = nullptr;
    QAction* ActionRedo = nullptr;
    QAction* ActionText = nullptr;
    QAction* ActionEscape = nullptr;
    QAction* ActionOpenDesign = nullptr;
    QAction* ActionInvert = nullptr;
    QAction* ActionFlipHorizontal = nullptr;
    QAction* ActionFlipVertical = nullptr;
    QAction* ActionShiftLeft = nullptr;
    QAction* ActionShiftRight = nullptr;
    QAction* ActionShiftUp = nullptr;
    QAction* ActionShiftDown = nullptr;
    QAction* ActionZoomIn = nullptr;
    QAction* ActionZoomOut = nullptr;
    QAction* ActionZoomFit = nullptr;
    QAction* ActionPencil = nullptr;
    QAction* ActionLine = nullptr;
    QAction* ActionRectangle = nullptr;
    QAction* ActionEllipse = nullptr;
    QAction* ActionFill = nullptr;
    QAction* ActionSelect = nullptr;
    QAction* ActionSaveAs = nullptr;
    QAction* ActionCut = nullptr;
    QAction* ActionCopy = nullptr;
    QAction* ActionPaste = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionShowGrid = nullptr;
    QAction* ActionShowPreview = nullptr;
    QMenu* MenuRecent = nullptr;
    QActionGroup* ActionGroupTools = nullptr;
    QToolBar* ToolBarMain = nullptr;
    QToolBar* ToolBarTools = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter on a focused tool-bar button presses it.
    void keyPressEvent(QKeyEvent* event) override;
    // Clears the mouse position when the mouse leaves the editor.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    QAction* NewTool(const QString& caption, const QString& key, const QString& hint,
                     TDrawTool tool, int icon);
    // Tool-bar buttons take the keyboard focus by Tab.
    void ChainToolBars();
    // Runs a whole-picture command as one undo step.
    void ApplyCommand(const std::function<void(TScreen730&)>& command);
    // A dragged shape and a pending text placement end before another command.
    void EndPendingWork();
    // The tool bar and menu show the editor's tool again after the text tool.
    void ShowEditorTool();
    // The cell size the design is shown at now (fit included).
    double CellSize() const;
    // The editor point at the middle of the visible part.
    QPoint ViewCentre() const;
    QAction* NewAction(const QString& caption, const QKeySequence& shortcut, const QString& hint,
                       void (TFormMain::*handler)());
    // Runs a command; an error ends it and is shown in the error box.
    bool Guarded(const std::function<void()>& command);
    int RunModal(QDialog& dialog);
    void Screen730EditMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                    int y, bool& allowPixel);
    void Screen730EditMainMouseMove(int x, int y);
    // Column and row under the mouse in status panel 1, empty off the picture.
    void ShowMousePosition(int x, int y);
    // True when the design was written; false when the user cancelled.
    bool SaveDesign(bool askName);
    // Writes the design to fileName (PNG or BMP by its extension).
    void WriteDesign(const QString& fileName);
    void SetFileName(const QString& fileName);
    void UpdateTitle();
    void FillRecentMenu();
    // Places the editor in the canvas for the zoom now.
    void PlaceEditor(QPoint editorPosition, QSize canvasSize);
    void RestoreTextBackup();
    // Other commands work on the design without the preview.
    void EndTextPlacement();
    void Repaint();

    std::unique_ptr<TScreen730> FScreen;
    int FScreenWidth = 0;
    int FScreenHeight = 0;
    QImage FTextBackup;
    bool FPlacingText = false;
    TDesignHistory FHistory;
    TModalRunner FRunModal;

    TScreen730Edit* Screen730EditMain = nullptr;
    QScrollArea* ScrollBoxMain = nullptr;
    // The scroll area's widget: it holds the editor, with room around it
    // where zooming about the mouse needs it.
    QWidget* FCanvas = nullptr;
    TLcdPreview* FPreview = nullptr;
    QString FFileName;
    int FZoom = 0;
    QLabel* FStatusPanels[2] = {nullptr, nullptr};
    TFormAbout* FFormAbout = nullptr;
    TFormScalingMethod* FFormScalingMethod = nullptr;
    TFormText* FFormText = nullptr;
};
