// The editor control: draw area, grid, cell mapping, mouse rules, repaints.
#include "DesignerTestKit.h"
#include "ScreenTestKit.h"

#include <QPaintEvent>
#include <cmath>

namespace {

// Press and Release pass their button through, while Move always sends the left button, so a
// stroke begun with the right or middle button still gets left-button moves.
void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, b, p);
}
void Move(QWidget* w, QPoint p) {
    SendMouse(w, QEvent::MouseMove, Qt::LeftButton, p);
}
void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonRelease, b, p);
}

// An editor of 1000 x 500 (cells of 7.8125 pixels) on a 128 x 64 screen.
struct TEditorFixture {
    // The fixture's picture: 128 x 64 cells, all off until a test sets them.
    TScreen730 Screen;
    TScreen730Edit Editor;
    QList<QPoint> Changes;
    // Resize and SetScreen come before CalcDrawSize, so the draw area is worked out from the final
    // control size and picture size.
    TEditorFixture(int width = 1000, int height = 500) {
        Screen.SetSize(128, 64);
        Editor.resize(width, height);
        Editor.SetScreen(&Screen);
        Editor.CalcDrawSize();
        // Records every cell the editor reports as changed, in report order, so tests can check
        // the exact path of a stroke.
        Editor.OnPixelChange = [this](TScreen730Edit*, int x, int y) {
            Changes.append(QPoint(x, y));
        };
    }
    // The centre of a cell in control pixels.
    QPoint Centre(int column, int row) const {
        // Tests press at cell centres, so a point that is a fraction of a pixel off cannot fall
        // into the next cell.
        return Editor.Renderer().CellRect(column, row).center();
    }
};

// Collects the regions the editor is asked to paint.
class TPaintSpy : public QObject {
  public:
    QList<QRegion> Regions;
    // Returning false lets the paint go ahead, so the spy only watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

} // namespace

class TestScreen730Edit : public QObject {
    Q_OBJECT
  private slots:
    void DrawArea_data();
    void DrawArea();
    void GridLinesOfAFullPaint();
    void CellMappingTruncatesTowardZero_data();
    void CellMappingTruncatesTowardZero();
    void PressTogglesAndStrokeFollows_data();
    void PressTogglesAndStrokeFollows();
    void FastStrokeJoinsCells_data();
    void FastStrokeJoinsCells();
    void JoinedCellsAreRepainted();
    void ReleaseEndsTheStroke();
    void PressOutsideThePicture();
    void DragLeftOfTheControl();
    void VetoedPress();
    void NoScreen_data();
    void NoScreen();
    void PressTakesFocus();
    void PressRepaintsOnlyTheCell();
    void CellRepaintMatchesFullPaint();
    void ShownPixels();
};

void TestScreen730Edit::DrawArea_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QSize>("drawArea");
    QTest::addColumn<bool>("grid");
    // With a 2:1 picture, width 463 asks for height 231.5, which rounds to 232 and does not fit in
    // 231; the height then rules and the width becomes 231 x 2 = 462.
    QTest::newRow("463x231: 231.5 rounds to 232")
        << QSize(128, 64) << QSize(463, 231) << QSize(462, 231) << false;
    // Width 461 gives height 230.5, which rounds to 230 (halves go to the even neighbour), and
    // that fits in 400.
    QTest::newRow("461x400: 230.5 rounds to 230")
        << QSize(128, 64) << QSize(461, 400) << QSize(461, 230) << false;
    QTest::newRow("1000x500: hfit equals height")
        << QSize(128, 64) << QSize(1000, 500) << QSize(1000, 500) << true;
    // Grid spacing is (width - 1) / columns: 768 / 128 = 6 exactly, and the grid needs cells above
    // 6.
    QTest::newRow("769: cells of exactly 6")
        << QSize(128, 128) << QSize(769, 769) << QSize(769, 769) << false;
    // 769 / 128 is a little over 6, so the grid shows.
    QTest::newRow("770: cells above 6")
        << QSize(128, 128) << QSize(770, 800) << QSize(770, 770) << true;
    // Height 385 sets the area to 770 x 385. Columns are over 6 wide, but rows are (385 - 1) / 64
    // = 6. The grid stays hidden, so both axes must pass.
    QTest::newRow("cells wide enough, rows exactly 6")
        << QSize(128, 64) << QSize(1000, 385) << QSize(770, 385) << false;
    // Width 1 needs height 0.5, which rounds to 0, leaving an area with no rows.
    QTest::newRow("tiny control") << QSize(128, 64) << QSize(1, 1) << QSize(1, 0) << false;
}

