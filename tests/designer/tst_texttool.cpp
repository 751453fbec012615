// The text tool, its dialog and the About box, at 96 dpi.
#include "DesignText.h"
#include "DesignerTestKit.h"
#include "ScreenTestKit.h"
#include "UnitFormAbout.h"
#include "UnitFormText.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The rows and columns a set of on pixels spans.
QRect OnBounds(const TScreen730& screen, const QRect& within = QRect(0, 0, 1 << 20, 1 << 20)) {
    // Starts as a null rectangle and grows by the union with each on pixel inside within; with no
    // on pixels it stays null, which the tests check with isEmpty. The default within reaches 2^20
    // in both directions and so covers any screen.
    QRect bounds;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (within.contains(x, y) && screen.GetPixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// initTestCase stops the run when this family is not installed, since the pixel checks depend on
// its shapes.
const QString TestFamily = QStringLiteral("Liberation Sans");

// A main window whose editor shows cells of 4 x 4 pixels (512 x 256).
struct TTextFixture : TMainFixture {
    TTextFixture() {
        // This window size gives the editor its cells of 4 × 4 pixels; processEvents lets the
        // layout settle before CalcDrawSize measures it.
        Form.resize(600, 420);
        QApplication::processEvents();
        Editor()->CalcDrawSize();
        TFormText* text = Form.FormText();
        // Picks the test family in the dialog's font box, so every text these tests place uses it.
        text->ComboBoxFont->setCurrentIndex(text->ComboBoxFont->findText(TestFamily));
    }
    // Text, then OK in the dialog with these lines and size.
    void StartText(const QString& lines, int size = 8) {
        // Queues an answer that fills the dialog's box and size and accepts it; triggering Text
        // then opens the dialog and starts the placement.
        ModalAnswers.append([lines, size](QDialog& dialog) {
            auto* text = qobject_cast<TFormText*>(&dialog);
            text->MemoText->setPlainText(lines);
            text->ComboBoxFontSize->setCurrentText(QString::number(size));
            return int(QDialog::Accepted);
        });
        Form.ActionText->trigger();
    }
};

} // namespace

// Each private slot is a test run by QTEST_MAIN, and the _data slots supply their rows.
class TestTextTool : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void CharHeight_data();
    void CharHeight();
    void TextDialog();
    void PreferredFont_data();
    void PreferredFont();
    void FamilyNames_data();
    void FamilyNames();
    void TextDialogKeys();
    void ShownLinesAreTheBoxLines_data();
    void ShownLinesAreTheBoxLines();
    void CellOfSize8AtPixel10_20();
    void PlacingClickOnRow0();
    void EmptyText();
    void BlankMiddleLine();
    void WrappedLongLine();
    void TextNeverClearsPixels();
    void RightButtonPlaces();
    void EscapeWithoutPlacement();
    void EscapeRestoresTheDesign();
    void MovesOnlyPreview();
    void CancelKeepsTheDialog();
    void TextAgainWhilePending_data();
    void TextAgainWhilePending();
    void OtherCommandsEndThePlacement();
    void AboutBox();
};

void TestTextTool::initTestCase() {
    QVERIFY2(TFormText::InstalledFonts().contains(TestFamily), "fonts-liberation is needed");
    // The character heights and dialog sizes below assume 96 dpi.
    QCOMPARE(QApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
}

void TestTextTool::CharHeight_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("height");
    // Heights for 6 to 20 pt, indexed by size − 6; they match size × 96 / 72 rounded to nearest: 8
    // pt gives 10.67, so 11, and 20 pt gives 26.67, so 27.
    const int at96[] = {8, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21, 23, 24, 25, 27};
    for (int size = 6; size <= 20; ++size)
        QTest::addRow("%d pt at 96", size) << size << 96 << at96[size - 6];
    // 6 × 102 / 72 = 8.5, which rounds up to 9.
    QTest::newRow("half rounds up: 6 pt at 102") << 6 << 102 << 9;
    // 8 × 120 / 72 = 13.33 gives 13, and at 72 dpi a point is a pixel, so 10 pt gives 10.
    QTest::newRow("8 pt at 120") << 8 << 120 << 13;
    QTest::newRow("10 pt at 72") << 10 << 72 << 10;
}

void TestTextTool::CharHeight() {
    QFETCH(int, size);
    QFETCH(int, dpi);
    QFETCH(int, height);
    QCOMPARE(CharHeightForSize(size, dpi), height);
    // The design font is set by pixel size, so its pixel size equals the character height.
    QCOMPARE(DesignFont(TestFamily, height).pixelSize(), height);
}

