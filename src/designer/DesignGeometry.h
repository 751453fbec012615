#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

class QImage;
class TScreen730;

// The pixel geometry of the designer's tools and commands, on the screen
// model alone. Shapes are lists of cells, each cell once, ordered by row and
// then column; cells may lie outside the screen (SetPixel ignores them).
namespace DesignGeometry {

using TCells = std::vector<QPoint>;

// Bresenham's line from a to b, both ends included.
TCells Line(QPoint a, QPoint b);
// The rectangle with corners a and b: its outline, or every cell inside.
// A valid clip keeps only the cells inside it (a shape dragged far past the
// screen stays cheap).
TCells Rectangle(QPoint a, QPoint b, bool filled, const QRect& clip = QRect());
// The ellipse inscribed in the rectangle with corners a and b, by the
// midpoint error terms (any width and height, even ones included).
TCells Ellipse(QPoint a, QPoint b, bool filled, const QRect& clip = QRect());

// Sets every cell to value; answers the cells whose pixel changed.
TCells Apply(TScreen730& screen, const TCells& cells, bool value);
// 4-connected flood fill of the region under start with value; answers the
// changed cells (none when start is outside or already has value).
TCells FloodFill(TScreen730& screen, QPoint start, bool value);

void Invert(TScreen730& screen);
void FlipHorizontal(TScreen730& screen);
void FlipVertical(TScreen730& screen);
// Moves the picture by (dx, dy) pixels; what leaves one edge enters at the opposite one.
void Shift(TScreen730& screen, int dx, int dy);

// A picture of the screen's own size taken one to one: a pixel darker than
// mid grey (transparent parts count as white) is on.
void SetFromPicture(TScreen730& screen, const QImage& picture);

} // namespace DesignGeometry
