#pragma once

#include "TDesignHistory.h"

#include <QImage>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QToolBar;
class TFormAbout;
class TFormScalingMethod;
class TFormText;
class TScreen730;
class TScreen730Edit;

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
    // True when the design was written.
    bool ActionSaveDesignExecute();
    void ActionClearExecute();
    void ActionUndoExecute();
    void ActionRedoExecute();
    void ActionAboutExecute();
    void ActionTextExecute();
    void ActionEscapeExecute();
    void DrawTextAt(int x, int y);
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
    QToolBar* ToolBarMain = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Clears the mouse position when the mouse leaves the editor.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    QAction* NewAction(const QString& caption, const QKeySequence& shortcut, const QString& hint,
                       void (TFormMain::*handler)());
    // Runs a command; an error ends it and is shown in the error box.
    bool Guarded(const std::function<void()>& command);
    int RunModal(QDialog& dialog);
    void Screen730EditMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                                    bool& allowPixel);
    void Screen730EditMainMouseMove(int x, int y);
    // Column and row under the mouse in status panel 1, empty off the picture.
    void ShowMousePosition(int x, int y);
    // True when the design was written; false when the user cancelled.
    bool SaveDesign();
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
    QLabel* FStatusPanels[2] = {nullptr, nullptr};
    TFormAbout* FFormAbout = nullptr;
    TFormScalingMethod* FFormScalingMethod = nullptr;
    TFormText* FFormText = nullptr;
};
