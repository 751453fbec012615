#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

class TScreen730;

// The editor's enlarged picture: where each screen pixel's cell and each grid
// line falls in a draw area anchored at (0, 0), and the device pixels of any
// part of that area. Cells follow TScreen730::CellRect, so repainting one cell
// or the whole area gives the same pixels.
class TZoomRenderer {
  public:
    static QRgb GridColour() { return qRgb(128, 128, 128); }

    // The largest area of the screen's aspect inside a control, anchored top-left.
    static QSize DrawSizeFor(int screenWidth, int screenHeight, int controlWidth,
                             int controlHeight);

    void SetGeometry(int screenWidth, int screenHeight, const QSize& drawSize);
    QSize DrawSize() const { return FDrawSize; }
    QRect DrawArea() const { return QRect(QPoint(0, 0), FDrawSize); }

    // The user's grid switch: with it on the grid shows where cells are
    // wider and taller than 3 device pixels, with it off never. Unset, the
    // grid shows only where cells are wider and taller than 6.
    enum class TGrid { Automatic, On, Off };
    void SetGrid(TGrid grid) { FGrid = grid; }
    TGrid Grid() const { return FGrid; }
    bool GridShown() const;
    int GridLineX(int column) const;
    int GridLineY(int row) const;

    QRect CellRect(int column, int row) const;
    // The cell with the grid lines on its four sides.
    QRect CellWithGrid(int column, int row) const;

    // The device pixels of area (clipped to the draw area) as an RGB32 image.
    QImage Render(const TScreen730& screen, const QRect& area) const;

  private:
    double CellWidth() const;
    double CellHeight() const;
    void DrawGrid(QImage& image, const QRect& area) const;
    static std::vector<int> Edges(int cells, int length);
    static std::vector<int> CellOfDevice(const std::vector<int>& edges, int length);

    int FScreenWidth = 0;
    int FScreenHeight = 0;
    TGrid FGrid = TGrid::Automatic;
    QSize FDrawSize;
    std::vector<int> FEdgeX, FEdgeY;
    std::vector<int> FColumnOfX, FRowOfY;
};