void TestTextTool::TextDialog() {
    TMainFixture f;
    TFormText* text = f.Form.FormText();
    QCOMPARE(text->windowTitle(), QStringLiteral("Text"));
    // Fixed, large enough for its box and buttons with the style's margins.
    QCOMPARE(text->minimumSize(), text->maximumSize());
    QVERIFY(text->width() >= 353 && text->height() >= 219);
    QStringList fonts;
    for (int i = 0; i < text->ComboBoxFont->count(); ++i)
        fonts << text->ComboBoxFont->itemText(i);
    QVERIFY(fonts.size() > 1);
    // The font list is sorted ignoring case.
    for (int i = 1; i < fonts.size(); ++i)
        QVERIFY(QString::compare(fonts[i - 1], fonts[i], Qt::CaseInsensitive) <= 0);
    QVERIFY(!text->ComboBoxFont->isEditable());
    // Each family once, by its plain name.
    QCOMPARE(QSet<QString>(fonts.begin(), fonts.end()).size(), fonts.size());
    for (const QString& font : fonts)
        QVERIFY2(!font.endsWith(QLatin1Char(']')), qPrintable(font));
    // No "Arial" is installed here: nothing selected, the default font used.
    QVERIFY(!fonts.contains(QStringLiteral("Arial"), Qt::CaseInsensitive));
    // With no preferred font present, no item is selected and FontName is empty.
    QCOMPARE(text->ComboBoxFont->currentIndex(), -1);
    QCOMPARE(text->FontName(), QString());
    QStringList sizes;
    for (int i = 0; i < text->ComboBoxFontSize->count(); ++i)
        sizes << text->ComboBoxFontSize->itemText(i);
    QCOMPARE(sizes, (QStringList{"6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17",
                                 "18", "19", "20"}));
    // The size list runs 6 to 20 and starts at 8.
    QCOMPARE(text->ComboBoxFontSize->currentText(), QStringLiteral("8"));
    // Neither button is a default, so Return in the box adds a line instead of pressing OK, as
    // TextDialogKeys shows.
    for (QPushButton* button : {text->ButtonOK, text->ButtonCancel}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QCOMPARE(text->ButtonOK->text(), QStringLiteral("OK"));
    QCOMPARE(text->ButtonCancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(text->MemoText->size(), QSize(329, 137));
    QCOMPARE(text->MemoText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void TestTextTool::PreferredFont_data() {
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<int>("selected");
    // Only an exact name match, ignoring case, is preferred, and its index is returned; a longer
    // name such as "Arial Black" or "Arial Narrow" does not count.
    QTest::newRow("Arial present") << QStringList{"Arial", "Courier New"} << 0;
    QTest::newRow("case ignored") << QStringList{"Arial Black", "ARIAL", "Times"} << 1;
    QTest::newRow("only a longer name") << QStringList{"Arial Narrow", "Liberation Sans"} << -1;
    QTest::newRow("absent") << QStringList{"DejaVu Sans", "Liberation Sans"} << -1;
    QTest::newRow("no fonts") << QStringList() << -1;
}

void TestTextTool::PreferredFont() {
    QFETCH(QStringList, fonts);
    QFETCH(int, selected);
    QCOMPARE(TFormText::PreferredFontIndex(fonts), selected);
}

void TestTextTool::FamilyNames_data() {
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("names");
    // A trailing foundry tag in brackets is dropped, names that then coincide are merged, and the
    // result is sorted ignoring case.
    QTest::newRow("foundries of one family")
        << QStringList{"C059 [UKWN]", "C059 [urw]", "Bitstream Charter"}
        << QStringList{"Bitstream Charter", "C059"};
    QTest::newRow("plain names kept, case ignored in sorting")
        << QStringList{"liberation Serif", "DejaVu Sans", "Liberation Sans"}
        << QStringList{"DejaVu Sans", "Liberation Sans", "liberation Serif"};
    QTest::newRow("a foundry variant beside the plain family")
        << QStringList{"Nimbus Sans", "Nimbus Sans [urw]"} << QStringList{"Nimbus Sans"};
    QTest::newRow("Arial by two foundries")
        << QStringList{"Arial [urw]", "Arial [Monotype]"} << QStringList{"Arial"};
    // Brackets that are not at the end of the name stay.
    QTest::newRow("brackets inside a name stay")
        << QStringList{"Odd [x] Name"} << QStringList{"Odd [x] Name"};
}

void TestTextTool::FamilyNames() {
    QFETCH(QStringList, families);
    QFETCH(QStringList, names);
    QCOMPARE(TFormText::FamilyNames(families), names);
}

void TestTextTool::TextDialogKeys() {
    TMainFixture f;
    TFormText* text = f.Form.FormText();
    // Shown without a modal loop, so the test can type into it.
    text->show();
    QVERIFY(QTest::qWaitForWindowExposed(text));
    text->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(text));
    // Focus starts in the text box.
    QCOMPARE(QApplication::focusWidget(), text->MemoText);
    QTest::keyClicks(text->MemoText, QStringLiteral("one"));
    QTest::keyClick(text->MemoText, Qt::Key_Return);
    QTest::keyClicks(text->MemoText, QStringLiteral("two"));
    // Escape leaves the dialog open; only Cancel closes it, with Rejected as the result.
    QTest::keyClick(text->MemoText, Qt::Key_Escape);
    QVERIFY(text->isVisible());
    QCOMPARE(text->MemoText->toPlainText(), QStringLiteral("one\ntwo"));
    QCOMPARE(text->ShownLines(), (QStringList{"one", "two"}));
    text->ButtonCancel->click();
    QVERIFY(!text->isVisible());
    QCOMPARE(text->result(), int(QDialog::Rejected));
}

void TestTextTool::ShownLinesAreTheBoxLines_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one line") << "Hello" << 1;
    // The trailing empty line is dropped, while "\n\n" makes three empty blocks and so 2 lines
    // once the last is dropped.
    QTest::newRow("empty last line not counted") << "Hello\n" << 1;
    QTest::newRow("blank middle line") << "a\n\nb" << 3;
    QTest::newRow("two empty lines") << "\n\n" << 2;
    // −1 means wrapping must give at least two lines.
    QTest::newRow("long line wraps") << QString("word ").repeated(40) << -1;
    QTest::newRow("unbroken long line wraps") << QString("x").repeated(120) << -1;
}

// The lines the tool draws are the lines the box shows once it is on screen.
void TestTextTool::ShownLinesAreTheBoxLines() {
    QFETCH(QString, typed);
    QFETCH(int, lines);
    TMainFixture f;
    TFormText* text = f.Form.FormText();
    text->MemoText->setPlainText(typed);
    // Lines exist only after layout, so the dialog is shown and the events processed before
    // reading them.
    text->show();
    QVERIFY(QTest::qWaitForWindowExposed(text));
    QApplication::processEvents();
    QStringList shown;
    // Walks each paragraph block and each laid-out line within it, taking the line's slice of the
    // block's text.
    for (QTextBlock block = text->MemoText->document()->begin(); block.isValid();
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        QVERIFY(layout->lineCount() > 0);
        for (int i = 0; i < layout->lineCount(); ++i)
            shown << block.text().mid(layout->lineAt(i).textStart(),
                                      layout->lineAt(i).textLength());
    }
    // Drops one trailing empty line, the same rule as the "empty last line not counted" row.
    if (!shown.isEmpty() && shown.last().isEmpty())
        shown.removeLast();
    QCOMPARE(text->ShownLines(), shown);
    if (lines >= 0)
        QCOMPARE(shown.size(), lines);
    else
        QVERIFY(shown.size() >= 2);
}

// Size 8 (h = 11) with the mouse over pixel (10, 20): line cells at rows 9 and 20.
void TestTextTool::CellOfSize8AtPixel10_20() {
    TTextFixture f;
    f.StartText(QStringLiteral("H\nH"));
    QCOMPARE(f.Form.StatusPanelText(1),
             QStringLiteral("Press ESCAPE to abandon, or left click to place"));
    // The click places the text and ends the placement.
    f.Click(f.Centre(10, 20));
    const QFontMetrics metrics(DesignFont(TestFamily, 11));
    // The first line's pixels are looked for in rows 0 to 19 and the second's in rows 20 to 63.
    const QRect first = OnBounds(f.Form.Screen(), QRect(0, 0, 128, 20));
    const QRect second = OnBounds(f.Form.Screen(), QRect(0, 20, 128, 44));
    QVERIFY(!first.isEmpty());
    // Lines are one character height (11) apart.
    QCOMPARE(second, first.translated(0, 11));
    // The glyph lies inside its character cell, starting at column 10, row 9.
    QVERIFY(first.top() >= 9 && first.bottom() < 9 + metrics.height());
    QVERIFY(first.left() >= 10 &&
            first.left() <= 10 + metrics.horizontalAdvance(QLatin1Char('H')) / 3);
    // H has no descender, so its lowest row is the baseline, ascent rows below the cell's top.
    QCOMPARE(first.bottom(), 9 + metrics.ascent() - 1); // sits on the baseline
    // Placing marks the design modified, adds one step and clears the status text.
    QVERIFY(f.Form.Screen().Modified);
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QCOMPARE(f.Form.StatusPanelText(1), QString());
    QVERIFY(!f.Form.PlacingText());
}

void TestTextTool::PlacingClickOnRow0() {
    TTextFixture f;
    // At 20 pt the character height is 27.
    f.StartText(QStringLiteral("Hg"), 20);
    // As in the size-8 case the cell ends just above the clicked row, so it starts at 0 − 27 and
    // everything above row 0 is cut off, which is why the bounds start at row 0.
    f.Click(f.Centre(5, 0));
    const QRect bounds = OnBounds(f.Form.Screen());
    QVERIFY(!bounds.isEmpty()); // only the descender reaches below row 0
    QCOMPARE(bounds.top(), 0);
    const int charHeight = 27;
    const QFontMetrics metrics(DesignFont(TestFamily, charHeight));
    // Nothing reaches below the cell's last row, −27 + the font's height.
    QVERIFY(bounds.bottom() <= -charHeight + metrics.height());
}

void TestTextTool::EmptyText() {
    TTextFixture f;
    f.StartText(QString());
    // An empty text still starts a placement.
    QVERIFY(f.Form.PlacingText());
    f.Click(f.Centre(30, 30));
    // Placing it sets no pixels but still records a step and marks the design modified.
    QCOMPARE(OnCount(f.Form.Screen()), 0);
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(f.Form.Screen().Modified);
}

void TestTextTool::BlankMiddleLine() {
    TTextFixture f;
    f.StartText(QStringLiteral("H\n\nH"));
    f.Click(f.Centre(10, 20));
    const QRect first = OnBounds(f.Form.Screen(), QRect(0, 0, 128, 20));
    const QRect third = OnBounds(f.Form.Screen(), QRect(0, 20, 128, 44));
    // The blank line keeps its height, so the third line lies 2 × 11 rows below the first.
    QCOMPARE(third, first.translated(0, 2 * 11));
}

void TestTextTool::WrappedLongLine() {
    TTextFixture f;
    // A hundred "I " pieces are too wide for the box and wrap.
    const QString longLine = QString("I ").repeated(100);
    f.StartText(longLine);
    const QStringList lines = f.Form.FormText()->ShownLines();
    QVERIFY(lines.size() >= 2);
    // Clicking row 11 puts the first cell at rows 0 to 10, and the windows below are 11 rows each.
    f.Click(f.Centre(0, 11));
    // Each piece starts at column 0, one character height below the last.
    const QRect first = OnBounds(f.Form.Screen(), QRect(0, 0, 128, 11));
    const QRect second = OnBounds(f.Form.Screen(), QRect(0, 11, 128, 11));
    QVERIFY(!first.isEmpty());
    QCOMPARE(second.top(), first.top() + 11);
    QCOMPARE(second.left(), first.left());
}

void TestTextTool::TextNeverClearsPixels() {
    TTextFixture f;
    // A fixed seed makes the pattern the same on each run; about a third of the pixels are on.
    QRandomGenerator random(5);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            f.Form.Screen().SetPixel(x, y, random.bounded(3) == 0);
    // The bitmap is copied because the screen draws into it; each scan line holds one byte per
    // pixel.
    const QImage before = f.Form.Screen().Bitmap().copy();
    f.StartText(QStringLiteral("Mmm Www\nQuiz"), 14);
    f.Click(f.Centre(3, 40));
    int added = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool wasOn = before.constScanLine(y)[x] == TScreen730::OnIndex;
            // Every pixel that was on is still on: text only adds pixels.
            QVERIFY(!wasOn || f.Form.Screen().GetPixel(x, y));
            added += !wasOn && f.Form.Screen().GetPixel(x, y);
        }
    // At least 21 pixels must be new, so the text was drawn at all.
    QVERIFY(added > 20);
    for (int y = 0; y < 64; ++y) // two levels only: every byte is on or off
        for (int x = 0; x < 128; ++x)
            QVERIFY(f.Form.Screen().Bitmap().constScanLine(y)[x] <= TScreen730::OffIndex);
}

void TestTextTool::RightButtonPlaces() {
    TTextFixture f;
    f.Form.Screen().SetPixel(60, 40, true);
    f.StartText(QStringLiteral("H"));
    // The right button places the text too and does not toggle the pixel under the mouse.
    f.Click(f.Centre(60, 40), Qt::RightButton);
    QVERIFY(f.Form.Screen().GetPixel(60, 40)); // not toggled
    // The cell ends above row 40, so the text lies within rows 29 to 39.
    QVERIFY(!OnBounds(f.Form.Screen(), QRect(0, 29, 128, 11)).isEmpty());
    QVERIFY(!f.Form.PlacingText());
    // The click leaves no drawing stroke in progress.
    QVERIFY(!f.Editor()->Drawing());
    QCOMPARE(f.Form.History().UndoCount(), 1);
    f.Form.ActionUndo->trigger();
    // Undo removes the text and leaves only the original pixel.
    QCOMPARE(OnCount(f.Form.Screen()), 1);
}

void TestTextTool::EscapeWithoutPlacement() {
    TTextFixture f;
    f.Form.Screen().SetPixel(1, 1, true);
    const QImage before = f.Form.Screen().Bitmap().copy();
    f.Form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Form));
    // Escape with nothing being placed changes nothing: bitmap, Modified flag and history stay as
    // they were.
    QTest::keyClick(&f.Form, Qt::Key_Escape);
    QCOMPARE(f.Form.Screen().Bitmap(), before);
    QVERIFY(!f.Form.Screen().Modified);
    QCOMPARE(f.Form.History().UndoCount(), 0);
}

