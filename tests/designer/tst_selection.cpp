// Tessolin's selection tool, the clipboard both ways, zooming about the
// mouse, the grid switch and the gauge preview.
#include "DesignClipboard.h"
#include "DesignerTestKit.h"
#include "LcdPreview.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

using TCells = std::vector<QPoint>;

// Collects the on pixels scanning rows top to bottom and each row left to right, so the list is in
// row-major order; the tests compare these lists with QCOMPARE, so any expected list must come in
// the same order.
TCells OnCells(const TScreen730& screen) {
    TCells cells;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.GetPixel(x, y))
                cells.emplace_back(x, y);
    return cells;
}

// An L of four pixels with its corner at (x, y).
void DrawL(TScreen730& screen, int x, int y) {
    // The four cells run three down from the corner with a foot one to the right: for (2, 2) they
    // are (2, 2), (2, 3), (2, 4) and (3, 4), which fit inside the rectangle (1, 1) to (3, 4) that
    // SelectTheL drags.
    for (const QPoint cell :
         {QPoint(x, y), QPoint(x, y + 1), QPoint(x, y + 2), QPoint(x + 1, y + 2)})
        screen.SetPixel(cell.x(), cell.y(), true);
}

// Adds the same offset to every cell and keeps their order; a uniform shift keeps row-major order,
// so the result can be compared directly with OnCells of the moved design as long as every cell
// stays on the screen.
TCells Shifted(const TCells& cells, QPoint by) {
    TCells moved;
    for (const QPoint cell : cells)
        moved.push_back(cell + by);
    return moved;
}

// Presses the left button at the centre of cell from, makes one move and releases at cell to;
// f.Centre turns a design cell into a point in the editor.
void Drag(TMainFixture& f, QPoint from, QPoint to) {
    SendMouse(f.Editor(), QEvent::MouseButtonPress, Qt::LeftButton, f.Centre(from.x(), from.y()));
    SendMouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(to.x(), to.y()));
    SendMouse(f.Editor(), QEvent::MouseButtonRelease, Qt::LeftButton, f.Centre(to.x(), to.y()));
}

// Keyboard tests need an active window and the editor's focus; a failed wait only logs a warning,
// and the test's own checks then fail.
void Activate(TMainFixture& f) {
    f.Form.activateWindow();
    if (!QTest::qWaitForWindowActive(&f.Form))
        qWarning("main window not active");
    f.Editor()->setFocus();
}

// The L at (2, 2), selected from (1, 1) to (3, 4) with the mouse.
void SelectTheL(TMainFixture& f) {
    // Draws the L first and then picks the Select tool, so the drag marks the rectangle (1, 1) to
    // (3, 4), one cell wider and taller than the L at its top and left.
    DrawL(f.Form.Screen(), 2, 2);
    f.Form.ActionSelect->trigger();
    Drag(f, QPoint(1, 1), QPoint(3, 4));
}

// ARGB32 keeps an alpha channel, which the holed picture in PasteConvertsPictures_data needs for
// its see-through half.
QImage Picture(const QSize& size, QColor fill) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(fill);
    return picture;
}

} // namespace

// Each private slot is a test run by QTEST_MAIN, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestSelection : public QObject {
    Q_OBJECT
  private slots:
    void MarkThenMoveByMouse();
    void MarkAndMoveByKeyboard();
    void EscapeDropsTheMove();
    void AnotherToolLandsTheMove();
    void Delete_data();
    void Delete();
    void CopyPutsAPictureOnTheClipboard_data();
    void CopyPutsAPictureOnTheClipboard();
    void CutIsOneStep();
    void PasteFloatsUntilItLands();
    void PasteConvertsPictures_data();
    void PasteConvertsPictures();
    void PasteWithoutAPicture();
    void WheelZoomKeepsTheCellUnderTheMouse_data();
    void WheelZoomKeepsTheCellUnderTheMouse();
    void GridSwitch();
    void PreviewShowsTheDesignOnTheLcd();
};

