/*
 * Builds a wizard page of a given kind with its default button sets. Every kind but Welcome also
 * gets a white header band with a title, subtitle and picture above a sunken divider. SetHeader
 * fills and lays out that band. The two button setters store a set and emit ButtonsChanged, on
 * which TWizard updates its buttons when this page is active.
 */
#include "TWizardPage.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace {

constexpr int PictureSize = 55;

TWizardButtons DefaultVisibleButtons(TWizardPage::Kind kind) {
    // Welcome pages show Next and Cancel; every other kind adds Back.
    if (kind == TWizardPage::Kind::Welcome)
        return TWizardButton::Next | TWizardButton::Cancel;
    return TWizardButton::Back | TWizardButton::Next | TWizardButton::Cancel;
}

} // namespace

TWizardPage::TWizardPage(Kind kind, const QString& name, QWidget* parent)
    : QWidget(parent), FKind(kind), FVisibleButtons(DefaultVisibleButtons(kind)) {
    setObjectName(name);
    if (kind == Kind::Welcome)
        return;
    // A white band, as the header picture has a white ground.
    FHeader = new QWidget(this);
    FHeader->setObjectName(name + QStringLiteral("Header"));
    FHeader->setAutoFillBackground(true);
    QPalette band = FHeader->palette();
    band.setColor(QPalette::Window, Qt::white);
    FHeader->setPalette(band);
    FTitle = new QLabel(FHeader);
    FTitle->setObjectName(name + QStringLiteral("Title"));
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FSubtitle = new QLabel(FHeader);
    FSubtitle->setObjectName(name + QStringLiteral("Subtitle"));
    FPicture = new QLabel(FHeader);
    FPicture->setObjectName(name + QStringLiteral("Picture"));
    FDivider = new QFrame(this);
    FDivider->setFrameShape(QFrame::HLine);
    FDivider->setFrameShadow(QFrame::Sunken);
    // Zero wide until SetHeader stretches it to the page width.
    FDivider->setGeometry(0, HeaderHeight - 2, 0, 2);
    FDivider->setObjectName(name + QStringLiteral("Divider"));
}

void TWizardPage::SetHeader(const QString& title, const QString& subtitle, const QPixmap& picture) {
    if (!FTitle)
        return;
    FTitle->setText(title);
    FSubtitle->setText(subtitle);
    FPicture->setPixmap(picture);
    // An unsized page is laid out as 420 wide: the text gets 420 - 55 - 40 = 325 pixels and the
    // picture starts at x 361.
    const int pageWidth = width() > 0 ? width() : 420;
    const int textWidth = pageWidth - PictureSize - 40;
    FTitle->setGeometry(16, 12, textWidth, 16);
    FSubtitle->setGeometry(32, 30, textWidth - 16, 16);
    FPicture->setGeometry(pageWidth - PictureSize - 4, 1, PictureSize, PictureSize);
    FHeader->setGeometry(0, 0, pageWidth, HeaderHeight - 2);
    FDivider->setGeometry(0, HeaderHeight - 2, pageWidth, 2);
}

QString TWizardPage::Title() const {
    return FTitle ? FTitle->text() : QString();
}

QString TWizardPage::Subtitle() const {
    return FSubtitle ? FSubtitle->text() : QString();
}

// Emits even when the set is unchanged.
void TWizardPage::SetVisibleButtons(TWizardButtons buttons) {
    FVisibleButtons = buttons;
    emit ButtonsChanged();
}

void TWizardPage::SetEnabledButtons(TWizardButtons buttons) {
    FEnabledButtons = buttons;
    emit ButtonsChanged();
}
