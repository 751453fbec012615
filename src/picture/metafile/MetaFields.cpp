/*
 * Decodes fields shared by EMF and WMF records from a TMetaReader: colours, fonts and bitmap
 * source rectangles.
 */
#include "MetaFields.h"

#include "TMetaReader.h"

#include <cmath>

namespace MetaFields {

QColor ColorRef(uint32_t value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TMetaFont LogFont(TMetaReader& in, bool wide) {
    auto integer = [&]() { return wide ? in.I32() : int32_t(in.I16()); };
    TMetaFont f;
    f.Height = integer();
    // The width is kept as a magnitude; its sign is dropped.
    f.Width = std::fabs(double(integer()));
    f.Escapement = integer();
    integer(); // orientation
    f.Weight = integer();
    f.Italic = in.U8();
    f.Underline = in.U8();
    f.StrikeOut = in.U8();
    f.Charset = in.U8();
    in.Skip(3);
    f.PitchAndFamily = in.U8();
    // The face may end at the record's end instead of a terminating zero.
    const int charBytes = wide ? 2 : 1;
    QString face;
    // At most 32 characters, stopping at a zero or when a whole character no longer fits.
    for (int i = 0; i < 32 && in.Left() >= charBytes; ++i) {
        const ushort ch = wide ? in.U16() : in.U8();
        if (!ch)
            break;
        face.append(QChar(ch));
    }
    f.Face = face;
    return f;
}

QRectF DibSource(const QImage& image, double x, double y, double width, double height) {
    // With image height 100, y 10 and height 20, the top is 70; with no image, y is used as it is.
    const double top = image.isNull() ? y : image.height() - y - height;
    return QRectF(x, top, width, height);
}

} // namespace MetaFields