void TestSelection::MarkThenMoveByMouse() {
    TMainFixture f;
    SelectTheL(f);
    // QRect built from two corners includes both of them, so this selection is 3 cells wide and 4
    // tall.
    QCOMPARE(f.Editor()->Selection(), QRect(QPoint(1, 1), QPoint(3, 4)));
    QVERIFY(f.Form.ActionCut->isEnabled());
    QCOMPARE(f.Form.History().UndoCount(), 0); // marking changes nothing
    QVERIFY(!f.Form.Screen().Modified);
    // Taken after marking, so it is both the design before the move and the state that undo must
    // bring back.
    const TCells before = OnCells(f.Form.Screen());
    // Grabbed at (2, 3) and dropped at (12, 5): ten right, two down.
    SendMouse(f.Editor(), QEvent::MouseButtonPress, Qt::LeftButton, f.Centre(2, 3));
    // The press is on (2, 3), inside the selection, so the drag moves it instead of marking again;
    // the release at (12, 5) gives an offset of (12 − 2, 5 − 3) = (10, 2).
    SendMouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(7, 4));
    SendMouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(12, 5));
    SendMouse(f.Editor(), QEvent::MouseButtonRelease, Qt::LeftButton, f.Centre(12, 5));
    QVERIFY(f.Editor()->SelectionFloating());
    // While floating, the moved pixels already show at their new place and the old place is empty.
    QCOMPARE(OnCells(f.Form.Screen()), Shifted(before, QPoint(10, 2)));
    // The selection's corners move by the same offset: (1, 1) to (3, 4) becomes (11, 3) to (13,
    // 6).
    QCOMPARE(f.Editor()->Selection(), QRect(QPoint(11, 3), QPoint(13, 6)));
    // A click outside lands it: one undo step for the whole move.
    f.Click(f.Centre(40, 40));
    QVERIFY(!f.Editor()->SelectionFloating());
    QVERIFY(!f.Editor()->HasSelection());
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(f.Form.Screen().Modified);
    f.Form.ActionUndo->trigger();
    // One undo reverses the whole drag, including the intermediate move through (7, 4).
    QCOMPARE(OnCells(f.Form.Screen()), before);
}

// Space marks a corner at the cell cursor, arrows stretch, Space ends;
// then the arrows move the selection a pixel a press.
void TestSelection::MarkAndMoveByKeyboard() {
    TMainFixture f;
    Activate(f);
    DrawL(f.Form.Screen(), 2, 2);
    const TCells before = OnCells(f.Form.Screen());
    // The S key switches to the Select tool.
    QTest::keyClick(f.Editor(), Qt::Key_S);
    QCOMPARE(f.Editor()->Tool(), TDrawTool::Select);
    // Puts the cell cursor on the L's corner, so the first Space anchors the selection there.
    f.Editor()->SetCellCursor(QPoint(2, 2));
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    QTest::keyClick(f.Editor(), Qt::Key_Right);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    // One Right and two Downs carry the far corner from (2, 2) to (3, 4).
    QCOMPARE(f.Editor()->Selection(), QRect(QPoint(2, 2), QPoint(3, 4)));
    // Three Lefts and one Down give an offset of (−3, 1), so (2, 2)–(3, 4) becomes (−1, 3)–(0, 5)
    // and the L's column at x = 2 lands at x = −1, off the design.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.Editor(), Qt::Key_Left);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    // Pixels pushed past the left edge stay with the selection until it lands.
    QCOMPARE(f.Editor()->Selection(), QRect(QPoint(-1, 3), QPoint(0, 5)));
    QTest::keyClick(f.Editor(), Qt::Key_Right);
    // After one Right the net offset is (−2, 1); the column that went to −1 comes back at 0 with
    // all three of its pixels, which shows they were kept while off the screen.
    QCOMPARE(OnCells(f.Form.Screen()), Shifted(before, QPoint(-2, 1)));
    QCOMPARE(f.Form.History().UndoCount(), 0);
    // Switching to Pencil lands the floating selection, and only then does the move become one
    // undo step.
    f.Form.ActionPencil->trigger();
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QCOMPARE(OnCells(f.Form.Screen()), Shifted(before, QPoint(-2, 1)));
}

