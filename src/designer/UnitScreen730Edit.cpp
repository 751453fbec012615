#include "UnitScreen730Edit.h"

#include "UnitScreen730.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cmath>
#include <cstdlib>

namespace {

QPoint ControlPoint(const QMouseEvent* event) {
    const QPointF position = event->position();
    return QPoint(int(std::floor(position.x())), int(std::floor(position.y())));
}

} // namespace

TScreen730Edit::TScreen730Edit(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The text tool's preview follows the mouse without a button held.
    setMouseTracking(true);
    // Every pixel of each update is painted here: the picture or the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TScreen730Edit::SetScreen(TScreen730* screen) {
    FScreen = screen;
    FDrawing = false;
    update();
}

bool TScreen730Edit::HasPicture() const {
    return FScreen && FScreen->Width() != 0 && FScreen->Height() != 0;
}

void TScreen730Edit::CalcDrawSize() {
    if (!HasPicture())
        return;
    const QSize drawSize = TZoomRenderer::DrawSizeFor(FScreen->Width(), FScreen->Height(), width(), height());
    FDrawWidth = drawSize.width();
    FDrawHeight = drawSize.height();
    FRenderer.SetGeometry(FScreen->Width(), FScreen->Height(), drawSize);
}

int TScreen730Edit::XToColumn(int x) const {
    if (!FScreen || FDrawWidth <= 0)
        return -1;
    return int(double(FScreen->Width()) / FDrawWidth * x);
}

int TScreen730Edit::YToRow(int y) const {
    if (!FScreen || FDrawHeight <= 0)
        return -1;
    return int(double(FScreen->Height()) / FDrawHeight * y);
}

void TScreen730Edit::PaintPixel(int column, int row) {
    // Cells outside the picture have nothing to show.
    const QRect cell = FRenderer.CellWithGrid(column, row);
    if (!cell.isEmpty())
        update(cell);
}

void TScreen730Edit::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QBrush background = palette().window();
    if (!HasPicture()) {
        painter.fillRect(event->rect(), background);
        return;
    }
    CalcDrawSize();
    const QRect drawArea = FRenderer.DrawArea();
    for (const QRect& part : event->region()) {
        const QRect inside = part & drawArea;
        if (!inside.isEmpty())
            painter.drawImage(inside.topLeft(), FRenderer.Render(*FScreen, inside));
        for (const QRect& outside : QRegion(part).subtracted(drawArea))
            painter.fillRect(outside, background);
    }
}

void TScreen730Edit::SetCell(int column, int row) {
    FScreen->SetPixel(column, row, FDrawValue);
    FScreen->Modified = true;
    if (OnPixelChange)
        OnPixelChange(this, column, row);
}

void TScreen730Edit::mousePressEvent(QMouseEvent* event) {
    const QPoint point = ControlPoint(event);
    // Computed before the owner's handler: it maps the press to a cell (text placing).
    CalcDrawSize();
    bool allowPixel = true;
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), point.x(), point.y(), allowPixel);
    if (!allowPixel || !HasPicture() || !HasDrawArea())
        return;
    const int column = XToColumn(point.x());
    const int row = YToRow(point.y());
    FDrawValue = !FScreen->GetPixel(column, row);
    FDrawing = true;
    FLastColumn = column;
    FLastRow = row;
    SetCell(column, row);
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    PaintPixel(column, row);
}

void TScreen730Edit::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = ControlPoint(event);
    CalcDrawSize();
    UpdateCursor(point);
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), point.x(), point.y());
    if (!HasPicture() || !FDrawing || !HasDrawArea())
        return;
    StrokeTo(XToColumn(point.x()), YToRow(point.y()));
}

void TScreen730Edit::StrokeTo(int column, int row) {
    // Bresenham's line; the first cell was set by the press or the last move.
    const int dx = std::abs(column - FLastColumn);
    const int dy = -std::abs(row - FLastRow);
    const int stepX = FLastColumn < column ? 1 : -1;
    const int stepY = FLastRow < row ? 1 : -1;
    int error = dx + dy;
    int x = FLastColumn;
    int y = FLastRow;
    while (x != column || y != row) {
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
        // Cells between two positions off the picture change nothing: skipped.
        const bool last = x == column && y == row;
        if (last || (x >= 0 && y >= 0 && x < FScreen->Width() && y < FScreen->Height())) {
            SetCell(x, y);
            PaintPixel(x, y);
        }
    }
    FLastColumn = column;
    FLastRow = row;
}

void TScreen730Edit::UpdateCursor(const QPoint& point) {
    const bool overPicture = HasPicture() && HasDrawArea() && QRect(0, 0, FDrawWidth, FDrawHeight).contains(point);
    if (overPicture && cursor().shape() != Qt::CrossCursor)
        setCursor(Qt::CrossCursor);
    else if (!overPicture && testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

void TScreen730Edit::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = ControlPoint(event);
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), point.x(), point.y());
    if (!HasPicture())
        return;
    CalcDrawSize();
    FDrawing = false;
}