void TestScreen730Edit::DrawArea() {
    QFETCH(QSize, screen);
    QFETCH(QSize, control);
    QFETCH(QSize, drawArea);
    QFETCH(bool, grid);
    TScreen730 picture;
    picture.SetSize(screen.width(), screen.height());
    TScreen730Edit editor;
    editor.resize(control);
    editor.SetScreen(&picture);
    editor.CalcDrawSize();
    QCOMPARE(QSize(editor.DrawWidth(), editor.DrawHeight()), drawArea);
    QCOMPARE(editor.GridShown(), grid);
}

void TestScreen730Edit::GridLinesOfAFullPaint() {
    TEditorFixture f;
    // Converting to RGB32 lets pixels be compared with plain qRgb values. All cells are off, so
    // every non-grid pixel is white.
    const QImage shown = f.Editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb grey = qRgb(128, 128, 128);
    int vertical = 0;
    // Row 3 lies inside the first row of cells, so the only grey pixels along it are vertical grid
    // lines.
    for (int x = 0; x < shown.width(); ++x)
        vertical += shown.pixel(x, 3) == grey;
    int horizontal = 0;
    for (int y = 0; y < shown.height(); ++y)
        horizontal += shown.pixel(3, y) == grey;
    QCOMPARE(vertical, 128);
    QCOMPARE(horizontal, 64);
    QCOMPARE(shown.pixel(999, 3), qRgb(255, 255, 255)); // no closing line
    QCOMPARE(shown.pixel(3, 499), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(0, 3), grey);
    // Lines are spaced by 999 / 128. The last of the 128 lines falls at qRound(999 / 128 x 127);
    // the first is at 0.
    QCOMPARE(shown.pixel(qRound(999.0 / 128 * 127), 3), grey);
}

void TestScreen730Edit::CellMappingTruncatesTowardZero_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("column");
    // Mapping divides by 1000 / 128 = 7.8125, not the grid spacing. So 7 gives 0.896, which
    // becomes column 0; 8 gives 1.024, which becomes 1; 999 gives 127.87, which becomes 127.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("7 still column 0") << 7 << 0;
    QTest::newRow("8 column 1") << 8 << 1;
    QTest::newRow("999 last column") << 999 << 127;
    // The quotient is truncated toward zero, not floored. -7 gives -0.896, which becomes 0, and
    // only -8 (-1.024) reaches column -1.
    QTest::newRow("-1 truncates to 0") << -1 << 0;
    QTest::newRow("-7 truncates to 0") << -7 << 0;
    QTest::newRow("-8 column -1") << -8 << -1;
    // No clamping: the result can lie outside the 128 columns.
    QTest::newRow("1000 beyond") << 1000 << 128;
}

void TestScreen730Edit::CellMappingTruncatesTowardZero() {
    QFETCH(int, x);
    QFETCH(int, column);
    TEditorFixture f;
    QCOMPARE(f.Editor.XToColumn(x), column);
    QCOMPARE(f.Editor.YToRow(x), column); // 500 / 64 = 1000 / 128: rows as tall as columns are wide
}

void TestScreen730Edit::PressTogglesAndStrokeFollows_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("startOn");
    QTest::newRow("left on off pixel draws") << Qt::LeftButton << false;
    QTest::newRow("left on on pixel erases") << Qt::LeftButton << true;
    QTest::newRow("right draws") << Qt::RightButton << false;
    QTest::newRow("right erases") << Qt::RightButton << true;
    QTest::newRow("middle draws") << Qt::MiddleButton << false;
    QTest::newRow("middle erases") << Qt::MiddleButton << true;
}

void TestScreen730Edit::PressTogglesAndStrokeFollows() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, startOn);
    TEditorFixture f;
    // The press flips the cell it lands on, whatever the button.
    f.Screen.SetPixel(10, 5, startOn);
    // The cells the stroke then passes are set to the pressed cell's new value, whatever they held
    // before.
    f.Screen.SetPixel(11, 5, true);  // erasing also passes over...
    f.Screen.SetPixel(12, 5, false); // ...and drawing over either value
    Press(&f.Editor, f.Centre(10, 5), button);
    QCOMPARE(f.Screen.GetPixel(10, 5), !startOn);
    QVERIFY(f.Screen.Modified);
    QVERIFY(f.Editor.Drawing());
    Move(&f.Editor, f.Centre(11, 5));
    Move(&f.Editor, f.Centre(12, 5));
    QCOMPARE(f.Screen.GetPixel(11, 5), !startOn);
    QCOMPARE(f.Screen.GetPixel(12, 5), !startOn);
    QCOMPARE(f.Changes, (QList<QPoint>{{10, 5}, {11, 5}, {12, 5}}));
    // A double-click arrives as a second press on the same cell.
    Release(&f.Editor, f.Centre(12, 5), button);
    // With no move between them, the second press flips the same cell back.
    Press(&f.Editor, f.Centre(12, 5), button);
    QCOMPARE(f.Screen.GetPixel(12, 5), startOn);
}

