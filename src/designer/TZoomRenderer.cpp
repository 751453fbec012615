/*
 * Maps screen pixels to cells of the draw area and paints them. SetGeometry builds the rounded
 * cell edges of each axis and, from them, the cell of every device column and row; CellRect and
 * Render both read those tables. Render needs the screen size last given to SetGeometry, or it
 * returns a null image; the grid is laid over the cells afterwards.
 */
#include "TZoomRenderer.h"

#include "UnitScreen730.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Nearest integer, halves to the even neighbour.
int RoundEven(long double value) {
    // Relies on the default rounding mode, where halves go to the even neighbour: 2.5 gives 2, 3.5
    // gives 4.
    return int(std::nearbyintl(value));
}

constexpr QRgb OnColour = 0xFF000000u;
constexpr QRgb OffColour = 0xFFFFFFFFu;

} // namespace

QSize TZoomRenderer::DrawSizeFor(int screenWidth, int screenHeight, int controlWidth,
                                 int controlHeight) {
    if (screenWidth <= 0 || screenHeight <= 0)
        return QSize(0, 0);
    // Full width is used when its matching height is below the control's, else full height: a 128
    // x 64 screen in a 500 x 300 control gives 250 at full width, so 500 x 250.
    const int heightAtFullWidth = RoundEven(double(controlWidth) / screenWidth * screenHeight);
    const int widthAtFullHeight = RoundEven(double(controlHeight) / screenHeight * screenWidth);
    if (heightAtFullWidth < controlHeight)
        return QSize(controlWidth, heightAtFullWidth);
    return QSize(widthAtFullHeight, controlHeight);
}

std::vector<int> TZoomRenderer::Edges(int cells, int length) {
    std::vector<int> edges(size_t(cells) + 1);
    // Edge i is length * i / cells rounded, so the first is 0 and the last is length; 3 cells over
    // 10 pixels give 0, 3, 7, 10. SetGeometry only calls this with cells above 0.
    for (int i = 0; i <= cells; ++i)
        edges[size_t(i)] = RoundEven((long double)length / cells * i);
    return edges;
}

std::vector<int> TZoomRenderer::CellOfDevice(const std::vector<int>& edges, int length) {
    // Every device pixel starts in the last cell, then each cell claims its half-open range [edge,
    // next edge) clipped to 0 .. length; edges 0, 3, 7, 10 map pixels 0-2 to cell 0, 3-6 to 1 and
    // 7-9 to 2.
    std::vector<int> cellOf(size_t(qMax(length, 0)), int(edges.size()) - 2);
    const int cells = int(edges.size()) - 1;
    for (int cell = 0; cell < cells; ++cell)
        for (int d = qMax(edges[size_t(cell)], 0); d < qMin(edges[size_t(cell) + 1], length); ++d)
            cellOf[size_t(d)] = cell;
    return cellOf;
}

void TZoomRenderer::SetGeometry(int screenWidth, int screenHeight, const QSize& drawSize) {
    if (screenWidth == FScreenWidth && screenHeight == FScreenHeight && drawSize == FDrawSize)
        return;
    FScreenWidth = qMax(screenWidth, 0);
    FScreenHeight = qMax(screenHeight, 0);
    FDrawSize = drawSize;
    // A zero side or empty draw area empties every table, so CellRect gives null rects and Render
    // a null image.
    if (FScreenWidth == 0 || FScreenHeight == 0 || drawSize.isEmpty()) {
        FDrawSize = QSize(0, 0);
        FEdgeX.clear();
        FEdgeY.clear();
        FColumnOfX.clear();
        FRowOfY.clear();
        return;
    }
    FEdgeX = Edges(FScreenWidth, drawSize.width());
    FEdgeY = Edges(FScreenHeight, drawSize.height());
    FColumnOfX = CellOfDevice(FEdgeX, drawSize.width());
    FRowOfY = CellOfDevice(FEdgeY, drawSize.height());
}

double TZoomRenderer::CellWidth() const {
    // One pixel less than the draw width, so the line at the last column lands on the last device
    // pixel: 500 pixels over 128 columns gives 499 / 128, about 3.9.
    return FScreenWidth ? double(FDrawSize.width() - 1) / FScreenWidth : 0;
}
double TZoomRenderer::CellHeight() const {
    return FScreenHeight ? double(FDrawSize.height() - 1) / FScreenHeight : 0;
}

