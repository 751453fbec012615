#pragma once

#include <QFlags>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;

// The buttons of the wizard container, in the order the container knows them.
enum class TWizardButton {
    Start = 0x01,
    Last = 0x02,
    Back = 0x04,
    Next = 0x08,
    Finish = 0x10,
    Cancel = 0x20,
    Help = 0x40,
};
Q_DECLARE_FLAGS(TWizardButtons, TWizardButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWizardButtons)

constexpr TWizardButtons AllWizardButtons = TWizardButtons(0x7f);

// One page of TWizard. Welcome pages have no header; interior pages carry a
// 60 pixel header with title, subtitle, picture and divider.
class TWizardPage : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Welcome, Interior };
    static constexpr int HeaderHeight = 60;

    TWizardPage(Kind kind, const QString& name, QWidget* parent = nullptr);

    Kind PageKind() const { return FKind; }
    void SetHeader(const QString& title, const QString& subtitle, const QPixmap& picture);
    QString Title() const;
    QString Subtitle() const;

    // Disabled pages are skipped by Next and Back and refused by SetActivePage.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }

    TWizardButtons VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TWizardButtons buttons);
    TWizardButtons EnabledButtons() const { return FEnabledButtons; }
    void SetEnabledButtons(TWizardButtons buttons);

    // Events; a Next or Back handler vetoes the move by clearing allow.
    std::function<void()> OnEnterPage;
    std::function<void()> OnExitPage;
    std::function<void()> OnPage;
    std::function<void(bool& allow)> OnNextButtonClick;
    std::function<void(bool& allow)> OnBackButtonClick;
    std::function<void()> OnFinishButtonClick;
    std::function<void()> OnHelpButtonClick;

  signals:
    void ButtonsChanged();

  private:
    Kind FKind;
    bool FEnabled = true;
    TWizardButtons FVisibleButtons;
    TWizardButtons FEnabledButtons = AllWizardButtons;
    QWidget* FHeader = nullptr;
    QLabel* FTitle = nullptr;
    QLabel* FSubtitle = nullptr;
    QLabel* FPicture = nullptr;
    QFrame* FDivider = nullptr;
};
