/*
 * Shows a TScreen730 bitmap scaled by a TZoomRenderer and turns mouse and key input into cell
 * edits: pencil strokes, flood fill, line, rectangle and ellipse shapes, and a rectangular
 * selection that can float and move. CalcDrawSize must run before any widget point is mapped to a
 * cell, because XToColumn, YToRow and the renderer's cell rectangles use the draw size it stores.
 * Shapes and floating selections are drawn straight into the bitmap, while a copy taken first
 * (FShapeBackup or FFloatOriginal) allows restoring and also serves the undo step. Before calling
 * BeforeChange, the code puts that copy back briefly, so the owner records the design as it was
 * before the change. The owner learns of changes through the On... callbacks.
 */
#include "UnitScreen730Edit.h"

#include "UnitScreen730.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The keyboard's cell cursor: a frame around its cell, seen on black and white.
const QColor CursorColour(220, 30, 30);
// The frame is 2 pixels thick when both sides of the cell are at least LargeCursorCell pixels, and
// 1 pixel otherwise.
constexpr int CursorFrame = 2;
constexpr int LargeCursorCell = 8;

// Uses floor rather than truncation, so -0.5 becomes -1, not 0.
QPoint ControlPoint(const QMouseEvent* event) {
    const QPointF position = event->position();
    return QPoint(int(std::floor(position.x())), int(std::floor(position.y())));
}

} // namespace

// StrongFocus lets both a click and Tab give the editor the arrow keys.
TScreen730Edit::TScreen730Edit(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The text tool's preview follows the mouse without a button held.
    setMouseTracking(true);
    // Every pixel of each update is painted here: the picture or the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TScreen730Edit::SetScreen(TScreen730* screen) {
    // Clearing FDrawing stops a pencil stroke in progress from going on into the new design.
    FScreen = screen;
    FDrawing = false;
    update();
}

// With no screen or a zero size there is nothing to draw or edit; most handlers return at once in
// that case.
bool TScreen730Edit::HasPicture() const {
    return FScreen && FScreen->Width() != 0 && FScreen->Height() != 0;
}

// Sizes follow the widget's current size; with no picture, the old values stay as they were.
void TScreen730Edit::CalcDrawSize() {
    if (!HasPicture())
        return;
    const QSize drawSize =
        TZoomRenderer::DrawSizeFor(FScreen->Width(), FScreen->Height(), width(), height());
    FDrawWidth = drawSize.width();
    FDrawHeight = drawSize.height();
    FRenderer.SetGeometry(FScreen->Width(), FScreen->Height(), drawSize);
}

int TScreen730Edit::XToColumn(int x) const {
    if (!FScreen || FDrawWidth <= 0)
        return -1;
    // Returns -1 when there is no draw size yet. Example: 128 columns drawn 512 pixels wide give
    // 0.25 columns per pixel, so x = 300 maps to column 75.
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
    // The size is worked out again on each paint, because the widget may have been resized since
    // the last one.
    CalcDrawSize();
    const QRect drawArea = FRenderer.DrawArea();
    // Each rectangle of the update region is split: the part over the picture is rendered, and the
    // rest is filled with the window colour. WA_OpaquePaintEvent means nothing has been erased
    // behind it.
    for (const QRect& part : event->region()) {
        const QRect inside = part & drawArea;
        if (!inside.isEmpty())
            painter.drawImage(inside.topLeft(), FRenderer.Render(*FScreen, inside));
        for (const QRect& outside : QRegion(part).subtracted(drawArea))
            painter.fillRect(outside, background);
    }
    const QRect cursorRect = CursorRect();
    // The cursor is drawn only while the editor has the focus, and only when this repaint reaches
    // it.
    if (hasFocus() && !cursorRect.isEmpty() && event->region().intersects(cursorRect)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(CursorColour);
        // A thin frame in small cells keeps some of the pixel in sight.
        const int thickness =
            qMin(cursorRect.width(), cursorRect.height()) >= LargeCursorCell ? CursorFrame : 1;
        // The frame is the cell minus its inner rectangle. For example, a 10-pixel cell with
        // thickness 2 leaves a 6 by 6 hole, so the pixel stays visible.
        const QRegion frame = QRegion(cursorRect)
                                  .subtracted(QRegion(cursorRect.adjusted(thickness, thickness,
                                                                          -thickness, -thickness)));
        for (const QRect& part : frame)
            painter.drawRect(part);
    }
    const QRect selection = SelectionFrame();
    if (!selection.isEmpty()) {
        // Dashes of black over white show on any pixels.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        // With a 1-pixel pen, drawRect also covers the right and bottom edges, so the rectangle is
        // shrunk by one to stay inside the selected cells.
        painter.drawRect(selection.adjusted(0, 0, -1, -1));
        // The dashes are drawn over a solid white line, so the gaps show white.
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(selection.adjusted(0, 0, -1, -1));
    }
}

