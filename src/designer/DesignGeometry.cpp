/*
 * Pixel algorithms for the designer's tools on a TScreen730. The shape builders (Line, Rectangle,
 * Ellipse) only compute cell lists. Apply and FloodFill write cells to the screen and return only
 * the cells whose value changed. Ellipse builds its whole outline and then fills, clips and sorts
 * it, while Rectangle clips as it generates. Invert, the flips and SetFromPicture change pixels in
 * place; Shift reads from a copy taken first.
 */
#include "DesignGeometry.h"

#include "UnitScreen730.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace DesignGeometry {

namespace {

// Grey levels below this are on.
constexpr int MidGrey = 128;
constexpr int OpaqueAlpha = 255;

// Ordering by row, then column, puts equal points next to each other, so unique removes every
// duplicate.
void SortUnique(TCells& cells) {
    std::sort(cells.begin(), cells.end(),
              [](QPoint p, QPoint q) { return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x(); });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

// Every cell between the leftmost and rightmost outline cell of each row.
TCells FillRows(const TCells& outline, const QRect& clip) {
    // For each row, the map holds the smallest and largest x seen; std::map keeps the rows in
    // ascending order.
    std::map<int, std::pair<int, int>> spans;
    for (const QPoint cell : outline) {
        auto [it, added] = spans.try_emplace(cell.y(), cell.x(), cell.x());
        if (!added) {
            it->second.first = std::min(it->second.first, cell.x());
            it->second.second = std::max(it->second.second, cell.x());
        }
    }
    TCells filled;
    for (const auto& [row, span] : spans) {
        // Rows outside the clip are skipped and the spans are cut to its columns, so a huge shape
        // costs only its visible part.
        if (clip.isValid() && (row < clip.top() || row > clip.bottom()))
            continue;
        const int first = clip.isValid() ? std::max(span.first, clip.left()) : span.first;
        const int last = clip.isValid() ? std::min(span.second, clip.right()) : span.second;
        for (int x = first; x <= last; ++x)
            filled.emplace_back(x, row);
    }
    return filled;
}

bool Inside(const TScreen730& screen, QPoint cell) {
    return cell.x() >= 0 && cell.y() >= 0 && cell.x() < screen.Width() &&
           cell.y() < screen.Height();
}

} // namespace

// dy is kept negative so that a single error term weighs both axes. Trace for (0,0) to (3,1): dx
// 3, dy -1, error 2. The cells come out as (0,0), (1,0), (2,1), (3,1).
TCells Line(QPoint a, QPoint b) {
    TCells cells;
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int stepX = a.x() < b.x() ? 1 : -1;
    const int stepY = a.y() < b.y() ? 1 : -1;
    int error = dx + dy;
    int x = a.x();
    int y = a.y();
    cells.emplace_back(x, y);
    while (x != b.x() || y != b.y()) {
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
        cells.emplace_back(x, y);
    }
    return cells;
}

// The corners are normalised, so a and b may come in either order. The edge tests use the
// unclipped bounds, so a clipped outline draws no edge along the clip line.
TCells Rectangle(QPoint a, QPoint b, bool filled, const QRect& clip) {
    const int left = std::min(a.x(), b.x());
    const int right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    const int bottom = std::max(a.y(), b.y());
    const int firstRow = clip.isValid() ? std::max(top, clip.top()) : top;
    const int lastRow = clip.isValid() ? std::min(bottom, clip.bottom()) : bottom;
    const int firstColumn = clip.isValid() ? std::max(left, clip.left()) : left;
    const int lastColumn = clip.isValid() ? std::min(right, clip.right()) : right;
    TCells cells;
    for (int y = firstRow; y <= lastRow; ++y) {
        const bool edgeRow = filled || y == top || y == bottom;
        for (int x = firstColumn; x <= lastColumn; ++x)
            if (edgeRow || x == left || x == right)
                cells.emplace_back(x, y);
    }
    return cells;
}

TCells Ellipse(QPoint a, QPoint b, bool filled, const QRect& clip) {
    // Error terms in 64 bits: they grow with the fourth power of the size.
    int64_t x0 = std::min(a.x(), b.x());
    int64_t x1 = std::max(a.x(), b.x());
    int64_t y0 = std::min(a.y(), b.y());
    const int64_t width = x1 - x0;
    const int64_t height = std::abs(int64_t(b.y()) - a.y());
    // With an odd height the centre lies between two rows, so y0 and y1 start one row apart. With
    // height 3 from top 0, y0 is 2 and y1 is 1. With an even height, both start on the same row.
    const int64_t oddHeight = height & 1;
    int64_t dx = 4 * (1 - width) * height * height;
    int64_t dy = 4 * (oddHeight + 1) * width * width;
    int64_t error = dx + dy + oddHeight * width * width;
    y0 += (height + 1) / 2;
    int64_t y1 = y0 - oddHeight;
    const int64_t stepDx = 8 * height * height;
    const int64_t stepDy = 8 * width * width;

    TCells outline;
    const auto plot = [&outline](int64_t x, int64_t y) { outline.emplace_back(int(x), int(y)); };
    // Each pass plots the four mirrored points. The error then decides whether the rows move
    // apart, the columns move in, or both. The loop ends once the columns cross.
    do {
        plot(x1, y0);
        plot(x0, y0);
        plot(x0, y1);
        plot(x1, y1);
        const int64_t doubled = 2 * error;
        if (doubled <= dy) {
            ++y0;
            --y1;
            dy += stepDy;
            error += dy;
        }
        if (doubled >= dx || 2 * error > dy) {
            ++x0;
            --x1;
            dx += stepDx;
            error += dx;
        }
    } while (x0 <= x1);
    // A flat ellipse (width 0 or 1) stops early: finish its two tips.
    while (y0 - y1 <= height) {
        plot(x0 - 1, y0);
        plot(x1 + 1, y0++);
        plot(x0 - 1, y1);
        plot(x1 + 1, y1--);
    }
    // A filled shape takes each row's outline extent; the outline alone is clipped afterwards
    // because it was built whole.
    TCells cells = filled ? FillRows(outline, clip) : outline;
    if (clip.isValid() && !filled)
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [&clip](QPoint cell) { return !clip.contains(cell); }),
                    cells.end());
    // Mirrored points meet at the tips and on the middle rows, so the outline holds duplicates
    // until this call.
    SortUnique(cells);
    return cells;
}

