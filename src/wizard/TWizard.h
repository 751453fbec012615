#pragma once

#include "TWizardPage.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <map>

class QPushButton;
class QStackedWidget;

// The page container of the wizard: ordered pages with Enabled flags, Next
// and Back that follow those flags (not the visited history), per-page button
// sets, and enter/exit/shown events. The left SideWidth pixels above the
// button bar are left to the owner's side panel.
class TWizard : public QWidget {
    Q_OBJECT
  public:
    static constexpr int ClientWidth = 608;
    static constexpr int ClientHeight = 354;
    static constexpr int SideWidth = 188;
    static constexpr int ButtonBarHeight = 40;

    explicit TWizard(QWidget* parent = nullptr);
    ~TWizard() override;

    void AddPage(TWizardPage* page);
    int PageCount() const { return FPages.size(); }
    TWizardPage* Page(int index) const { return FPages.value(index); }
    int IndexOf(const TWizardPage* page) const;
    TWizardPage* ActivePage() const { return FActive; }

    // Shows page directly; a disabled page is refused. Throws what the
    // page's enter handler throws, and then stays where it was.
    void SetActivePage(TWizardPage* page);

    // The button actions; they throw what the handlers throw (no move then).
    void Next();
    void Back();
    void Finish();
    void Cancel();
    void Help();

    QPushButton* Button(TWizardButton button) const;
    // Puts the focus on widget and has it drawn, also after mouse use.
    void ShowFocus(QWidget* widget);
    // The focus on the button Enter presses here: Next, or Finish; false
    // when the page has neither usable.
    bool FocusDefaultButton();
    std::function<void()> OnCancelButtonClick;

  signals:
    // After every page switch, once the new page is shown.
    void PageChanged();

  protected:
    // Enter moves on like Next (Finish on the last page), Esc is Cancel:
    // both arrive here from whatever page widget did not take them.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPushButton* AddButton(TWizardButton button, const QString& caption, const QString& name);
    void LayOutButtons();
    void UpdateButtons();
    void UpdateDefaultButton();
    // The default frame follows a focused push button, as in a dialog.
    void FollowFocus(QWidget* now);
    void ChangePage(TWizardPage* target);
    // Next (+1) or Back (-1): the page's handler may veto, then the nearest enabled page.
    void Move(int step, const std::function<void(bool& allow)>& handler);
    TWizardPage* NeighbourEnabledPage(int step) const;
    void Guarded(const std::function<void()>& action);
    // Puts the keyboard on the page: its first control (the checked option
    // of a group), else the page itself so Enter and Esc still arrive.
    void FocusPage(TWizardPage* page);
    bool Usable(TWizardButton button) const;

    QList<TWizardPage*> FPages;
    TWizardPage* FActive = nullptr;
    QStackedWidget* FStack = nullptr;
    std::map<TWizardButton, QPushButton*> FButtons;
    // The application's focus changes, followed while this wizard is whole.
    QMetaObject::Connection FFocusFollower;
};
