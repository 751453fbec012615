// The pixel geometry of the designer's tools and commands: exact cells.
#include "DesignGeometry.h"
#include "UnitScreen730.h"

#include <QImage>
#include <QtTest>
#include <algorithm>

using DesignGeometry::TCells;

// Registers TCells so it can serve as a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(TCells)

namespace {

// Orders cells by row and then by column, for checks where only the set of cells matters; the
// argument is taken by value and sorted in place.
TCells Sorted(TCells cells) {
    std::sort(cells.begin(), cells.end(),
              [](QPoint p, QPoint q) { return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x(); });
    return cells;
}

// A picture from rows of text, '#' on and '.' off.
TScreen730 Picture(const QStringList& rows) {
    // The width comes from the first row's length and the height from the row count, so an empty
    // list gives width 0.
    TScreen730 screen;
    screen.SetSize(int(rows.value(0).size()), int(rows.size()));
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            screen.SetPixel(x, y, rows[y][x] == QLatin1Char('#'));
    return screen;
}

// The reverse of Picture, so pictures compare as readable rows of '#' and '.'.
QStringList Rows(const TScreen730& screen) {
    QStringList rows;
    for (int y = 0; y < screen.Height(); ++y) {
        QString row;
        for (int x = 0; x < screen.Width(); ++x)
            row += screen.GetPixel(x, y) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

} // namespace

class TestDesignGeometry : public QObject {
    Q_OBJECT
  private slots:
    void Line_data();
    void Line();
    void LineIsTheSameBothWays();
    void Rectangle_data();
    void Rectangle();
    void Ellipse_data();
    void Ellipse();
    void EllipseIsSymmetricAndFillsItsBox();
    void FloodFill_data();
    void FloodFill();
    void Commands_data();
    void Commands();
    void ShiftFourTimesAroundIsIdentity();
    void SetFromPicture_data();
    void SetFromPicture();
};

// Line's result is compared in order, so each expected list runs from the start point to the end
// point.
void TestDesignGeometry::Line_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<TCells>("cells");
    // Slopes 2/5 and 5/2 never fall on a half: each cell is the ideal line rounded.
    QTest::newRow("octant 1: right, shallow down")
        << QPoint(0, 0) << QPoint(5, 2) << TCells{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    // The first row mirrored across the diagonal: for end (2, 5), x at y = 1..4 is 0.4, 0.8, 1.2,
    // 1.6, which rounds to 0, 1, 1, 2.
    QTest::newRow("octant 2: down, steep right")
        << QPoint(0, 0) << QPoint(2, 5) << TCells{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}};
    QTest::newRow("octant 3: down, steep left")
        << QPoint(0, 0) << QPoint(-2, 5)
        << TCells{{0, 0}, {0, 1}, {-1, 2}, {-1, 3}, {-2, 4}, {-2, 5}};
    QTest::newRow("octant 4: left, shallow down")
        << QPoint(0, 0) << QPoint(-5, 2)
        << TCells{{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}, {-4, 2}, {-5, 2}};
    QTest::newRow("octant 5: left, shallow up")
        << QPoint(0, 0) << QPoint(-5, -2)
        << TCells{{0, 0}, {-1, 0}, {-2, -1}, {-3, -1}, {-4, -2}, {-5, -2}};
    QTest::newRow("octant 6: up, steep left")
        << QPoint(0, 0) << QPoint(-2, -5)
        << TCells{{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}, {-2, -5}};
    QTest::newRow("octant 7: up, steep right")
        << QPoint(0, 0) << QPoint(2, -5)
        << TCells{{0, 0}, {0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}};
    QTest::newRow("octant 8: right, shallow up")
        << QPoint(0, 0) << QPoint(5, -2)
        << TCells{{0, 0}, {1, 0}, {2, -1}, {3, -1}, {4, -2}, {5, -2}};
    // A line of zero length is the single cell where it starts and ends.
    QTest::newRow("one cell") << QPoint(3, 4) << QPoint(3, 4) << TCells{{3, 4}};
    // The cells are listed from the start point even when it lies right of the end point.
    QTest::newRow("horizontal") << QPoint(4, 1) << QPoint(1, 1)
                                << TCells{{4, 1}, {3, 1}, {2, 1}, {1, 1}};
    QTest::newRow("vertical") << QPoint(2, 0) << QPoint(2, 3)
                              << TCells{{2, 0}, {2, 1}, {2, 2}, {2, 3}};
    QTest::newRow("diagonal") << QPoint(3, 0) << QPoint(0, 3)
                              << TCells{{3, 0}, {2, 1}, {1, 2}, {0, 3}};
}

void TestDesignGeometry::Line() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(TCells, cells);
    QCOMPARE(DesignGeometry::Line(from, to), cells);
}

