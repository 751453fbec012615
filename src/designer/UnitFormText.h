#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// The text tool's dialog: font, size in points and the lines to place. It is
// created once and keeps what the user left in it, also after Cancel.
class TFormText : public QDialog {
    Q_OBJECT
  public:
    explicit TFormText(QWidget* parent = nullptr);

    // The installed font families, alphabetical without regard to case.
    static QStringList InstalledFonts();
    // Families as a user knows them: the font system tells foundries apart
    // as "C059 [urw]" and "C059 [UKWN]"; each family is listed once, by its
    // plain name, sorted without regard to case.
    static QStringList FamilyNames(const QStringList& families);
    // The item selected at start: "Arial" without regard to case, else -1.
    static int PreferredFontIndex(const QStringList& fonts);

    // The selected family; empty when none is selected (the default font).
    QString FontName() const;
    // The selected size, 8 when the text is no number.
    int FontSizeInPoints() const;
    // The lines as the text box shows them (wrapped pieces count).
    QStringList ShownLines() const;
    // The width the text box wraps its lines at.
    qreal WrapWidth() const;

    QComboBox* ComboBoxFont = nullptr;
    QComboBox* ComboBoxFontSize = nullptr;
    QPlainTextEdit* MemoText = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