QRect TScreen730Edit::CursorRect() const {
    if (!HasPicture())
        return QRect();
    return FRenderer.CellRect(FCursor.x(), FCursor.y());
}

// Clamps the cell into the picture; for example, column -1 becomes 0. An unchanged cell causes no
// repaint and no OnCursorMove call.
void TScreen730Edit::SetCellCursor(QPoint cell) {
    if (!HasPicture())
        return;
    cell.setX(qBound(0, cell.x(), FScreen->Width() - 1));
    cell.setY(qBound(0, cell.y(), FScreen->Height() - 1));
    if (cell == FCursor)
        return;
    // The old and the new cursor cells are both repainted, using rectangles at the current draw
    // size.
    CalcDrawSize();
    // Without the focus the cursor is not shown: nothing to repaint.
    if (hasFocus())
        update(CursorRect());
    FCursor = cell;
    if (hasFocus())
        update(CursorRect());
    if (OnCursorMove)
        OnCursorMove(FCursor.x(), FCursor.y());
}

// Only the cursor shows the focus: the base class would repaint everything.
void TScreen730Edit::focusInEvent(QFocusEvent*) {
    update(CursorRect());
}

void TScreen730Edit::focusOutEvent(QFocusEvent*) {
    update(CursorRect());
}

// Any shape in progress is cancelled. Leaving Select lands a floating selection into the design
// and clears the selection. A selection drag always ends.
void TScreen730Edit::SetTool(TDrawTool tool) {
    CancelShape();
    if (tool != TDrawTool::Select && (HasSelection() || FKeyMarking)) {
        LandSelection();
        FSelection = QRect();
        FKeyMarking = false;
        SelectionChanged();
    }
    FSelectDrag = TSelectDrag::None;
    FTool = tool;
}

void TScreen730Edit::BeforeChange() {
    if (OnBeforeChange)
        OnBeforeChange();
}

// Only rectangles and ellipses get the screen rectangle; PreviewShape drops a line's cells that
// fall outside. Tools without a shape give no cells.
DesignGeometry::TCells TScreen730Edit::ShapeCells(QPoint end, bool filled) const {
    const QRect screenRect(0, 0, FScreen->Width(), FScreen->Height());
    switch (FTool) {
    case TDrawTool::Line:
        return DesignGeometry::Line(FShapeStart, end);
    case TDrawTool::Rectangle:
        return DesignGeometry::Rectangle(FShapeStart, end, filled, screenRect);
    case TDrawTool::Ellipse:
        return DesignGeometry::Ellipse(FShapeStart, end, filled, screenRect);
    case TDrawTool::Pencil:
    case TDrawTool::Fill:
    case TDrawTool::Select:
        break;
    }
    return {};
}