void TestSelection::EscapeDropsTheMove() {
    TMainFixture f;
    SelectTheL(f);
    const TCells before = OnCells(f.Form.Screen());
    // The argument is an offset from where the selection is now, not a position, as the shifted
    // comparison in AnotherToolLandsTheMove shows.
    f.Editor()->MoveSelection(QPoint(5, 5));
    QVERIFY(OnCells(f.Form.Screen()) != before);
    // Escape puts the floating pixels back where they were lifted, so the design, the history and
    // the Modified flag end as if nothing had moved.
    f.Form.ActionEscape->trigger();
    QVERIFY(!f.Editor()->HasSelection());
    QCOMPARE(OnCells(f.Form.Screen()), before);
    QCOMPARE(f.Form.History().UndoCount(), 0);
    QVERIFY(!f.Form.Screen().Modified);
}

// Any other command first lands a floating selection, as one step of its own.
void TestSelection::AnotherToolLandsTheMove() {
    TMainFixture f;
    SelectTheL(f);
    const TCells before = OnCells(f.Form.Screen());
    f.Editor()->MoveSelection(QPoint(3, 0));
    f.Form.ActionInvert->trigger();
    // Two steps: the landing of the move, then Invert.
    QCOMPARE(f.Form.History().UndoCount(), 2);
    // The first undo reverses only Invert and leaves the landed move; the second reverses the
    // move.
    f.Form.ActionUndo->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), Shifted(before, QPoint(3, 0)));
    f.Form.ActionUndo->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), before);
}

void TestSelection::Delete_data() {
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("in place, Delete key") << false << true;
    QTest::newRow("in place, menu") << false << false;
    QTest::newRow("after a move, Delete key") << true << true;
}

// Delete clears what is selected, one undo step that brings it all back.
void TestSelection::Delete() {
    QFETCH(bool, moved);
    QFETCH(bool, byKey);
    TMainFixture f;
    Activate(f);
    f.Form.Screen().SetPixel(60, 30, true); // outside the selection: stays
    SelectTheL(f);
    const TCells before = OnCells(f.Form.Screen());
    // Moves the L by (4, 4), so deleting must clear the floating pixels, because the L's old place
    // is already empty.
    if (moved)
        f.Editor()->MoveSelection(QPoint(4, 4));
    if (byKey)
        QTest::keyClick(f.Editor(), Qt::Key_Delete);
    else
        f.Form.ActionDelete->trigger();
    // In every row only the pixel outside the selection survives.
    QCOMPARE(OnCells(f.Form.Screen()), TCells{QPoint(60, 30)});
    // Even after a move, the move and the delete together count as one step, unlike Invert in
    // AnotherToolLandsTheMove, which adds its own.
    QCOMPARE(f.Form.History().UndoCount(), 1);
    f.Form.ActionUndo->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), before);
}

void TestSelection::CopyPutsAPictureOnTheClipboard_data() {
    QTest::addColumn<bool>("selected");
    QTest::newRow("the selection") << true;
    QTest::newRow("the whole design without one") << false;
}

void TestSelection::CopyPutsAPictureOnTheClipboard() {
    QFETCH(bool, selected);
    TMainFixture f;
    if (selected)
        SelectTheL(f);
    else
        DrawL(f.Form.Screen(), 2, 2);
    const TCells before = OnCells(f.Form.Screen());
    f.Form.ActionCopy->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    // Without a selection the whole 128 × 64 design is copied; the selection's rectangle gives a 3
    // × 4 picture.
    const QRect area = selected ? QRect(QPoint(1, 1), QPoint(3, 4)) : QRect(0, 0, 128, 64);
    QCOMPARE(copied.size(), area.size());
    // Each on pixel must come out black and each off pixel white: copied (0, 0) is design (1, 1),
    // which is off and so white, while copied (1, 1) is the L's corner at (2, 2) and so black.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            QCOMPARE(copied.pixel(x, y), f.Form.Screen().GetPixel(area.left() + x, area.top() + y)
                                             ? qRgb(0, 0, 0)
                                             : qRgb(255, 255, 255));
    // Copy changes neither the design nor the history.
    QCOMPARE(OnCells(f.Form.Screen()), before);
    QCOMPARE(f.Form.History().UndoCount(), 0);
}

