/*
 * Builds the text tool's dialog, with a list of installed font families, a list of point sizes and
 * a text box that wraps its lines. After the dialog closes, the owner reads FontName,
 * FontSizeInPoints and ShownLines. ShownLines wraps the typed text at the box's own width, so the
 * placed lines break where the box showed them to the user. keyPressEvent holds back Esc and
 * Enter, so only the buttons or the close box end the dialog.
 */
#include "UnitFormText.h"

#include "DialogLayout.h"
#include "TEnterKey.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>

#include "DesignText.h"

#include <algorithm>

namespace {

// Turning off autoDefault also stops a button from becoming the default when it gets the focus.
QPushButton* PlainButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Neither Enter nor Esc closes the dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// Private families are dropped before FamilyNames strips the bracketed tags and removes
// duplicates.
QStringList TFormText::InstalledFonts() {
    QStringList fonts;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            fonts.append(family);
    return FamilyNames(fonts);
}

QStringList TFormText::FamilyNames(const QStringList& families) {
    // Matches optional spaces and then one bracketed tag at the very end: "C059 [urw]" becomes
    // "C059", and "Arial" is left as it is.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\[\\]]*\\]$"));
    QStringList names;
    for (QString family : families) {
        family.remove(foundry);
        // The plain name picks one of the foundries' fonts, as any program's would.
        if (!family.isEmpty() && !names.contains(family))
            names.append(family);
    }
    // A stable sort keeps names that differ only in case, such as "abc" and "ABC", in the order
    // they were found; contains() compares with case, so both are kept.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Returns the first match; -1 matters to the caller, because setCurrentIndex(-1) leaves the list
// with nothing selected.
int TFormText::PreferredFontIndex(const QStringList& fonts) {
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i].compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TFormText::TFormText(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Text"));

    auto* group = new QGroupBox(this);
    group->setFixedSize(345, 185);
    ComboBoxFont = new QComboBox(group);
    ComboBoxFont->setGeometry(8, 10, 237, 24);
    const QStringList fonts = InstalledFonts();
    ComboBoxFont->addItems(fonts);
    // At -1 the box shows its placeholder, and FontName returns empty.
    ComboBoxFont->setCurrentIndex(PreferredFontIndex(fonts));
    // Without a choice the default font is used; say which.
    ComboBoxFont->setPlaceholderText(tr("%1 (default)").arg(QGuiApplication::font().family()));

    ComboBoxFontSize = new QComboBox(group);
    ComboBoxFontSize->setGeometry(252, 10, 85, 24);
    // Sizes 6 to 20 give 15 items; index 2 is "8", the same value FontSizeInPoints falls back to.
    for (int size = 6; size <= 20; ++size)
        ComboBoxFontSize->addItem(QString::number(size));
    ComboBoxFontSize->setCurrentIndex(2);

    MemoText = new QPlainTextEdit(group);
    MemoText->setGeometry(8, 40, 329, 137);
    MemoText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks at spaces, and inside a word only when the word alone is wider than the box.
    MemoText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    MemoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the focus on instead of putting a tab into the text.
    MemoText->setTabChangesFocus(true);

    ButtonOK = PlainButton(tr("OK"), this);
    ButtonCancel = PlainButton(tr("Cancel"), this);
    LayOutDialog(this, group, {ButtonOK, ButtonCancel});
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormText::FontName() const {
    // The placeholder can be on show while the index is -1, so the index is checked rather than
    // the shown text.
    return ComboBoxFont->currentIndex() < 0 ? QString() : ComboBoxFont->currentText();
}

int TFormText::FontSizeInPoints() const {
    bool ok = false;
    const int size = ComboBoxFontSize->currentText().toInt(&ok);
    return ok ? size : 8;
}

qreal TFormText::WrapWidth() const {
    // The box's inner width less the document margin on both sides.
    return MemoText->contentsRect().width() - 2 * MemoText->document()->documentMargin();
}

QStringList TFormText::ShownLines() const {
    return WrapTextLines(MemoText->toPlainText(), MemoText->font(), WrapWidth());
}

void TFormText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing puts the focus in the text box, so typing goes straight into it.
    MemoText->setFocus(Qt::OtherFocusReason);
}

void TFormText::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Esc and accept on Enter; this dialog closes
    // only through its buttons or its close box. Enter on a focused button
    // presses that button.
    if (PressFocusedButton(this, event))
        return;
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // The key is ignored rather than passed to QDialog, whose handler would close the dialog.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