// FShapeBackup is the design before the shape: previews restore cells from it, and commits compare
// against it and record it for undo.
void TScreen730Edit::StartShape(QPoint cell, bool value) {
    FShapeActive = true;
    FShapeStart = cell;
    FShapeValue = value;
    FShapeBackup = FScreen->Bitmap().copy();
    FShapePreview.clear();
}

// Works in four steps. It remembers what each old and new cell shows now, restores the old preview
// cells from the backup, sets the new cells, and then repaints only the cells whose value differs.
// For example, when a line's end moves one cell, the shared cells keep their value and are not
// repainted.
void TScreen730Edit::PreviewShape(QPoint end, bool filled) {
    DesignGeometry::TCells next = ShapeCells(end, filled);
    const QRect screenRect(0, 0, FScreen->Width(), FScreen->Height());
    next.erase(std::remove_if(next.begin(), next.end(),
                              [&](QPoint cell) { return !screenRect.contains(cell); }),
               next.end());
    // What each touched cell shows now, to repaint only those that change.
    DesignGeometry::TCells touched = FShapePreview;
    touched.insert(touched.end(), next.begin(), next.end());
    std::vector<bool> shown;
    shown.reserve(touched.size());
    for (const QPoint cell : touched)
        shown.push_back(FScreen->GetPixel(cell.x(), cell.y()));
    for (const QPoint cell : FShapePreview)
        FScreen->SetPixel(cell.x(), cell.y(),
                          FShapeBackup.constScanLine(cell.y())[cell.x()] == TScreen730::OnIndex);
    for (const QPoint cell : next)
        FScreen->SetPixel(cell.x(), cell.y(), FShapeValue);
    for (size_t i = 0; i < touched.size(); ++i)
        if (FScreen->GetPixel(touched[i].x(), touched[i].y()) != shown[i])
            PaintPixel(touched[i].x(), touched[i].y());
    FShapePreview = std::move(next);
}

// Only the preview cells can differ from the backup, so only those are restored.
void TScreen730Edit::CancelShape() {
    if (!FShapeActive)
        return;
    for (const QPoint cell : FShapePreview) {
        const bool before = FShapeBackup.constScanLine(cell.y())[cell.x()] == TScreen730::OnIndex;
        if (FScreen->GetPixel(cell.x(), cell.y()) != before) {
            FScreen->SetPixel(cell.x(), cell.y(), before);
            PaintPixel(cell.x(), cell.y());
        }
    }
    FShapePreview.clear();
    FShapeActive = false;
    FShapeBackup = QImage();
}

void TScreen730Edit::CommitShape(QPoint end, bool filled) {
    PreviewShape(end, filled);
    // A shape drawn only over cells that already had its value changes nothing: no undo step is
    // made and Modified stays as it was.
    const bool changes =
        std::any_of(FShapePreview.begin(), FShapePreview.end(), [this](QPoint cell) {
            return (FShapeBackup.constScanLine(cell.y())[cell.x()] == TScreen730::OnIndex) !=
                   FShapeValue;
        });
    if (changes) {
        // The undo step holds the design without the shape.
        const QImage withShape = FScreen->Bitmap();
        // The order matters: BeforeChange runs while the bitmap holds the backup, so the undo step
        // records the design without the shape; the shape is then put back.
        FScreen->Bitmap() = FShapeBackup;
        BeforeChange();
        FScreen->Bitmap() = withShape;
        FScreen->Modified = true;
        if (OnPixelChange)
            OnPixelChange(this, end.x(), end.y());
    }
    FShapePreview.clear();
    FShapeActive = false;
    FShapeBackup = QImage();
}