void TestTextTool::EscapeRestoresTheDesign() {
    TTextFixture f;
    // The click draws a pixel, which marks the design modified and records one step.
    f.Click(f.Centre(50, 50)); // some design, already modified
    const QImage before = f.Form.Screen().Bitmap().copy();
    f.StartText(QStringLiteral("Hello"), 12);
    f.MoveTo(f.Centre(20, 30));
    // Moving the mouse draws the preview into the screen.
    QVERIFY(OnCount(f.Form.Screen()) > 1);
    f.Form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Form));
    // Escape removes the preview: the bitmap comes back and the history stays at the click's one
    // step.
    QTest::keyClick(&f.Form, Qt::Key_Escape);
    QVERIFY(!f.Form.PlacingText());
    QCOMPARE(f.Form.Screen().Bitmap(), before);
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QCOMPARE(f.Form.StatusPanelText(1), QString());
}

void TestTextTool::MovesOnlyPreview() {
    TTextFixture f;
    f.StartText(QStringLiteral("Hi"));
    // The preview appears only once the mouse moves.
    QCOMPARE(OnCount(f.Form.Screen()), 0); // nothing until the mouse moves
    f.MoveTo(f.Centre(10, 20));
    const QRect here = OnBounds(f.Form.Screen());
    f.MoveTo(f.Centre(40, 50));
    const QRect there = OnBounds(f.Form.Screen());
    // Moving (30, 30) cells moves the preview by the same amount, so the old preview is erased.
    QCOMPARE(there, here.translated(30, 30)); // the old preview is gone
    // Previews neither mark the design modified nor record steps.
    QVERIFY(!f.Form.Screen().Modified);
    QCOMPARE(f.Form.History().UndoCount(), 0);
    QCOMPARE(f.Form.StatusPanelText(0), QString());
}