void TestScreen730Edit::FastStrokeJoinsCells_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("erase");
    QTest::newRow("shallow, right and down") << QPoint(0, 0) << QPoint(6, 4) << false;
    QTest::newRow("horizontal") << QPoint(10, 5) << QPoint(20, 5) << false;
    QTest::newRow("vertical, up") << QPoint(3, 40) << QPoint(3, 28) << false;
    QTest::newRow("steep, left and up") << QPoint(20, 30) << QPoint(15, 3) << false;
    QTest::newRow("exact diagonal") << QPoint(40, 10) << QPoint(50, 20) << false;
    QTest::newRow("erasing stroke") << QPoint(60, 2) << QPoint(90, 17) << true;
}

// A drag that skips cells between two reported positions still leaves an
// unbroken line: one cell per step along the longer axis, each cell within
// half a cell of the straight line, each next to the one before.
void TestScreen730Edit::FastStrokeJoinsCells() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, erase);
    TEditorFixture f;
    // Filling the picture first makes the press land on an on cell, so the stroke erases.
    if (erase)
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 64; ++y)
                f.Screen.SetPixel(x, y, true);
    // Only one move is sent, so any cells between the two centres are filled in by the editor
    // itself.
    Press(&f.Editor, f.Centre(from.x(), from.y()));
    Move(&f.Editor, f.Centre(to.x(), to.y()));
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int steps = qMax(qAbs(dx), qAbs(dy));
    // One change per step along the longer axis plus the start cell. For (0,0) to (6,4) that is 7
    // cells.
    QCOMPARE(f.Changes.size(), steps + 1);
    QCOMPARE(f.Changes.first(), from);
    QCOMPARE(f.Changes.last(), to);
    for (int i = 1; i < f.Changes.size(); ++i) {
        const QPoint step = f.Changes[i] - f.Changes[i - 1];
        // Each cell touches the one before, sideways or diagonally; no gaps and no repeats.
        QVERIFY(qMax(qAbs(step.x()), qAbs(step.y())) == 1);
    }
    for (const QPoint& cell : f.Changes) {
        QCOMPARE(f.Screen.GetPixel(cell.x(), cell.y()), !erase);
        // Distance from the line through the two cell centres, in cells.
        const double off =
            std::abs(double(dy) * (cell.x() - from.x()) - double(dx) * (cell.y() - from.y())) /
            double(steps);
        QVERIFY2(off <= 0.5 + 1e-9,
                 qPrintable(QStringLiteral("%1,%2").arg(cell.x()).arg(cell.y())));
    }
    // The count proves no cell off the line was changed.
    QCOMPARE(OnCount(f.Screen), erase ? 128 * 64 - (steps + 1) : steps + 1);
}

void TestScreen730Edit::JoinedCellsAreRepainted() {
    TEditorFixture f;
    f.Editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Editor));
    // Pending paints are flushed before the spy is installed, so the first full paint is not
    // recorded.
    QCoreApplication::processEvents();
    TPaintSpy spy;
    f.Editor.installEventFilter(&spy);
    Press(&f.Editor, f.Centre(10, 10));
    // From (10,10) to (18,14) the editor joins 9 cells, and each must lie inside the painted
    // union.
    Move(&f.Editor, f.Centre(18, 14));
    QTRY_VERIFY(!spy.Regions.isEmpty());
    QRegion painted;
    for (const QRegion& region : spy.Regions)
        painted += region;
    for (const QPoint& cell : f.Changes)
        QVERIFY(QRegion(f.Editor.Renderer().CellRect(cell.x(), cell.y()))
                    .subtracted(painted)
                    .isEmpty());
    // Only around the stroke, never the whole picture.
    QVERIFY(painted.boundingRect().width() < f.Editor.width() / 4);
}

