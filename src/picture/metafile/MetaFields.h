#pragma once

#include "TMetaState.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <cstdint>

class TMetaReader;

// Fields that both metafile formats store the same way, apart from the width
// of their integers and characters.
namespace MetaFields {
// A COLORREF: red in the lowest byte.
QColor ColorRef(uint32_t value);
// A LOGFONT at the reader's position. wide: the EMF form (32-bit integers,
// UTF-16 face); otherwise the WMF form (16-bit integers, 8-bit face).
TMetaFont LogFont(TMetaReader& in, bool wide);
// The source rectangle of a DIB call in image rows: the call counts y from
// the bottom of the bitmap, our decoded images run top-down.
QRectF DibSource(const QImage& image, double x, double y, double width, double height);
} // namespace MetaFields