void TestTextTool::CancelKeepsTheDialog() {
    TTextFixture f;
    // Fills the dialog and cancels it, which starts no placement.
    f.ModalAnswers.append([](QDialog& dialog) {
        auto* text = qobject_cast<TFormText*>(&dialog);
        text->MemoText->setPlainText(QStringLiteral("kept"));
        text->ComboBoxFontSize->setCurrentText(QStringLiteral("14"));
        return int(QDialog::Rejected);
    });
    f.Form.ActionText->trigger();
    QVERIFY(!f.Form.PlacingText());
    QCOMPARE(f.Form.StatusPanelText(1), QString());
    QString seen;
    // The next opening reads what the dialog holds: the text, size and font from before are still
    // there.
    f.ModalAnswers.append([&seen](QDialog& dialog) {
        auto* text = qobject_cast<TFormText*>(&dialog);
        seen = text->MemoText->toPlainText() + QLatin1Char('/') +
               text->ComboBoxFontSize->currentText() + QLatin1Char('/') + text->FontName();
        return int(QDialog::Rejected);
    });
    f.Form.ActionText->trigger();
    QCOMPARE(seen, QStringLiteral("kept/14/") + TestFamily);
}

void TestTextTool::TextAgainWhilePending_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// A second Text while a placement is pending keeps the design it began with:
// the last preview never becomes part of the design.
void TestTextTool::TextAgainWhilePending() {
    QFETCH(bool, accept);
    TTextFixture f;
    f.StartText(QStringLiteral("One"));
    f.MoveTo(f.Centre(10, 20));
    const QRect firstPreview = OnBounds(f.Form.Screen());
    if (accept)
        f.StartText(QStringLiteral("Two"));
    else
        f.AnswerModal(QDialog::Rejected), f.Form.ActionText->trigger();
    // After OK a new placement starts; after Cancel the pending one goes on.
    QVERIFY(f.Form.PlacingText());
    f.MoveTo(f.Centre(60, 50));
    // After moving away, the first preview's area is empty.
    QVERIFY(OnBounds(f.Form.Screen(), firstPreview).isEmpty());
    QTest::keyClick(&f.Form, Qt::Key_Escape);
    // After Escape no pixels remain: neither preview became part of the design.
    QCOMPARE(OnCount(f.Form.Screen()), 0);
}