// Odd slopes have no ties, so the way back gives the same cells.
void TestDesignGeometry::LineIsTheSameBothWays() {
    for (const QPoint end : {QPoint(7, 3), QPoint(-3, 7), QPoint(9, -4), QPoint(-11, -5)})
        QCOMPARE(Sorted(DesignGeometry::Line(end, QPoint(0, 0))),
                 Sorted(DesignGeometry::Line(QPoint(0, 0), end)));
}

void TestDesignGeometry::Rectangle_data() {
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<TCells>("cells");
    // The outline of the 3 x 3 box from (1, 1) to (3, 3) has 8 cells and leaves its centre (2, 2)
    // off.
    const TCells ring{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
    QTest::newRow("outline") << QPoint(1, 1) << QPoint(3, 3) << false << QRect() << ring;
    QTest::newRow("corners the other way")
        << QPoint(3, 3) << QPoint(1, 1) << false << QRect() << ring;
    // Corners (2, 3) and (1, 1) span a box 2 wide and 3 high, so all 6 of its cells are on.
    QTest::newRow("filled") << QPoint(2, 3) << QPoint(1, 1) << true << QRect()
                            << TCells{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}};
    QTest::newRow("one cell") << QPoint(2, 2) << QPoint(2, 2) << false << QRect() << TCells{{2, 2}};
    QTest::newRow("one row") << QPoint(4, 2) << QPoint(1, 2) << false << QRect()
                             << TCells{{1, 2}, {2, 2}, {3, 2}, {4, 2}};
    QTest::newRow("one column, filled")
        << QPoint(0, 0) << QPoint(0, 2) << true << QRect() << TCells{{0, 0}, {0, 1}, {0, 2}};
    // Only the right and bottom sides of a rectangle past the top-left edge show.
    QTest::newRow("past the edges") << QPoint(-1, -1) << QPoint(2, 2) << false << QRect(0, 0, 4, 4)
                                    << TCells{{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    // The box x -5..1, y 2..9 clipped to the 4 x 4 screen leaves x 0..1 and y 2..3, which is four
    // cells.
    QTest::newRow("filled past the edges")
        << QPoint(-5, 2) << QPoint(1, 9) << true << QRect(0, 0, 4, 4)
        << TCells{{0, 2}, {1, 2}, {0, 3}, {1, 3}};
}

// Sorted before comparing, because these rows check only which cells appear; rows with an empty
// QRect expect every cell of the box.
void TestDesignGeometry::Rectangle() {
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(bool, filled);
    QFETCH(QRect, clip);
    QFETCH(TCells, cells);
    QCOMPARE(Sorted(DesignGeometry::Rectangle(a, b, filled, clip)), cells);
}

// Each picture shows the box from (0, 0); the corner points are sometimes given in reverse to show
// their order does not matter.
void TestDesignGeometry::Ellipse_data() {
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QStringList>("picture"); // the box from (0, 0), '#' for a cell
    QTest::newRow("one cell") << QPoint(0, 0) << QPoint(0, 0) << false << QStringList{"#"};
    QTest::newRow("2 x 2") << QPoint(1, 1) << QPoint(0, 0) << false << QStringList{"##", "##"};
    QTest::newRow("3 x 3") << QPoint(0, 0) << QPoint(2, 2) << false
                           << QStringList{".#.", "#.#", ".#."};
    // An even size has no single centre row or column, so the outline takes two cells in the
    // middle of each side.
    QTest::newRow("4 x 4, even") << QPoint(0, 0) << QPoint(3, 3) << false
                                 << QStringList{".##.", "#..#", "#..#", ".##."};
    QTest::newRow("7 x 5") << QPoint(6, 4) << QPoint(0, 0) << false
                           << QStringList{"..###..", ".#...#.", "#.....#", ".#...#.", "..###.."};
    QTest::newRow("7 x 5, filled")
        << QPoint(0, 0) << QPoint(6, 4) << true
        << QStringList{"..###..", ".#####.", "#######", ".#####.", "..###.."};
    // A flat box puts two cells at each end of its middle rows.
    QTest::newRow("10 x 4, flat") << QPoint(0, 0) << QPoint(9, 3) << false
                                  << QStringList{"..######..", "##......##", "##......##",
                                                 "..######.."};
    QTest::newRow("3 x 8, tall") << QPoint(0, 0) << QPoint(2, 7) << false
                                 << QStringList{".#.", ".#.", "#.#", "#.#",
                                                "#.#", "#.#", ".#.", ".#."};
    QTest::newRow("width 1 is a line")
        << QPoint(0, 0) << QPoint(0, 3) << false << QStringList{"#", "#", "#", "#"};
    QTest::newRow("height 1 is a line")
        << QPoint(3, 0) << QPoint(0, 0) << false << QStringList{"####"};
    // At width 2, both columns are on in every row.
    QTest::newRow("width 2 is two lines")
        << QPoint(0, 0) << QPoint(1, 3) << false << QStringList{"##", "##", "##", "##"};
}

// The screen is sized to the expected picture, and any cell outside the box fails before Apply
// turns the cells on.
void TestDesignGeometry::Ellipse() {
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(bool, filled);
    QFETCH(QStringList, picture);
    TScreen730 screen;
    screen.SetSize(int(picture[0].size()), int(picture.size()));
    const TCells cells = DesignGeometry::Ellipse(a, b, filled);
    for (const QPoint cell : cells)
        QVERIFY2(QRect(0, 0, screen.Width(), screen.Height()).contains(cell),
                 "a cell outside its box");
    DesignGeometry::Apply(screen, cells, true);
    QCOMPARE(Rows(screen), picture);
}

// Every size up to 24 x 24: the outline touches all four sides of its box,
// mirrors itself both ways, and its filled form covers every row.
void TestDesignGeometry::EllipseIsSymmetricAndFillsItsBox() {
    // Covers all 576 box sizes from 1 x 1 to 24 x 24.
    for (int w = 1; w <= 24; ++w)
        for (int h = 1; h <= 24; ++h) {
            const TCells outline =
                DesignGeometry::Ellipse(QPoint(0, 0), QPoint(w - 1, h - 1), false);
            QRect bounds;
            for (const QPoint cell : outline)
                bounds |= QRect(cell, QSize(1, 1));
            // The outline's bounding box equals the whole box, so it touches all four sides.
            QCOMPARE(bounds, QRect(0, 0, w, h));
            TCells mirrored;
            for (const QPoint cell : outline)
                mirrored.emplace_back(w - 1 - cell.x(), h - 1 - cell.y());
            QCOMPARE(Sorted(mirrored), outline);
            const TCells filled = DesignGeometry::Ellipse(QPoint(0, 0), QPoint(w - 1, h - 1), true);
            // std::includes needs both lists sorted by the same row-then-column order, so this
            // checks that every outline cell is part of the filled form.
            QVERIFY(std::includes(
                filled.begin(), filled.end(), outline.begin(), outline.end(),
                [](QPoint p, QPoint q) { return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x(); }));
            // No row of the box may be left empty by the filled form.
            for (int y = 0; y < h; ++y)
                QVERIFY(std::any_of(filled.begin(), filled.end(),
                                    [y](QPoint cell) { return cell.y() == y; }));
        }
}

// changed is the number of cells FloodFill returns, which are the cells whose value it flipped.
void TestDesignGeometry::FloodFill_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("changed");
    // A diagonal wall is closed for a 4-connected fill.
    const QStringList diagonal{"....#", "...#.", "..#..", ".#...", "#...."};
    // From (0, 0) the fill moves only up, down, left and right, so it stops at the diagonal and
    // turns on 4 + 3 + 2 + 1 = 10 cells.
    QTest::newRow("above a diagonal")
        << diagonal << QPoint(0, 0) << true
        << QStringList{"#####", "####.", "###..", "##...", "#...."} << 10;
    // Below the diagonal the count is the same, 1 + 2 + 3 + 4 = 10.
    QTest::newRow("below a diagonal")
        << diagonal << QPoint(4, 4) << true
        << QStringList{"....#", "...##", "..###", ".####", "#####"} << 10;
    // The diagonal's centre touches its neighbours only at corners, so erasing it changes that one
    // cell.
    QTest::newRow("the diagonal itself, erased")
        << diagonal << QPoint(2, 2) << false
        << QStringList{"....#", "...#.", ".....", ".#...", "#...."} << 1;
    const QStringList ring{".....", ".###.", ".#.#.", ".###.", "....."};
    QTest::newRow("inside a ring") << ring << QPoint(2, 2) << true
                                   << QStringList{".....", ".###.", ".###.", ".###.", "....."} << 1;
    // Starting outside the ring fills 25 - 9 = 16 cells, and the hole inside the ring stays off.
    QTest::newRow("around a ring")
        << ring << QPoint(0, 4) << true << QStringList{"#####", "#####", "##.##", "#####", "#####"}
        << 16;
    // The 8 ring cells are joined side to side, so erasing one erases all of them.
    QTest::newRow("the ring, erased")
        << ring << QPoint(1, 1) << false << QStringList{".....", ".....", ".....", ".....", "....."}
        << 8;
    // A start cell that already holds the value changes nothing and returns no cells.
    QTest::newRow("already that value") << ring << QPoint(1, 1) << true << ring << 0;
    // A start point off the screen changes nothing and returns no cells.
    QTest::newRow("outside the screen") << ring << QPoint(-1, 2) << true << ring << 0;
}

// FloodFill changes the screen itself and returns the cells it changed.
void TestDesignGeometry::FloodFill() {
    QFETCH(QStringList, before);
    QFETCH(QPoint, start);
    QFETCH(bool, value);
    QFETCH(QStringList, after);
    QFETCH(int, changed);
    TScreen730 screen = Picture(before);
    const TCells cells = DesignGeometry::FloodFill(screen, start, value);
    QCOMPARE(Rows(screen), after);
    QCOMPARE(int(cells.size()), changed);
}

void TestDesignGeometry::Commands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");
    // The fixture: a 4 x 3 picture, on at (0, 0), (1, 0) and (3, 2).
    QTest::newRow("invert") << "invert" << QStringList{"..##", "####", "###."};
    // Flipping horizontally mirrors the columns: (0, 0) and (1, 0) go to (3, 0) and (2, 0), and
    // (3, 2) goes to (0, 2).
    QTest::newRow("flip horizontal") << "flipH" << QStringList{"..##", "....", "#..."};
    // Flipping vertically swaps rows 0 and 2, and row 1 stays in place.
    QTest::newRow("flip vertical") << "flipV" << QStringList{"...#", "....", "##.."};
    // Shifting left moves (1, 0) to (0, 0) and (3, 2) to (2, 2), while (0, 0) wraps round to (3,
    // 0).
    QTest::newRow("shift left wraps") << "left" << QStringList{"#..#", "....", "..#."};
    QTest::newRow("shift right wraps") << "right" << QStringList{".##.", "....", "#..."};
    // Shifting up wraps row 0 round to the bottom row and moves row 2 up to row 1.
    QTest::newRow("shift up wraps") << "up" << QStringList{"....", "...#", "##.."};
    QTest::newRow("shift down wraps") << "down" << QStringList{"...#", "##..", "...."};
}

