/*
 * Builds a fixed-size modal dialog that shows the licence text in a read-only box with an OK
 * button below it, placed by absolute geometry in a 453 x 279 client area. When the dialog is
 * shown, showEvent centres it on the primary screen and gives OK the focus.
 */
#include "UnitFormLicense.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr int ClientWidth = 453;
constexpr int ClientHeight = 279;
} // namespace

TFormLicense::TFormLicense(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLicense"));
    setWindowTitle(tr("Software License"));
    setFixedSize(ClientWidth, ClientHeight);
    // The dialog uses a fixed 8-point font rather than its parent's, so the fixed geometry below
    // fits the text.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("MemoLicense"));
    memo->setReadOnly(true);
    // The vertical scroll bar is always shown and the horizontal one never, so long lines wrap
    // within the box's fixed width.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setPlainText(LicenseText());
    // The box keeps an 8-pixel margin left, right and top: width 453 - 16 = 437, height 279 - 52 =
    // 227, which leaves 44 pixels below it for the button row.
    memo->setGeometry(8, 8, ClientWidth - 16, ClientHeight - 52);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    // As the default button, OK takes Enter and accepts the dialog.
    ok->setDefault(true);
    // Centres the 75-pixel button: (453 - 75) / 2 = 189. Its top at 279 - 35 = 244 leaves 10
    // pixels below its 25-pixel height.
    ok->setGeometry((ClientWidth - 75) / 2, ClientHeight - 35, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormLicense::showEvent(QShowEvent* event) {
    // Centred on the screen, not on whatever window is active.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Enter closes it again, even after the text box had the focus.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("ButtonOK")))
        ok->setFocus(Qt::OtherFocusReason);
}

QString TFormLicense::LicenseText() {
    // The whole licence is one translatable string, so a translation replaces it as a unit, with
    // its paragraph breaks.
    return tr("PELMORA SOFTWARE LICENSE\n"
              "\n"
              "1. Use. You may use this software to prepare welcome screens and to "
              "transfer them to gauges that you own or are allowed to configure.\n"
              "\n"
              "2. Copies. You may copy the software for your own use and pass it on "
              "unchanged, together with this licence.\n"
              "\n"
              "3. Your gauge. Writing a welcome screen changes the memory of your "
              "gauge. Keep the gauge switched on and connected until the transfer has "
              "finished. An interrupted transfer can be repeated at any time.\n"
              "\n"
              "4. Your pictures. You are responsible for having the right to use any "
              "picture you import and transfer.\n"
              "\n"
              "5. No warranty. The software is provided \"as is\", without warranty of "
              "any kind. In no event shall the authors be liable for any claim, damages "
              "or other liability arising from the use of the software.\n");
}