// Other commands end a pending placement first and work on the design
// without the preview.
void TestTextTool::OtherCommandsEndThePlacement() {
    QTemporaryDir folder;
    TTextFixture f;
    f.Click(f.Centre(1, 1));
    const QImage design = f.Form.Screen().Bitmap().copy();
    f.StartText(QStringLiteral("Preview"));
    f.MoveTo(f.Centre(10, 30));
    // The file name that the save dialog will return.
    f.Dialogs.FileNames << folder.filePath(QStringLiteral("d.bmp"));
    // Saving ends the placement first and leaves the design without the preview.
    f.Form.ActionSaveDesign->trigger();
    QVERIFY(!f.Form.PlacingText());
    QCOMPARE(f.Form.StatusPanelText(1), QString());
    QCOMPARE(f.Form.Screen().Bitmap(), design);

    f.StartText(QStringLiteral("Preview"));
    f.MoveTo(f.Centre(10, 30));
    // The answer Yes is queued for Clear's question.
    f.Dialogs.Answers << QMessageBox::Yes;
    f.Form.ActionClear->trigger();
    // Undoing the clear brings back the design from before the preview.
    f.Form.ActionUndo->trigger();
    QCOMPARE(f.Form.Screen().Bitmap(), design); // the snapshot held no preview
}