// Any command string not named above falls through to shifting down.
void TestDesignGeometry::Commands() {
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    TScreen730 screen = Picture({"##..", "....", "...#"});
    if (command == QLatin1String("invert"))
        DesignGeometry::Invert(screen);
    else if (command == QLatin1String("flipH"))
        DesignGeometry::FlipHorizontal(screen);
    else if (command == QLatin1String("flipV"))
        DesignGeometry::FlipVertical(screen);
    else if (command == QLatin1String("left"))
        DesignGeometry::Shift(screen, -1, 0);
    else if (command == QLatin1String("right"))
        DesignGeometry::Shift(screen, 1, 0);
    else if (command == QLatin1String("up"))
        DesignGeometry::Shift(screen, 0, -1);
    else
        DesignGeometry::Shift(screen, 0, 1);
    QCOMPARE(Rows(screen), after);
}

// Five shifts right on a width of 5 and three shifts up on a height of 3 each go fully round, so
// the picture comes back unchanged.
void TestDesignGeometry::ShiftFourTimesAroundIsIdentity() {
    const QStringList rows{"#..#.", ".##..", "....#"};
    TScreen730 screen = Picture(rows);
    for (int i = 0; i < 5; ++i)
        DesignGeometry::Shift(screen, 1, 0);
    for (int i = 0; i < 3; ++i)
        DesignGeometry::Shift(screen, 0, -1);
    QCOMPARE(Rows(screen), rows);
}