// Cells off the screen or already at value are skipped, so the result lists only real changes.
TCells Apply(TScreen730& screen, const TCells& cells, bool value) {
    TCells changed;
    for (const QPoint cell : cells)
        if (Inside(screen, cell) && screen.GetPixel(cell.x(), cell.y()) != value) {
            screen.SetPixel(cell.x(), cell.y(), value);
            changed.push_back(cell);
        }
    return changed;
}

// The region is every cell 4-connected to start that holds the opposite value. An explicit stack
// replaces recursion, so a screen-sized region cannot overflow the call stack.
TCells FloodFill(TScreen730& screen, QPoint start, bool value) {
    TCells changed;
    if (!Inside(screen, start) || screen.GetPixel(start.x(), start.y()) == value)
        return changed;
    // Setting a cell marks it visited: it no longer has the region's value.
    TCells pending{start};
    screen.SetPixel(start.x(), start.y(), value);
    while (!pending.empty()) {
        const QPoint cell = pending.back();
        pending.pop_back();
        changed.push_back(cell);
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = cell + step;
            if (Inside(screen, next) && screen.GetPixel(next.x(), next.y()) != value) {
                screen.SetPixel(next.x(), next.y(), value);
                // Because a cell is set before it is pushed, no cell enters the stack twice.
                pending.push_back(next);
            }
        }
    }
    // Stack order is irregular, so the cells are sorted into row and column order here.
    SortUnique(changed);
    return changed;
}

void Invert(TScreen730& screen) {
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, !screen.GetPixel(x, y));
}

void FlipHorizontal(TScreen730& screen) {
    const int width = screen.Width();
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < width / 2; ++x) {
            const bool left = screen.GetPixel(x, y);
            screen.SetPixel(x, y, screen.GetPixel(width - 1 - x, y));
            screen.SetPixel(width - 1 - x, y, left);
        }
}

void FlipVertical(TScreen730& screen) {
    const int height = screen.Height();
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            const bool top = screen.GetPixel(x, y);
            screen.SetPixel(x, y, screen.GetPixel(x, height - 1 - y));
            screen.SetPixel(x, height - 1 - y, top);
        }
}

void Shift(TScreen730& screen, int dx, int dy) {
    const int width = screen.Width();
    const int height = screen.Height();
    if (width <= 0 || height <= 0)
        return;
    // Reading from a copy keeps pixels that were already overwritten from feeding later ones.
    TScreen730 before;
    before.Assign(screen);
    // C++ % keeps the sign of the dividend, and adding size makes it non-negative. For example,
    // wrap(-1, 10) is 9, and wrap(23, 10) is 3, so shifts larger than the screen also work.
    const auto wrap = [](int value, int size) { return ((value % size) + size) % size; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            screen.SetPixel(x, y, before.GetPixel(wrap(x - dx, width), wrap(y - dy, height)));
}

void SetFromPicture(TScreen730& screen, const QImage& picture) {
    // Converting to ARGB32 means every picture format is read the same way, alpha included.
    const QImage rgba = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            const QRgb pixel = rgba.pixel(x, y);
            const int alpha = qAlpha(pixel);
            // Over white: the transparent part adds white.
            const int grey = (qGray(pixel) * alpha + 255 * (OpaqueAlpha - alpha)) / OpaqueAlpha;
            screen.SetPixel(x, y, grey < MidGrey);
        }
}

} // namespace DesignGeometry