void TestScreen730Edit::ReleaseEndsTheStroke() {
    TEditorFixture f;
    Press(&f.Editor, f.Centre(1, 1), Qt::RightButton);
    // A release of a different button than the press still ends drawing.
    Release(&f.Editor, f.Centre(1, 1), Qt::LeftButton); // any button's release
    QVERIFY(!f.Editor.Drawing());
    Move(&f.Editor, f.Centre(2, 1));
    QVERIFY(!f.Screen.GetPixel(2, 1));
    // Only the press changed a cell; the move after the release drew nothing.
    QCOMPARE(f.Changes.size(), 1);
}

void TestScreen730Edit::PressOutsideThePicture() {
    // 600 is taller than the 500 that 1000 / 2 needs, so the width rules and 100 pixels below the
    // picture are left.
    TEditorFixture f(1000, 600); // draw area 1000 x 500
    Press(&f.Editor, QPoint(10, 550));
    // 10 / 7.8125 gives column 1 and 550 / 7.8125 = 70.4 gives row 70. The change is reported even
    // though the picture has only 64 rows.
    QCOMPARE(f.Changes, (QList<QPoint>{{1, 70}}));
    QVERIFY(f.Screen.Modified);
    QVERIFY(f.Editor.Drawing());
    // The press outside still started a drawing stroke; moving back onto the picture draws.
    Move(&f.Editor, f.Centre(3, 3)); // the stroke writes on
    QVERIFY(f.Screen.GetPixel(3, 3));
}

void TestScreen730Edit::DragLeftOfTheControl() {
    TEditorFixture f;
    Press(&f.Editor, f.Centre(5, 5));
    // x = -5 gives -0.64, which truncates to column 0, so the point left of the control still
    // draws the first column.
    Move(&f.Editor, QPoint(-5, f.Centre(5, 6).y()));
    QVERIFY(f.Screen.GetPixel(0, 6));
    // -20 gives -2.56, which becomes column -2. Joining from (0,6) to (-2,7) reports cells left of
    // the picture, and none of them lands on row 7 of the picture.
    Move(&f.Editor, QPoint(-20, f.Centre(5, 7).y())); // column -2: ignored
    QCOMPARE(f.Changes.last(), QPoint(-2, 7));
    for (int x = 0; x < 128; ++x)
        QVERIFY(!f.Screen.GetPixel(x, 7));
}

void TestScreen730Edit::VetoedPress() {
    TEditorFixture f;
    QList<QPoint> asked;
    // The handler receives control pixel coordinates, not cells, and setting allow to false
    // cancels the press.
    f.Editor.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y, bool& allow) {
        asked.append(QPoint(x, y));
        allow = false;
    };
    Press(&f.Editor, f.Centre(4, 4));
    Move(&f.Editor, f.Centre(5, 4));
    // A move never asks the handler again.
    QCOMPARE(asked, QList<QPoint>{f.Centre(4, 4)});
    QVERIFY(!f.Screen.GetPixel(4, 4));
    QVERIFY(!f.Screen.GetPixel(5, 4));
    // A vetoed press leaves the picture unmarked and starts no stroke, so the following move draws
    // nothing.
    QVERIFY(!f.Screen.Modified);
    QVERIFY(!f.Editor.Drawing());
    QVERIFY(f.Changes.isEmpty());
}

void TestScreen730Edit::NoScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("control");
    QTest::newRow("no screen") << QSize(-1, -1) << QSize(300, 200);
    QTest::newRow("width 0") << QSize(0, 64) << QSize(300, 200);
    QTest::newRow("height 0") << QSize(128, 0) << QSize(300, 200);
    // 1 / 128 x 64 = 0.5 rounds to 0: a draw area without rows.
    QTest::newRow("control too narrow for a row") << QSize(128, 64) << QSize(1, 200);
}

void TestScreen730Edit::NoScreen() {
    QFETCH(QSize, screen);
    QFETCH(QSize, control);
    TScreen730 picture;
    TScreen730Edit editor;
    editor.resize(control);
    // The "no screen" row never calls SetScreen. The other rows give a picture that is empty or
    // has no room to draw. CalcDrawSize is not called here.
    if (screen.width() >= 0) {
        picture.SetSize(screen.width(), screen.height());
        editor.SetScreen(&picture);
    }
    QStringList events;
    editor.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int, bool&) {
        events << "down";
    };
    editor.OnMouseMove = [&](TScreen730Edit*, Qt::KeyboardModifiers, int, int) {
        events << "move";
    };
    editor.OnMouseUp = [&](TScreen730Edit*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        events << "up";
    };
    editor.OnPixelChange = [&](TScreen730Edit*, int, int) { events << "pixel"; };
    Press(&editor, QPoint(0, 5));
    Move(&editor, QPoint(0, 6));
    Release(&editor, QPoint(0, 6));
    // Without a usable picture the mouse handlers still run, but no pixel is reported.
    QCOMPARE(events, (QStringList{"down", "move", "up"}));
    QVERIFY(!picture.Modified);
    QVERIFY(!editor.Drawing());
    const QImage shown = editor.grab().toImage();
    // Nothing is drawn, so even a point on the left edge shows the window background.
    QCOMPARE(shown.pixelColor(0, 5), editor.palette().window().color());
}