// Space applies the tool at the keyboard cursor. Pencil and Fill only switch cells on, and do
// nothing when the cell is already on. For shapes, the first Space starts at the cursor and the
// second commits; a shape dragged with the mouse ignores Space.
void TScreen730Edit::ApplyToolAtCursor(bool filled) {
    const QPoint cell = FCursor;
    switch (FTool) {
    case TDrawTool::Pencil:
        if (!FScreen->GetPixel(cell.x(), cell.y())) {
            BeforeChange();
            FDrawValue = true;
            SetCell(cell.x(), cell.y());
            PaintPixel(cell.x(), cell.y());
        }
        return;
    case TDrawTool::Fill:
        if (!FScreen->GetPixel(cell.x(), cell.y())) {
            BeforeChange();
            for (const QPoint changed : DesignGeometry::FloodFill(*FScreen, cell, true))
                PaintPixel(changed.x(), changed.y());
            FScreen->Modified = true;
            if (OnPixelChange)
                OnPixelChange(this, cell.x(), cell.y());
        }
        return;
    case TDrawTool::Line:
    case TDrawTool::Rectangle:
    case TDrawTool::Ellipse:
        if (FShapeActive && FShapeByMouse)
            return;
        if (!FShapeActive) {
            StartShape(cell, true);
            FShapeByMouse = false;
            PreviewShape(cell, filled);
        } else {
            CommitShape(cell, filled);
        }
        return;
    case TDrawTool::Select:
        // A first Space marks one corner at the cursor, arrows stretch the
        // rectangle, a second Space ends it.
        if (FKeyMarking) {
            FKeyMarking = false;
        } else {
            // A floating selection is written into the design before a new mark replaces it.
            LandSelection();
            FMarkStart = cell;
            FSelection = QRect(cell, QSize(1, 1));
            FKeyMarking = true;
        }
        SelectionChanged();
        return;
    }
}

