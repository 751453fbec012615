#include "TWizard.h"

#include "GuardedCall.h"
#include "TEnterKey.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;
constexpr int PairGap = 3;

// Right to left along the button bar; Start and Last are never shown.
const TWizardButton LayoutOrder[] = {
    TWizardButton::Help, TWizardButton::Cancel, TWizardButton::Finish, TWizardButton::Next,
    TWizardButton::Back, TWizardButton::Last,   TWizardButton::Start};

} // namespace

TWizard::TWizard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KWizardWelcomeScreen"));
    resize(ClientWidth, ClientHeight);
    const int pageHeight = ClientHeight - ButtonBarHeight;
    FStack = new QStackedWidget(this);
    FStack->setObjectName(QStringLiteral("KWizardPages"));
    FStack->setGeometry(SideWidth, 0, ClientWidth - SideWidth, pageHeight);
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("KWizardButtonDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(0, pageHeight, ClientWidth, 2);

    AddButton(TWizardButton::Start, tr("&Start"), QStringLiteral("ButtonStart"));
    AddButton(TWizardButton::Last, tr("&Last"), QStringLiteral("ButtonLast"));
    AddButton(TWizardButton::Back, tr("< &Back"), QStringLiteral("ButtonBack"));
    AddButton(TWizardButton::Next, tr("&Next >"), QStringLiteral("ButtonNext"));
    AddButton(TWizardButton::Finish, tr("&Finish"), QStringLiteral("ButtonFinish"));
    AddButton(TWizardButton::Cancel, tr("Cancel"), QStringLiteral("ButtonCancel"));
    AddButton(TWizardButton::Help, tr("&Help"), QStringLiteral("ButtonHelp"));
    connect(Button(TWizardButton::Back), &QPushButton::clicked, this,
            [this] { Guarded([this] { Back(); }); });
    connect(Button(TWizardButton::Next), &QPushButton::clicked, this,
            [this] { Guarded([this] { Next(); }); });
    connect(Button(TWizardButton::Finish), &QPushButton::clicked, this,
            [this] { Guarded([this] { Finish(); }); });
    connect(Button(TWizardButton::Cancel), &QPushButton::clicked, this,
            [this] { Guarded([this] { Cancel(); }); });
    connect(Button(TWizardButton::Help), &QPushButton::clicked, this,
            [this] { Guarded([this] { Help(); }); });
    FFocusFollower = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { FollowFocus(now); });
    UpdateButtons();
}

// QWidget's destructor moves the focus while it deletes the children: by then
// this is no TWizard any more, so the focus is no longer followed.
TWizard::~TWizard() {
    disconnect(FFocusFollower);
}

void TWizard::ShowFocus(QWidget* widget) {
    // Without this flag the style hides the focus of a window last used by
    // mouse, and Enter would press a button the user cannot see.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::OtherFocusReason);
    widget->update();
    // An inactive window reports no focus change; its default frame follows all the same.
    FollowFocus(widget);
}

bool TWizard::FocusDefaultButton() {
    for (TWizardButton kind : {TWizardButton::Next, TWizardButton::Finish})
        if (Usable(kind)) {
            ShowFocus(Button(kind));
            return true;
        }
    return false;
}

void TWizard::FollowFocus(QWidget* now) {
    // As in a dialog: a focused push button is the one Enter presses, so it
    // alone shows the default frame; elsewhere Next (or Finish) has it.
    if (now && !isAncestorOf(now))
        return; // another window's focus
    auto* focusedButton = qobject_cast<QPushButton*>(now);
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != focusedButton && button->isDefault())
            button->setDefault(false);
    if (focusedButton)
        focusedButton->setDefault(true);
    else
        UpdateDefaultButton();
}

void TWizard::UpdateDefaultButton() {
    const TWizardButtons visible = FActive ? FActive->VisibleButtons() : TWizardButtons();
    // The default button is the one Enter presses: Next, or Finish where
    // the page has no Next.
    const bool nextShown = visible.testFlag(TWizardButton::Next);
    Button(TWizardButton::Next)->setDefault(nextShown);
    Button(TWizardButton::Finish)
        ->setDefault(!nextShown && visible.testFlag(TWizardButton::Finish));
}

QPushButton* TWizard::AddButton(TWizardButton button, const QString& caption, const QString& name) {
    auto* pushButton = new QPushButton(caption, this);
    pushButton->setObjectName(name);
    // Enter on a focused button presses that button, as in a dialog.
    pushButton->setAutoDefault(true);
    FButtons[button] = pushButton;
    return pushButton;
}

QPushButton* TWizard::Button(TWizardButton button) const {
    return FButtons.at(button);
}