void TestSelection::CutIsOneStep() {
    TMainFixture f;
    SelectTheL(f);
    const TCells before = OnCells(f.Form.Screen());
    f.Form.ActionCut->trigger();
    QVERIFY(OnCells(f.Form.Screen()).empty());
    // The clipboard holds the 3 × 4 selected area, not only the L's bounds.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(3, 4));
    // The cut clears the pixels and records a single step, which the undo then reverses in full.
    QCOMPARE(f.Form.History().UndoCount(), 1);
    f.Form.ActionUndo->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), before);
}

// What was copied comes back one to one as a floating selection: moved,
// then landed as one step, or dropped by Esc with nothing pasted.
void TestSelection::PasteFloatsUntilItLands() {
    TMainFixture f;
    SelectTheL(f);
    const TCells before = OnCells(f.Form.Screen());
    f.Form.ActionCopy->trigger();
    // Switching to Pencil shows that Paste picks the Select tool again on its own.
    f.Form.ActionPencil->trigger();
    f.Form.ActionPaste->trigger();
    QCOMPARE(f.Editor()->Tool(), TDrawTool::Select);
    QVERIFY(f.Editor()->SelectionFloating());
    QCOMPARE(f.Editor()->Selection(), QRect(0, 0, 3, 4)); // at the view's top-left cell
    // Offsets the floating paste by (20, 10) from its place at (0, 0).
    f.Editor()->MoveSelection(QPoint(20, 10));
    // The original L stays where it was, because pasting adds a copy rather than moving one.
    TCells expected = before;
    // The copied picture starts at (1, 1), so its L sits at (1, 1) in the paste; moved by (20, 10)
    // it lands at (21, 11), which is the original shifted by (19, 9).
    for (const QPoint cell : Shifted(before, QPoint(19, 9)))
        expected.push_back(cell);
    // Re-sorts by row and then by column to match the order OnCells produces.
    std::sort(expected.begin(), expected.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    QCOMPARE(OnCells(f.Form.Screen()), expected);
    // A paste that is still floating records no step.
    QCOMPARE(f.Form.History().UndoCount(), 0);
    // Pencil lands the paste as one step, and the undo removes it again.
    f.Form.ActionPencil->trigger();
    QCOMPARE(f.Form.History().UndoCount(), 1);
    f.Form.ActionUndo->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), before);

    // Pastes the same clipboard a second time; Escape drops it without changing the design.
    f.Form.ActionPaste->trigger();
    f.Form.ActionEscape->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), before);
    QVERIFY(!f.Editor()->HasSelection());
}

void TestSelection::PasteConvertsPictures_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("pasted");
    QTest::addColumn<int>("onPixels");
    // A 10 × 6 black picture whose left five columns are made fully transparent below.
    QImage holed = Picture(QSize(10, 6), Qt::black);
    {
        QPainter painter(&holed);
        // Source mode writes the transparent colour as it is; the default SourceOver would blend
        // it over the black and leave the picture unchanged.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, 5, 6), Qt::transparent);
    }
    // The five black columns of six rows give 5 × 6 = 30 on pixels, and the transparent half
    // becomes white, that is off.
    QTest::newRow("see-through parts are white") << holed << QSize(10, 6) << 30;
    // −1 means the count only has to lie strictly between none and all of the pasted pixels.
    QTest::newRow("light grey dithers sparsely")
        << Picture(QSize(20, 10), QColor(230, 230, 230)) << QSize(20, 10) << -1;
    // 512 × 64 is four times the design's 128 width, so it shrinks by 4 to 128 × 16, and all black
    // gives 128 × 16 = 2048 on pixels.
    QTest::newRow("too wide: scaled down, aspect kept")
        << Picture(QSize(512, 64), Qt::black) << QSize(128, 16) << 128 * 16;
    // 640 rows shrink by 10 to the design's 64, so 40 columns become 4.
    QTest::newRow("too tall: scaled down, aspect kept")
        << Picture(QSize(40, 640), Qt::red) << QSize(4, 64) << -1;
}