void TestScreen730Edit::PressTakesFocus() {
    QWidget window;
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    TScreen730 picture;
    picture.SetSize(128, 64);
    auto* editor = new TScreen730Edit(&window);
    editor->setGeometry(0, 20, 256, 128);
    editor->SetScreen(&picture);
    window.show();
    // The window has to be active before a focus change can be checked.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QVERIFY(!editor->hasFocus());
    // The middle button is enough; any press takes focus.
    Press(editor, QPoint(10, 10), Qt::MiddleButton);
    QVERIFY(editor->hasFocus());
}

void TestScreen730Edit::PressRepaintsOnlyTheCell() {
    TEditorFixture f;
    f.Editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Editor));
    TPaintSpy spy;
    f.Editor.installEventFilter(&spy);
    Press(&f.Editor, f.Centre(40, 20));
    QTRY_VERIFY(!spy.Regions.isEmpty());
    const QRect expected = f.Editor.Renderer().CellWithGrid(40, 20);
    // A cell is about 7.8 pixels plus its grid lines, so this bound shows the expected rectangle
    // is one cell, not a wider area.
    QVERIFY(expected.width() <= 10 && expected.height() <= 10);
    // Every paint since the press must fit in that one cell with its grid, so a press never
    // repaints the whole picture.
    for (const QRegion& region : spy.Regions)
        QVERIFY2(expected.contains(region.boundingRect()),
                 qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                                .arg(region.boundingRect().x())
                                .arg(region.boundingRect().y())
                                .arg(region.boundingRect().width())
                                .arg(region.boundingRect().height())));
}

void TestScreen730Edit::CellRepaintMatchesFullPaint() {
    // Sizes include the rounded 463 x 231 area and 777 x 1000, whose height 388.5 rounds to 388,
    // so uneven cell edges are covered too.
    for (const QSize control : {QSize(1000, 500), QSize(463, 231), QSize(777, 1000)}) {
        TEditorFixture f(control.width(), control.height());
        for (int i = 0; i < 64; ++i)
            f.Screen.SetPixel(i * 2, i, true);
        const TZoomRenderer& renderer = f.Editor.Renderer();
        const QImage full = renderer.Render(f.Screen, renderer.DrawArea());
        for (const QPoint cell : {QPoint(0, 0), QPoint(2, 1), QPoint(127, 63), QPoint(64, 32)}) {
            const QRect area = renderer.CellWithGrid(cell.x(), cell.y());
            // Rendering only a cell's area must give the same pixels as the same area cut from a
            // full render, so partial repaints leave no seams.
            QCOMPARE(renderer.Render(f.Screen, area), full.copy(area));
        }
    }
}

void TestScreen730Edit::ShownPixels() {
    // 463 / 2 = 231.5 rounds to 232, which fits in 300, so the width rules.
    TEditorFixture f(463, 300); // draw area 463 x 232 (231.5 rounds to even)
    f.Screen.SetPixel(3, 2, true);
    f.Screen.SetPixel(127, 63, true);
    const QImage shown = f.Editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell =
        f.Screen.CellRect(3, 2, QRect(0, 0, f.Editor.DrawWidth(), f.Editor.DrawHeight()));
    // The picture's own cell geometry and the renderer's must agree for the same draw area.
    QCOMPARE(f.Editor.Renderer().CellRect(3, 2), cell);
    for (const QPoint corner : {cell.topLeft(), cell.bottomRight()})
        QCOMPARE(shown.pixel(corner), qRgb(0, 0, 0));
    // The on cell fills its rectangle exactly: black at both corners, white just outside on either
    // side.
    QCOMPARE(shown.pixel(cell.left() - 1, cell.top()), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(cell.right() + 1, cell.top()), qRgb(255, 255, 255));
    // The last pixel of the draw area belongs to cell (127,63), so the last cell reaches the far
    // corner.
    QCOMPARE(shown.pixel(462, 231), qRgb(0, 0, 0));
    QCOMPARE(shown.pixelColor(5, 250), f.Editor.palette().window().color()); // below the draw area
}

QTEST_MAIN(TestScreen730Edit)
#include "tst_screen730edit.moc"
