#pragma once

#include "TMetaState.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <vector>

class TMetaDC;
class TMetaReader;

// Plays the records of an enhanced metafile (EMF) into a TMetaDC.
class TEmfPlayer {
  public:
    struct THeader {
        QRectF Bounds;   // device pixels
        QRectF Frame;    // 0.01 mm
        QSizeF DeviceMm; // millimetres per device pixel
        int Handles = 0;
    };
    // Checks the header; throws TAppError with the reason.
    static THeader ReadHeader(const QByteArray& bytes);
    // The frame in device pixels, the rectangle that maps onto the target.
    static QRectF FrameInDevice(const THeader& header);

    TEmfPlayer(const QByteArray& bytes, TMetaDC& dc);
    // Runs every record; throws TAppError for a damaged record.
    void Play();

  private:
    void Record(uint32_t type, TMetaReader& in);
    bool Shapes(uint32_t type, TMetaReader& in);
    bool Polys(uint32_t type, TMetaReader& in);
    bool StateRecord(uint32_t type, TMetaReader& in);
    bool Objects(uint32_t type, TMetaReader& in);
    bool Bitmaps(uint32_t type, TMetaReader& in);
    bool TextRecord(uint32_t type, TMetaReader& in);
    bool ClipAndPath(uint32_t type, TMetaReader& in);
    void TextItem(TMetaReader& in, qint64 at, bool wide);
    QPainterPath Region(TMetaReader& in, qint64 size);
    void GradientRect(const QRectF& box, const QColor& from, const QColor& to, bool vertical);
    void GradientTriangle(const std::array<QPointF, 3>& points,
                          const std::array<QColor, 3>& colours, int pieces);
    QImage Dib(TMetaReader& in, qint64 offBmi, qint64 cbBmi, qint64 offBits, qint64 cbBits);
    TMetaObject* Object(uint32_t index);
    void Select(uint32_t index);

    const QByteArray& FBytes;
    TMetaDC& FDC;
    THeader FHeader;
    std::vector<TMetaObject> FObjects;
};