// Pictures from other programs take the import's conversion; only a
// picture larger than the design is scaled.
void TestSelection::PasteConvertsPictures() {
    QFETCH(QImage, picture);
    QFETCH(QSize, pasted);
    QFETCH(int, onPixels);
    TMainFixture f;
    QGuiApplication::clipboard()->setImage(picture);
    f.Form.ActionPaste->trigger();
    QVERIFY(f.Dialogs.Messages.isEmpty());
    // Pasted pictures float at the design's top-left cell with the expected size.
    QCOMPARE(f.Editor()->Selection(), QRect(QPoint(0, 0), pasted));
    const int on = int(OnCells(f.Form.Screen()).size());
    if (onPixels >= 0)
        QCOMPARE(on, onPixels);
    else
        QVERIFY2(on > 0 && on < pasted.width() * pasted.height(), qPrintable(QString::number(on)));
    // The floating pixels must equal what DesignClipboard::ToPixels makes of the picture for a 128
    // × 64 design.
    QCOMPARE(f.Editor()->SelectedPixels(), DesignClipboard::ToPixels(picture, QSize(128, 64)));
}

void TestSelection::PasteWithoutAPicture() {
    TMainFixture f;
    QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
    f.Form.ActionPaste->trigger();
    // A clipboard without a picture gives one Information message and no paste: no selection and
    // no step.
    QCOMPARE(f.Dialogs.Messages.size(), 1);
    QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Information);
    QVERIFY(!f.Editor()->HasSelection());
    QCOMPARE(f.Form.History().UndoCount(), 0);
}

void TestSelection::WheelZoomKeepsTheCellUnderTheMouse_data() {
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QPointF>("where"); // the mouse, as a fraction of the viewport
    QTest::newRow("short design, lower right") << QSize(128, 64) << QPointF(0.8, 0.7);
    QTest::newRow("short design, near the top") << QSize(128, 64) << QPointF(0.3, 0.1);
    QTest::newRow("square design, middle") << QSize(128, 128) << QPointF(0.5, 0.5);
    QTest::newRow("square design, near the left") << QSize(128, 128) << QPointF(0.05, 0.6);
}

