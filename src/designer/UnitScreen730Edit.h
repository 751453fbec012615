#pragma once

#include "DesignGeometry.h"
#include "TZoomRenderer.h"

#include <QImage>
#include <QWidget>
#include <functional>

class TScreen730;

// What a press (or Space at the cell cursor) does in the editor.
enum class TDrawTool { Pencil, Line, Rectangle, Ellipse, Fill, Select };

// The control in which the user draws the design pixel by pixel. It shows a
// TScreen730 it does not own, enlarged with its aspect kept and anchored at
// the top-left corner, with a grey grid when the cells are large enough.
// Its tool draws pixels, lines, shapes (previewed while dragged) or fills;
// the keyboard moves a cell cursor and applies the tool there. The select
// tool marks a rectangle of cells whose pixels can be moved as a floating
// selection that lands on the design as one undo step.
class TScreen730Edit : public QWidget {
    Q_OBJECT
  public:
    // A press or stroke has just touched cell (ax, ay).
    using TPixelChange = std::function<void(TScreen730Edit* sender, int ax, int ay)>;
    // Called first on every press; setting allowPixel false stops the control
    // from drawing for this press.
    using T730MouseDown = std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                             int x, int y, bool& allowPixel)>;
    using TMouseMove =
        std::function<void(TScreen730Edit* sender, Qt::KeyboardModifiers shift, int x, int y)>;
    using TMouseUp = std::function<void(TScreen730Edit* sender, Qt::MouseButton button,
                                        Qt::KeyboardModifiers shift, int x, int y)>;
    // Called just before the editor changes the design by a shape, a fill or
    // a key: the owner records its undo step there.
    using TBeforeChange = std::function<void()>;
    // The cell cursor moved; also Space at it, which the owner may take (answering true).
    using TCellEvent = std::function<void(int column, int row)>;
    using TCellClaim = std::function<bool(int column, int row)>;

    explicit TScreen730Edit(QWidget* parent = nullptr);

    void SetScreen(TScreen730* screen);
    TScreen730* Screen() const { return FScreen; }

    void CalcDrawSize();
    int DrawWidth() const { return FDrawWidth; }
    int DrawHeight() const { return FDrawHeight; }
    bool GridShown() const { return FRenderer.GridShown(); }
    const TZoomRenderer& Renderer() const { return FRenderer; }
    bool Drawing() const { return FDrawing; }

    // Both use the draw area as last computed; they truncate toward zero.
    int XToColumn(int x) const;
    int YToRow(int y) const;

    // Repaints just the cell of (column, row) and the grid lines around it.
    void PaintPixel(int column, int row);

    void SetTool(TDrawTool tool);
    TDrawTool Tool() const { return FTool; }
    // A line or shape is being dragged (or was started by Space).
    bool ShapePending() const { return FShapeActive; }
    // Takes the preview away; the design is as before the shape began.
    void CancelShape();

    // The selected cells (a floating selection may reach past the screen);
    // null for none.
    QRect Selection() const { return FSelection; }
    bool HasSelection() const { return !FSelection.isEmpty(); }
    bool SelectionFloating() const { return FFloating; }
    void SetSelection(const QRect& cells);
    // The selected pixels as a pixel store (TScreen730's indices); null without a selection.
    QImage SelectedPixels() const;
    // Pixels to be placed: a floating selection at cell at, not yet part of
    // the design. Lands any floating selection first.
    void FloatPixels(const QImage& pixels, QPoint at);
    // Moves the selection by step cells, lifting its pixels off the design first.
    void MoveSelection(QPoint step);
    // A floating selection becomes part of the design: one undo step when
    // it changed anything. The selection stays.
    void LandSelection();
    // Takes the selection away; pixels floating are dropped and the design
    // is as before they were lifted or pasted.
    void DropSelection();
    // Clears the selected pixels, one undo step; a floating selection is
    // dropped from where it was lifted.
    void DeleteSelection();

    // The grid switch, see TZoomRenderer::TGrid.
    void SetGrid(TZoomRenderer::TGrid grid);

    // The keyboard's cell cursor, always inside the screen.
    QPoint CellCursor() const { return FCursor; }
    void SetCellCursor(QPoint cell);

    T730MouseDown OnMouseDown;
    TMouseMove OnMouseMove;
    TMouseUp OnMouseUp;
    TPixelChange OnPixelChange;
    TBeforeChange OnBeforeChange;
    TCellEvent OnCursorMove;
    TCellClaim OnCursorApply;
    // The selection appeared, moved, floated, landed or went.
    std::function<void()> OnSelectionChange;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool HasPicture() const;
    bool HasDrawArea() const { return FDrawWidth > 0 && FDrawHeight > 0; }
    void SetCell(int column, int row);
    // Sets and repaints every cell of the line from the stroke's last cell
    // to (column, row), so a fast drag leaves no gaps.
    void StrokeTo(int column, int row);
    // A cross over the picture, the ordinary arrow elsewhere.
    void UpdateCursor(const QPoint& point);
    void BeforeChange();
    DesignGeometry::TCells ShapeCells(QPoint end, bool filled) const;
    void StartShape(QPoint cell, bool value);
    // Redraws the preview for a new end cell, repainting only cells that change.
    void PreviewShape(QPoint end, bool filled);
    void CommitShape(QPoint end, bool filled);
    void ApplyToolAtCursor(bool filled);
    QRect CursorRect() const;
    QRect ScreenRect() const;
    // The device rectangle around the visible part of the selection.
    QRect SelectionFrame() const;
    void SelectPress(QPoint cell);
    void SelectionChanged();
    // Starts floating the selected pixels where they are.
    void LiftSelection();
    // The floating pixels at FFloatAt over the design beneath them.
    void ComposeFloating(const QRect& previous);
    // Ends floating with result on the design (a copy: the floating images
    // go): one undo step when it
    // differs from the design before lifting.
    void EndFloating(QImage result);

    TScreen730* FScreen = nullptr;
    TZoomRenderer FRenderer;
    int FDrawWidth = 0;
    int FDrawHeight = 0;
    bool FDrawValue = false;
    bool FDrawing = false;
    // The cell the stroke reached last.
    int FLastColumn = 0;
    int FLastRow = 0;

    TDrawTool FTool = TDrawTool::Pencil;
    // The shape being made: its first cell, value, the design without it and
    // the cells of its preview now on the design.
    bool FShapeActive = false;
    bool FShapeByMouse = false;
    QPoint FShapeStart;
    bool FShapeValue = true;
    QImage FShapeBackup;
    DesignGeometry::TCells FShapePreview;
    QPoint FCursor;

    enum class TSelectDrag { None, Marking, Moving };
    QRect FSelection;
    TSelectDrag FSelectDrag = TSelectDrag::None;
    QPoint FMarkStart;
    // Space started a selection at the cell cursor; arrows stretch it.
    bool FKeyMarking = false;
    // While floating: its pixels, where their top-left cell is, the design
    // beneath them and the design before they were lifted or pasted.
    bool FFloating = false;
    QImage FFloatPixels;
    QPoint FFloatAt;
    QImage FFloatBase;
    QImage FFloatOriginal;
    QPoint FGrab;
};