void TScreen730Edit::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is removed so the number-pad arrows count as plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    // Other combinations, such as Ctrl shortcuts, go to the base class.
    if (!HasPicture() || !(plain || shift)) {
        QWidget::keyPressEvent(event);
        return;
    }
    CalcDrawSize();
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        step = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        step = QPoint(0, 1);
        break;
    case Qt::Key_Space:
        // When OnCursorApply returns true, the owner has used the Space and the tool is not
        // applied.
        if (OnCursorApply && OnCursorApply(FCursor.x(), FCursor.y()))
            return;
        // Shift fills the rectangle or ellipse.
        ApplyToolAtCursor(shift);
        return;
    case Qt::Key_Delete:
        // With a selection, Delete clears it; otherwise it switches off the cursor cell, but not
        // while a shape is in progress.
        if (plain && HasSelection()) {
            DeleteSelection();
            return;
        }
        if (plain && !FShapeActive && FScreen->GetPixel(FCursor.x(), FCursor.y())) {
            BeforeChange();
            FDrawValue = false;
            SetCell(FCursor.x(), FCursor.y());
            PaintPixel(FCursor.x(), FCursor.y());
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With the Select tool and a finished selection, the arrows move the selection (lifting it
    // first) instead of the cursor.
    if (FTool == TDrawTool::Select && HasSelection() && !FKeyMarking) {
        MoveSelection(step);
        return;
    }
    SetCellCursor(FCursor + step);
    if (FKeyMarking) {
        // QRect(QPoint, QPoint) includes both corners, and normalized() makes moving left of or
        // above the start work.
        FSelection = QRect(FMarkStart, FCursor).normalized();
        SelectionChanged();
    }
    // A shape started by keyboard follows the cursor, and Shift fills it.
    if (FShapeActive && !FShapeByMouse)
        PreviewShape(FCursor, shift);
}

// Sets the cell, marks the design as modified and tells the owner; callers repaint the cell with
// PaintPixel.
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
    // A press is ignored while a shape is active, for example while a shape started by keyboard is
    // pending.
    if (!allowPixel || !HasPicture() || !HasDrawArea() || FShapeActive)
        return;
    const int column = XToColumn(point.x());
    const int row = YToRow(point.y());
    if (FTool == TDrawTool::Select) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        SelectPress(QPoint(column, row));
        return;
    }
    if (FTool != TDrawTool::Pencil) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        // The new tools: the right button draws off, any other on.
        const bool value = event->button() != Qt::RightButton;
        // A press outside the picture, or on a cell that already has the fill value, does nothing,
        // so no undo step is made.
        if (FTool == TDrawTool::Fill) {
            if (!(column >= 0 && row >= 0 && column < FScreen->Width() &&
                  row < FScreen->Height()) ||
                FScreen->GetPixel(column, row) == value)
                return;
            BeforeChange();
            for (const QPoint changed :
                 DesignGeometry::FloodFill(*FScreen, QPoint(column, row), value))
                PaintPixel(changed.x(), changed.y());
            FScreen->Modified = true;
            if (OnPixelChange)
                OnPixelChange(this, column, row);
            return;
        }
        StartShape(QPoint(column, row), value);
        FShapeByMouse = true;
        PreviewShape(QPoint(column, row), event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    // The stroke draws the opposite of the pressed cell: pressing on a lit cell erases for the
    // rest of the drag.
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
    if (!HasPicture() || !HasDrawArea())
        return;
    // A dragged shape follows the mouse, and holding Shift switches it to filled as the mouse
    // moves.
    if (FShapeActive && FShapeByMouse) {
        PreviewShape(QPoint(XToColumn(point.x()), YToRow(point.y())),
                     event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    const QPoint cell(XToColumn(point.x()), YToRow(point.y()));
    if (FSelectDrag == TSelectDrag::Marking) {
        // The end is clamped, so dragging past the picture selects up to its edge.
        const QPoint end(qBound(0, cell.x(), FScreen->Width() - 1),
                         qBound(0, cell.y(), FScreen->Height() - 1));
        FSelection = QRect(FMarkStart, end).normalized();
        SelectionChanged();
        return;
    }
    if (FSelectDrag == TSelectDrag::Moving) {
        // The new top-left corner is the mouse cell minus the grab offset. For example, a grab at
        // (2,1) and the mouse at cell (10,5) give (8,4); the selection moves by the difference
        // from FFloatAt.
        const QPoint to = cell - FGrab;
        if (FFloating && to != FFloatAt)
            MoveSelection(to - FFloatAt);
        return;
    }
    if (!FDrawing)
        return;
    StrokeTo(XToColumn(point.x()), YToRow(point.y()));
}

void TScreen730Edit::StrokeTo(int column, int row) {
    // The first cell was set by the press or the last move.
    const DesignGeometry::TCells cells =
        DesignGeometry::Line(QPoint(FLastColumn, FLastRow), QPoint(column, row));
    for (size_t i = 1; i < cells.size(); ++i) {
        const int x = cells[i].x();
        const int y = cells[i].y();
        // Cells between two positions off the picture change nothing: skipped.
        const bool last = i + 1 == cells.size();
        if (last || (x >= 0 && y >= 0 && x < FScreen->Width() && y < FScreen->Height())) {
            SetCell(x, y);
            PaintPixel(x, y);
        }
    }
    // The next move continues the stroke from here.
    FLastColumn = column;
    FLastRow = row;
}

void TScreen730Edit::UpdateCursor(const QPoint& point) {
    const bool overPicture =
        HasPicture() && HasDrawArea() && QRect(0, 0, FDrawWidth, FDrawHeight).contains(point);
    // The shape is set only when it differs, and unset only when one was set (WA_SetCursor), so
    // moves do not repeat the call.
    if (overPicture && cursor().shape() != Qt::CrossCursor)
        setCursor(Qt::CrossCursor);
    else if (!overPicture && testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

void TScreen730Edit::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = ControlPoint(event);
    // The owner hears the release even when there is no picture.
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), point.x(), point.y());
    if (!HasPicture())
        return;
    CalcDrawSize();
    FDrawing = false;
    FSelectDrag = TSelectDrag::None;
    // A dragged shape ends at the release cell, filled when Shift is held.
    if (FShapeActive && FShapeByMouse && HasDrawArea())
        CommitShape(QPoint(XToColumn(point.x()), YToRow(point.y())),
                    event->modifiers().testFlag(Qt::ShiftModifier));
}

// ---- Selection ----

QRect TScreen730Edit::ScreenRect() const {
    // An empty rectangle when there is no picture, so intersections with it are empty too.
    return HasPicture() ? QRect(0, 0, FScreen->Width(), FScreen->Height()) : QRect();
}

// A grid change alters every cell, so the whole widget is repainted.
void TScreen730Edit::SetGrid(TZoomRenderer::TGrid grid) {
    FRenderer.SetGrid(grid);
    update();
}

QRect TScreen730Edit::SelectionFrame() const {
    // Only the part on the picture gets a frame, which runs from the first visible cell to the
    // last.
    const QRect visible = FSelection & ScreenRect();
    if (visible.isEmpty())
        return QRect();
    const QRect first = FRenderer.CellRect(visible.left(), visible.top());
    const QRect last = FRenderer.CellRect(visible.right(), visible.bottom());
    return first.isNull() || last.isNull() ? QRect() : first.united(last);
}

void TScreen730Edit::SelectionChanged() {
    update();
    if (OnSelectionChange)
        OnSelectionChange();
}

void TScreen730Edit::SetSelection(const QRect& cells) {
    LandSelection();
    // A floating selection is landed first; the new rectangle is normalized and clipped to the
    // picture.
    FSelection = cells.normalized() & ScreenRect();
    FKeyMarking = false;
    SelectionChanged();
}

// A floating selection returns all of its pixels, including those off the picture; otherwise it
// returns a copy of the clipped area.
QImage TScreen730Edit::SelectedPixels() const {
    if (FFloating)
        return FFloatPixels;
    const QRect area = FSelection & ScreenRect();
    return area.isEmpty() ? QImage() : FScreen->Bitmap().copy(area);
}

void TScreen730Edit::LiftSelection() {
    if (FFloating || !HasPicture())
        return;
    FSelection &= ScreenRect();
    if (FSelection.isEmpty())
        return;
    // Three images are kept: the design for undo, the selected pixels, and a base with the
    // selected area switched off.
    FFloatOriginal = FScreen->Bitmap().copy();
    FFloatPixels = FFloatOriginal.copy(FSelection);
    FFloatBase = FFloatOriginal.copy();
    for (int y = FSelection.top(); y <= FSelection.bottom(); ++y)
        std::fill_n(FFloatBase.scanLine(y) + FSelection.left(), FSelection.width(),
                    TScreen730::OffIndex);
    FFloatAt = FSelection.topLeft();
    FFloating = true;
    ComposeFloating(FSelection);
}

void TScreen730Edit::ComposeFloating(const QRect& previous) {
    QImage& bitmap = FScreen->Bitmap();
    const QRect screen = ScreenRect();
    const QRect uncovered = previous & screen;
    // First the old position is restored from the base, then the floating pixels are copied in at
    // the new position, clipped to the screen. Off cells overwrite as well, so the block is
    // opaque.
    for (int y = uncovered.top(); y <= uncovered.bottom(); ++y)
        std::copy_n(FFloatBase.constScanLine(y) + uncovered.left(), uncovered.width(),
                    bitmap.scanLine(y) + uncovered.left());
    const QRect covered = QRect(FFloatAt, FFloatPixels.size()) & screen;
    for (int y = covered.top(); y <= covered.bottom(); ++y)
        std::copy_n(FFloatPixels.constScanLine(y - FFloatAt.y()) + (covered.left() - FFloatAt.x()),
                    covered.width(), bitmap.scanLine(y) + covered.left());
    // The selection is not clipped, so a floating block can hang off the picture and still be
    // moved back.
    FSelection = QRect(FFloatAt, FFloatPixels.size());
    SelectionChanged();
}

void TScreen730Edit::FloatPixels(const QImage& pixels, QPoint at) {
    if (!HasPicture() || pixels.isNull())
        return;
    LandSelection();
    FFloatOriginal = FScreen->Bitmap().copy();
    // For a paste the base is the design unchanged: nothing underneath is cleared.
    FFloatBase = FFloatOriginal.copy();
    FFloatPixels = pixels;
    FFloatAt = at;
    FFloating = true;
    FKeyMarking = false;
    ComposeFloating(QRect());
}

void TScreen730Edit::MoveSelection(QPoint step) {
    if (!HasSelection())
        return;
    LiftSelection();
    if (!FFloating)
        return;
    const QRect previous(FFloatAt, FFloatPixels.size());
    FFloatAt += step;
    ComposeFloating(previous);
}

void TScreen730Edit::EndFloating(QImage result) {
    FFloating = false;
    const QImage original = FFloatOriginal;
    FFloatPixels = FFloatBase = FFloatOriginal = QImage();
    // If the result equals the original, no undo step is made; for example, a block lifted and
    // moved back to where it was.
    if (result != original) {
        // The undo step holds the design as it was before the lift or paste.
        FScreen->Bitmap() = original;
        BeforeChange();
        FScreen->Modified = true;
    }
    FScreen->Bitmap() = result;
    if (result != original && OnPixelChange)
        OnPixelChange(this, FSelection.left(), FSelection.top());
}

void TScreen730Edit::LandSelection() {
    if (!FFloating)
        return;
    // The design as it is now, with the block at its current place, becomes the result.
    EndFloating(FScreen->Bitmap().copy());
    FSelection &= ScreenRect();
    SelectionChanged();
}

void TScreen730Edit::DropSelection() {
    if (FFloating) {
        // The design returns to its state before the lift or paste, and no undo step is made.
        FScreen->Bitmap() = FFloatOriginal;
        FFloating = false;
        FFloatPixels = FFloatBase = FFloatOriginal = QImage();
    }
    FSelection = QRect();
    FKeyMarking = false;
    FSelectDrag = TSelectDrag::None;
    SelectionChanged();
}

void TScreen730Edit::DeleteSelection() {
    if (!HasSelection())
        return;
    if (FFloating) {
        // The result is the base: a lifted area is left switched off, and pasted pixels disappear.
        EndFloating(FFloatBase);
        FSelection &= ScreenRect();
        SelectionChanged();
        return;
    }
    const QRect area = FSelection & ScreenRect();
    QImage cleared = FScreen->Bitmap().copy();
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(cleared.scanLine(y) + area.left(), area.width(), TScreen730::OffIndex);
    // An area that was already all off changes nothing and makes no undo step.
    if (cleared != FScreen->Bitmap()) {
        BeforeChange();
        FScreen->Bitmap() = cleared;
        FScreen->Modified = true;
        if (OnPixelChange)
            OnPixelChange(this, area.left(), area.top());
    }
    SelectionChanged();
}

void TScreen730Edit::SelectPress(QPoint cell) {
    // A floating selection is hit anywhere in its rectangle; a fixed one is hit only in its part
    // on the picture.
    if (FFloating ? FSelection.contains(cell) : (FSelection & ScreenRect()).contains(cell)) {
        LiftSelection();
        // LiftSelection sets FFloatAt first, so the grab offset is taken relative to the block.
        FGrab = cell - FFloatAt;
        FSelectDrag = TSelectDrag::Moving;
        return;
    }
    LandSelection();
    FKeyMarking = false;
    // The start is clamped, so a press in the margin begins at the nearest edge cell.
    FMarkStart = QPoint(qBound(0, cell.x(), FScreen->Width() - 1),
                        qBound(0, cell.y(), FScreen->Height() - 1));
    FSelection = QRect();
    FSelectDrag = TSelectDrag::Marking;
    SelectionChanged();
}