void TestTextTool::AboutBox() {
    TMainFixture f;
    // The About box is accepted as soon as it opens, and its title is recorded.
    f.AnswerModal(QDialog::Accepted);
    f.Form.ActionAbout->trigger();
    QCOMPARE(f.ModalTitles, QStringList{"About"});
    TFormAbout* about = f.Form.FormAbout();
    QCOMPARE(about->size(), QSize(437, 293));
    QCOMPARE(about->LabelTitle->text(), QStringLiteral("Tessolin"));
    QCOMPARE(about->LabelVersionValue->text(), QStringLiteral("(1.02)"));
    QVERIFY(about->LabelCopyright->text().contains(QStringLiteral("Pelmora developers")));
    // The version label lies below the title.
    QVERIFY(about->LabelVersionValue->geometry().top() >= about->LabelTitle->geometry().bottom());
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // Converted to RGB32 so that pixel() and qGray read the colour.
    const QImage shown = about->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Dark over most of the picture, its subject at the left.
    int dark = 0;
    qint64 leftLight = 0, rightLight = 0;
    // Scans rows 5 to 247 and columns 5 to 431, a 427 × 243 area, and splits it at column 218 into
    // left and right.
    for (int y = 5; y < 248; ++y)
        for (int x = 5; x < 432; ++x) {
            const int grey = qGray(shown.pixel(x, y));
            dark += grey < 60;
            (x < 218 ? leftLight : rightLight) += grey;
        }
    // More than half of the area is dark, under grey 60.
    QVERIFY(dark > 427 * 243 / 2);
    // The left half holds more than twice the light of the right.
    QVERIFY(leftLight > 2 * rightLight);
}

QTEST_MAIN(TestTextTool)
#include "tst_texttool.moc"