// on tells whether cell (1, 1) ends up on, and alpha chooses an image format with an alpha
// channel.
void TestDesignGeometry::SetFromPicture_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("black") << QColor(0, 0, 0) << true << false;
    QTest::newRow("grey 127") << QColor(127, 127, 127) << true << false;
    // Grey 127 is on and grey 128 is off, so the split lies between these two levels.
    QTest::newRow("grey 128, mid grey") << QColor(128, 128, 128) << false << false;
    QTest::newRow("white") << QColor(255, 255, 255) << false << false;
    QTest::newRow("dark blue") << QColor(0, 0, 200) << true << false;
    // A fully transparent pixel counts as off even though its colour is black.
    QTest::newRow("transparent black") << QColor(0, 0, 0, 0) << false << true;
    QTest::newRow("half transparent black") << QColor(0, 0, 0, 160) << true << true;
}

// Cell (0, 0) starts on, and the expected rows show it off afterwards because its picture pixel is
// white, so every cell is set from the picture and not only the dark ones turned on.
void TestDesignGeometry::SetFromPicture() {
    QFETCH(QColor, colour);
    QFETCH(bool, on);
    QFETCH(bool, alpha);
    // The alpha rows need ARGB32, because RGB32 would drop the colour's alpha.
    QImage picture(3, 2, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixelColor(1, 1, colour);
    TScreen730 screen;
    screen.SetSize(3, 2);
    screen.SetPixel(0, 0, true);
    DesignGeometry::SetFromPicture(screen, picture);
    QCOMPARE(Rows(screen), (QStringList{"...", on ? ".#." : "..."}));
}

QTEST_MAIN(TestDesignGeometry)
#include "tst_design_geometry.moc"