void TWizard::AddPage(TWizardPage* page) {
    page->setParent(FStack);
    page->resize(FStack->size());
    FStack->addWidget(page);
    FPages.append(page);
    connect(page, &TWizardPage::ButtonsChanged, this, [this, page] {
        if (page == FActive)
            UpdateButtons();
    });
}

int TWizard::IndexOf(const TWizardPage* page) const {
    return FPages.indexOf(const_cast<TWizardPage*>(page));
}

void TWizard::SetActivePage(TWizardPage* page) {
    if (!page || !page->Enabled() || !FPages.contains(page))
        return;
    ChangePage(page);
}

void TWizard::ChangePage(TWizardPage* target) {
    if (FActive && FActive->OnExitPage)
        FActive->OnExitPage();
    // A failing enter handler leaves the old page in place.
    if (target->OnEnterPage)
        target->OnEnterPage();
    FActive = target;
    FStack->setCurrentWidget(target);
    UpdateButtons();
    FocusPage(target);
    if (target->OnPage)
        target->OnPage();
    emit PageChanged();
}

void TWizard::FocusPage(TWizardPage* page) {
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page;
         widget = widget->nextInFocusChain()) {
        if (!page->isAncestorOf(widget) || !widget->isVisibleTo(page) || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        // Tab enters a group of options at its checked one; so does the page.
        if (auto* option = qobject_cast<QRadioButton*>(widget); option && !option->isChecked())
            for (auto* sibling :
                 option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (sibling->isChecked() && sibling->isEnabled() && sibling->isVisibleTo(page))
                    widget = sibling;
        ShowFocus(widget);
        return;
    }
    // A page without controls (the last one): the button Enter presses;
    // with none ("Please Wait") the page itself, so that Enter presses nothing.
    if (!FocusDefaultButton())
        page->setFocus(Qt::OtherFocusReason);
}

bool TWizard::Usable(TWizardButton button) const {
    const QPushButton* pushButton = Button(button);
    return !pushButton->isHidden() && pushButton->isEnabled();
}

void TWizard::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A page's own button (Design, Browse) under the focus is pressed, not Next.
        if (PressFocusedButton(this, event))
            return;
        if (Usable(TWizardButton::Next))
            Button(TWizardButton::Next)->click();
        else if (Usable(TWizardButton::Finish))
            Button(TWizardButton::Finish)->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        if (Usable(TWizardButton::Cancel))
            Button(TWizardButton::Cancel)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

TWizardPage* TWizard::NeighbourEnabledPage(int step) const {
    for (int i = IndexOf(FActive) + step; i >= 0 && i < FPages.size(); i += step)
        if (FPages[i]->Enabled())
            return FPages[i];
    return nullptr;
}

void TWizard::Move(int step, const std::function<void(bool& allow)>& handler) {
    bool allow = true;
    if (handler)
        handler(allow);
    if (auto* target = allow ? NeighbourEnabledPage(step) : nullptr)
        ChangePage(target);
}

void TWizard::Next() {
    if (FActive)
        Move(+1, FActive->OnNextButtonClick);
}

void TWizard::Back() {
    if (FActive)
        Move(-1, FActive->OnBackButtonClick);
}

void TWizard::Finish() {
    if (FActive && FActive->OnFinishButtonClick)
        FActive->OnFinishButtonClick();
}

void TWizard::Cancel() {
    if (OnCancelButtonClick)
        OnCancelButtonClick();
}

void TWizard::Help() {
    if (FActive && FActive->OnHelpButtonClick)
        FActive->OnHelpButtonClick();
}

void TWizard::UpdateButtons() {
    const TWizardButtons visible = FActive ? FActive->VisibleButtons() : TWizardButtons();
    const TWizardButtons enabled = FActive ? FActive->EnabledButtons() : TWizardButtons();
    for (auto& [kind, button] : FButtons) {
        button->setVisible(visible.testFlag(kind));
        button->setEnabled(enabled.testFlag(kind));
    }
    QWidget* focused = focusWidget();
    FollowFocus(focused && isAncestorOf(focused) ? focused : nullptr);
    LayOutButtons();
}

void TWizard::LayOutButtons() {
    const int top = ClientHeight - ButtonBarHeight + (ButtonBarHeight - ButtonHeight) / 2 + 1;
    int right = ClientWidth - 8;
    for (TWizardButton kind : LayoutOrder) {
        QPushButton* button = FButtons.at(kind);
        if (button->isHidden())
            continue;
        button->setGeometry(right - ButtonWidth, top, ButtonWidth, ButtonHeight);
        // Back and Next sit close as a pair, yet apart enough that each
        // shows its own frame; the others keep a wider gap.
        right -= ButtonWidth + (kind == TWizardButton::Next ? PairGap : 8);
    }
}

void TWizard::Guarded(const std::function<void()>& action) {
    GuardedCall(this, action);
}