// Up from the fitted view and back down, the point under the mouse stays on
// the same cell at every step, also where the design is smaller than the window.
void TestSelection::WheelZoomKeepsTheCellUnderTheMouse() {
    QFETCH(QSize, design);
    QFETCH(QPointF, where);
    // The fixture takes the design's width and height as arguments.
    TMainFixture f({QString::number(design.width()), QString::number(design.height())});
    QWidget* viewport = f.Form.ScrollBox()->viewport();
    // The mouse position is in viewport coordinates, a fraction of its width and height.
    const QPoint mouse(int(viewport->width() * where.x()), int(viewport->height() * where.y()));
    const auto cellUnderMouse = [&] {
        // Recomputes the draw size first, so XToColumn and YToRow use the current zoom.
        f.Editor()->CalcDrawSize();
        // The editor scrolls inside the viewport, so the fixed viewport point is mapped into the
        // editor's coordinates each time.
        const QPoint point = f.Editor()->mapFrom(viewport, mouse);
        return QPoint(f.Editor()->XToColumn(point.x()), f.Editor()->YToRow(point.y()));
    };
    const auto wheel = [&](int delta) {
        const QPoint point = f.Editor()->mapFrom(viewport, mouse);
        // A Ctrl wheel event at the mouse's editor point; 120 is one standard wheel notch and its
        // sign picks zooming in or out.
        QWheelEvent event(QPointF(point), f.Editor()->mapToGlobal(QPointF(point)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(f.Editor(), &event);
    };
    // The cell under the mouse at the fitted view is the one every later step must keep.
    const QPoint cell = cellUnderMouse();
    QVERIFY(QRect(QPoint(0, 0), design).contains(cell));
    QList<int> zooms;
    // Six notches up, then eight down, which ends below where it started.
    for (int step = 0; step < 6; ++step) {
        wheel(120);
        zooms << f.Form.Zoom();
        QCOMPARE(cellUnderMouse(), cell);
    }
    for (int step = 0; step < 8; ++step) {
        wheel(-120);
        zooms << f.Form.Zoom();
        QCOMPARE(cellUnderMouse(), cell);
    }
    QStringList shown;
    for (const int zoom : zooms)
        shown << QString::number(zoom);
    // zooms[5] is the zoom after the sixth notch up and zooms.first() the zoom after the first; on
    // failure the message lists every zoom level.
    QVERIFY2(zooms.first() < zooms[5] && zooms.last() < zooms.first(), qPrintable(shown.join(' ')));
}

void TestSelection::GridSwitch() {
    TMainFixture f;
    // Sets the zoom to 4 about the top-left point.
    f.Form.ZoomAbout(4, QPoint(0, 0));
    f.Editor()->CalcDrawSize();
    QVERIFY(f.Form.ActionShowGrid->isChecked());
    QVERIFY(f.Editor()->GridShown()); // on: from cells of 4 device pixels
    // Turning the grid off hides it, and it stays hidden even at 32.
    f.Form.ActionShowGrid->trigger();
    QVERIFY(!f.Editor()->GridShown());
    f.Form.ZoomAbout(32, QPoint(0, 0));
    f.Editor()->CalcDrawSize();
    QVERIFY(!f.Editor()->GridShown()); // off: at any size
    // On the empty design the rendering's pixel at (32, 5) comes out white, so no grid line is
    // drawn there.
    QCOMPARE(f.Editor()->Renderer().Render(f.Form.Screen(), QRect(0, 0, 64, 64)).pixel(32, 5),
             qRgb(255, 255, 255));
    // Turning the grid back on is not enough at zoom 3.
    f.Form.ActionShowGrid->trigger();
    f.Form.ZoomAbout(3, QPoint(0, 0));
    f.Editor()->CalcDrawSize();
    QVERIFY(!f.Editor()->GridShown()); // 3 pixels leave no room for it
}

void TestSelection::PreviewShowsTheDesignOnTheLcd() {
    TMainFixture f({"128", "128"});
    // Sets the pixel at (5, 100) by clicking it.
    f.Click(f.Centre(5, 100));
    // The preview is as large as the design, one screen pixel for each design pixel.
    QCOMPARE(f.Form.Preview()->size(), QSize(128, 128));
    const QImage shown = f.Form.Preview()->grab().toImage();
    QCOMPARE(shown.size(), QSize(128, 128));
    // The on pixel shows as dark grey (16, 16, 16).
    QCOMPARE(shown.pixel(5, 100), qRgb(16, 16, 16));
    // Its neighbour and both corners are off and show lighter than grey 100.
    for (const QPoint off : {QPoint(6, 100), QPoint(0, 0), QPoint(127, 127)})
        QVERIFY(qGray(shown.pixel(off)) > 100); // the glass, not a pixel
    // Everything else the preview shows must match LcdPreview::Render, converted to the grab's
    // format.
    QCOMPARE(shown,
             LcdPreview::Render(f.Form.Screen(), QSize(128, 128)).convertToFormat(shown.format()));
    // A design no gauge shows gets no preview.
    TMainFixture large({"1000", "64"});
    QVERIFY(!large.Form.Preview()->isVisible());
    QVERIFY(!large.Form.ActionShowPreview->isEnabled());
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