bool TZoomRenderer::GridShown() const {
    // Smaller cells would be mostly grid line.
    const double least = FGrid == TGrid::On ? 3 : 6;
    return FGrid != TGrid::Off && CellWidth() > least && CellHeight() > least;
}

int TZoomRenderer::GridLineX(int column) const {
    return RoundEven((long double)CellWidth() * column);
}
int TZoomRenderer::GridLineY(int row) const {
    return RoundEven((long double)CellHeight() * row);
}

QRect TZoomRenderer::CellRect(int column, int row) const {
    // No draw area, no cells.
    if (column < 0 || row < 0 || size_t(column) + 1 >= FEdgeX.size() ||
        size_t(row) + 1 >= FEdgeY.size())
        return QRect();
    return QRect(QPoint(FEdgeX[size_t(column)], FEdgeY[size_t(row)]),
                 QPoint(FEdgeX[size_t(column) + 1] - 1, FEdgeY[size_t(row) + 1] - 1));
}

QRect TZoomRenderer::CellWithGrid(int column, int row) const {
    const QRect cell = CellRect(column, row);
    if (cell.isNull() || !GridShown())
        return cell;
    const QRect lines(QPoint(GridLineX(column), GridLineY(row)),
                      QPoint(GridLineX(column + 1), GridLineY(row + 1)));
    // Grid lines sit at multiples of CellWidth, which can be a pixel off the rounded edges;
    // uniting both covers the lines on all four sides, clipped to the draw area.
    return (cell | lines) & DrawArea();
}

QImage TZoomRenderer::Render(const TScreen730& screen, const QRect& wanted) const {
    const QRect area = wanted & DrawArea();
    if (area.isEmpty() || screen.Width() != FScreenWidth || screen.Height() != FScreenHeight)
        return QImage();
    QImage image(area.size(), QImage::Format_RGB32);
    const QImage& bitmap = screen.Bitmap();
    QRgb colourOf[256];
    std::fill(std::begin(colourOf), std::end(colourOf), OffColour);
    colourOf[TScreen730::OnIndex] = OnColour;
    const int width = area.width();
    int previousRow = -1;
    for (int y = 0; y < area.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int row = FRowOfY[size_t(area.top() + y)];
        // Device rows showing the same screen row are identical before the grid goes on, so the
        // row above is copied; previousRow starts at -1, so the first row is always computed.
        if (row == previousRow) {
            std::memcpy(out, image.constScanLine(y - 1), size_t(width) * sizeof(QRgb));
            continue;
        }
        previousRow = row;
        const uchar* pixels = bitmap.constScanLine(row);
        const int* columnOf = FColumnOfX.data() + area.left();
        // A table, not a branch: drawn designs are far from predictable.
        for (int x = 0; x < width; ++x)
            out[x] = colourOf[pixels[columnOf[x]]];
    }
    if (GridShown())
        DrawGrid(image, area);
    return image;
}

// Lines at cell width x i, i = 0 .. width - 1, across the whole draw area;
// there is no closing line at the right or bottom edge.
void TZoomRenderer::DrawGrid(QImage& image, const QRect& area) const {
    const QRgb grey = GridColour();
    // Starts one column before floor(left / CellWidth) as a margin for the rounding in GridLineX;
    // lines left of the area are then skipped.
    const int firstColumn = qMax(0, int(std::floor(area.left() / CellWidth())) - 1);
    for (int i = firstColumn; i < FScreenWidth; ++i) {
        const int x = GridLineX(i);
        if (x > area.right())
            break;
        if (x < area.left())
            continue;
        for (int y = 0; y < area.height(); ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x - area.left()] = grey;
    }
    const int firstRow = qMax(0, int(std::floor(area.top() / CellHeight())) - 1);
    for (int j = firstRow; j < FScreenHeight; ++j) {
        const int y = GridLineY(j);
        if (y > area.bottom())
            break;
        if (y < area.top())
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y - area.top()));
        std::fill(line, line + area.width(), grey);
    }
}
