#include "UnitFormAbout.h"

#include "DesignerArt.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// White bold text over the dark picture, right edge at rightEdge.
QLabel* OverlayLabel(const QString& text, int top, int rightEdge, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(11);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const int width = 300;
    // Every label is a 300 by 13 box that ends at rightEdge, and right alignment makes the text
    // end there too: rightEdge 421 gives a box from x 121 to x 421.
    label->setGeometry(rightEdge - width, top, width, 13);
    return label;
}

} // namespace

QString TFormAbout::ProductVersion() {
    return QStringLiteral(TESSOLIN_VERSION);
}

QString TFormAbout::LegalCopyright() {
    return QStringLiteral("Copyright \u00A9 2026 The Pelmora developers");
}

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About"));
    setFixedSize(437, 293);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(4, 4, 429, 245);
    panel->setStyleSheet(QStringLiteral("QFrame { background: black; }"));
    auto* image = new QLabel(panel);
    image->setGeometry(1, 1, 427, 243);
    image->setPixmap(QPixmap::fromImage(DesignerArt::AboutPicture()));

    // Label positions are within the picture.
    LabelTitle = OverlayLabel(QStringLiteral("Tessolin"), 4, 421, image);
    LabelVersionValue =
        OverlayLabel(QStringLiteral("(") + ProductVersion() + QStringLiteral(")"), 17, 421, image);
    LabelCopyright = OverlayLabel(LegalCopyright(), 226, 425, image);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(4, 254, 429, 2);
    ButtonOK = new QPushButton(tr("OK"), this);
    ButtonOK->setGeometry(358, 262, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This runs after the base handler, so the OK button takes focus again each time the dialog is
    // shown.
    ButtonOK->setFocus(Qt::OtherFocusReason);
}
