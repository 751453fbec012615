#pragma once

// Small generated metafiles that ask for a lot of work: the fixtures of the
// work-budget tests, the cancel tests and the hostile-file benchmark.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <vector>

namespace HostileMetafiles {

inline void Put32(QByteArray& b, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), 4);
}
inline void Put16(QByteArray& b, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), 2);
}

inline QByteArray EmfRecord(quint32 type, const QByteArray& body) {
    QByteArray r;
    Put32(r, type);
    Put32(r, quint32(8 + body.size()));
    return r + body;
}

// An EMF of width x height device pixels (100 x 50 unless given) at 1 mm a
// pixel around records, with handles object slots and its byte count
// filled in.
inline QByteArray Emf(const QByteArray& records, int handles = 4, int width = 100,
                      int height = 50) {
    QByteArray h;
    Put32(h, 1);
    Put32(h, 88);
    for (qint32 v : {0, 0, width - 1, height - 1, 0, 0, width * 100, height * 100})
        Put32(h, quint32(v));
    Put32(h, 0x464D4520);
    Put32(h, 0x10000);
    Put32(h, 0); // bytes, set below
    Put32(h, 0);
    Put16(h, quint16(handles));
    Put16(h, 0);
    for (int i = 0; i < 3; ++i)
        Put32(h, 0);
    for (qint32 v : {width, height, width, height})
        Put32(h, quint32(v));
    QByteArray eof;
    for (quint32 v : {0u, 0u, 20u})
        Put32(eof, v);
    QByteArray all = h + records + EmfRecord(14, eof);
    qToLittleEndian<quint32>(quint32(all.size()), all.data() + 48);
    return all;
}

inline QByteArray WmfRecord(quint16 function, const QByteArray& params) {
    QByteArray r;
    Put32(r, quint32(3 + params.size() / 2));
    Put16(r, function);
    return r + params;
}

// A placeable WMF of (0,0)-(200,100) at 96 units per inch with objects
// slots; the header's size in words is filled in.
inline QByteArray Wmf(const QByteArray& records, int objects = 4) {
    QByteArray b;
    Put32(b, 0x9AC6CDD7u);
    Put16(b, 0);
    for (qint16 v : {0, 0, 200, 100})
        Put16(b, quint16(v));
    Put16(b, 96);
    Put32(b, 0);
    Put16(b, 0);
    for (int v : {1, 9, 0x300, 0, 0, objects, 0, 0, 0})
        Put16(b, quint16(v));
    QByteArray all = b + records + WmfRecord(0, {});
    qToLittleEndian<quint32>(quint32((all.size() - 22) / 2), all.data() + 22 + 6);
    return all;
}

// STRETCHDIBITS of an 8-bit BITMAPINFO (two colours) with the given
// compression and pixel bytes, drawn over the whole frame.
inline QByteArray StretchDib(int width, int height, quint32 compression, const QByteArray& bits,
                             quint32 type = 81) {
    QByteArray info;
    for (quint32 v : {40u, quint32(width), quint32(height), 0x00080001u, compression,
                      quint32(bits.size()), 0u, 0u, 2u, 0u, 0u, 0x00FFFFFFu})
        Put32(info, v);
    QByteArray body;
    for (qint32 v : {0, 0, 99, 49})
        Put32(body, quint32(v));
    const quint32 offInfo = 8 + 72;
    const quint32 offBits = offInfo + quint32(info.size());
    for (quint32 v :
         {0u, 0u, 0u, 0u, quint32(width), quint32(height), offInfo, quint32(info.size()), offBits,
          quint32(bits.size()), 0u, 0x00CC0020u, 100u, 50u})
        Put32(body, v);
    QByteArray padded = bits;
    padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
    return EmfRecord(type, body + info + padded);
}

// Run-length pixels that end at once: the whole bitmap is colour 0. The
// padding makes the data look large enough for the bitmap's size.
inline QByteArray EmptyRle(qint64 pixels) {
    return QByteArray("\x00\x01", 2) + QByteArray(int(pixels / 1024 + 64), '\0');
}

// count run-length bitmaps of width x height.
inline QByteArray RleBitmaps(int count, int width, int height) {
    QByteArray records;
    const QByteArray one = StretchDib(width, height, 1, EmptyRle(qint64(width) * height));
    for (int i = 0; i < count; ++i)
        records += one;
    return Emf(records);
}

// count embedded PNGs of width x height (one white picture, encoded once).
inline QByteArray Pngs(int count, int width, int height) {
    QImage white(width, height, QImage::Format_Mono);
    white.fill(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    white.save(&buffer, "png");
    QByteArray records;
    const QByteArray one = StretchDib(width, height, 5, png);
    for (int i = 0; i < count; ++i)
        records += one;
    return Emf(records);
}

// EXTTEXTOUTW records of charsPerRecord characters each; stacked: every
// character at the same place (advances of 0), all of them on the frame.
inline QByteArray Text(int records, int charsPerRecord, bool stacked = false) {
    QByteArray text;
    for (int i = 0; i < charsPerRecord; ++i)
        Put16(text, quint16('A' + i % 26));
    text.append(QByteArray((4 - text.size() % 4) % 4, '\0'));
    const qint32 offDx = stacked ? 76 + text.size() : 0;
    QByteArray body;
    for (qint32 v : {0, 0, 99, 49, 1})
        Put32(body, quint32(v));
    Put32(body, 0x3F800000u); // scales 1.0
    Put32(body, 0x3F800000u);
    for (qint32 v : {10, 10, charsPerRecord, 76, 0, 0, 0, 0, 0, offDx})
        Put32(body, quint32(v));
    if (stacked)
        text.append(QByteArray(4 * charsPerRecord, '\0'));
    const QByteArray one = EmfRecord(84, body + text);
    QByteArray all;
    for (int i = 0; i < records; ++i)
        all += one;
    return Emf(all);
}

// A region of rectangles rects wide, selected as the clip selects times.
inline QByteArray RegionReselected(int rects, int selects) {
    QByteArray region;
    for (int i = 0; i < 5; ++i)
        Put16(region, 0);
    Put16(region, 1); // scans
    for (int i = 0; i < 5; ++i)
        Put16(region, 0);
    Put16(region, quint16(2 * rects));
    Put16(region, 0);
    Put16(region, 50);
    for (int i = 0; i < rects; ++i) {
        Put16(region, quint16(2 * i));
        Put16(region, quint16(2 * i + 1));
    }
    Put16(region, quint16(2 * rects));
    QByteArray records = WmfRecord(0x06FF, region);
    QByteArray select;
    Put16(select, 0);
    const QByteArray one = WmfRecord(0x012D, select);
    for (int i = 0; i < selects; ++i)
        records += one;
    return Wmf(records, 1);
}

// More brushes than the object table has slots: every create looks for a
// free slot.
inline QByteArray Brushes(int count, int objects = 65535) {
    QByteArray brush;
    Put16(brush, 0);
    Put32(brush, 0x000000FF);
    Put16(brush, 0);
    const QByteArray one = WmfRecord(0x02FC, brush);
    QByteArray records;
    for (int i = 0; i < count; ++i)
        records += one;
    return Wmf(records, objects);
}

// count AlphaBlend records of width x height run-length bitmaps.
inline QByteArray AlphaBlends(int count, int width, int height) {
    QByteArray info;
    const QByteArray bits = EmptyRle(qint64(width) * height);
    for (quint32 v : {40u, quint32(width), quint32(height), 0x00080001u, 1u, quint32(bits.size()),
                      0u, 0u, 2u, 0u, 0u, 0x00FFFFFFu})
        Put32(info, v);
    QByteArray body;
    for (qint32 v : {0, 0, 99, 49, 0, 0, 100, 50})
        Put32(body, quint32(v));
    Put32(body, 0x00800000u); // constant alpha 128
    Put32(body, 0);
    Put32(body, 0);
    for (quint32 v : {0x3F800000u, 0u, 0u, 0x3F800000u, 0u, 0u}) // source transform
        Put32(body, v);
    Put32(body, 0);
    Put32(body, 0);
    const quint32 offInfo = 8 + 100;
    const quint32 offBits = offInfo + quint32(info.size());
    for (quint32 v : {offInfo, quint32(info.size()), offBits, quint32(bits.size())})
        Put32(body, v);
    Put32(body, quint32(width));
    Put32(body, quint32(height));
    QByteArray padded = bits;
    padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
    const QByteArray one = EmfRecord(114, body + info + padded);
    QByteArray records;
    for (int i = 0; i < count; ++i)
        records += one;
    return Emf(records);
}

// A 128 x 64 EMF clipped to a checkerboard of one-pixel squares (4,096 of
// them), then draws rectangles over the whole picture, or set-pixel records
// when pixels is set; then the records after.
inline QByteArray ClippedDraws(int draws, bool pixels = false, const QByteArray& after = {}) {
    constexpr int Width = 128, Height = 64;
    QByteArray rects;
    int count = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if ((x + y) % 2 == 0) {
                for (qint32 v : {x, y, x + 1, y + 1})
                    Put32(rects, quint32(v));
                ++count;
            }
    QByteArray region;
    for (qint32 v : {32, 1, count, qint32(rects.size()), 0, 0, Width, Height})
        Put32(region, quint32(v));
    region += rects;
    QByteArray select;
    Put32(select, quint32(region.size()));
    Put32(select, 5); // RGN_COPY
    QByteArray blackBrush;
    Put32(blackBrush, 0x80000004u); // stock BLACK_BRUSH
    QByteArray records = EmfRecord(37, blackBrush) + EmfRecord(75, select + region);
    QByteArray draw;
    if (pixels) {
        for (quint32 v : {5u, 5u, 0u})
            Put32(draw, v);
    } else {
        for (qint32 v : {0, 0, Width - 1, Height - 1})
            Put32(draw, quint32(v));
    }
    const QByteArray one = EmfRecord(pixels ? 15 : 43, draw);
    for (int i = 0; i < draws; ++i)
        records += one;
    return Emf(records + after, 4, Width, Height);
}

// GRADIENTFILL records: records of one triangle each, or one record of
// rectangles rectangles between two vertices.
inline QByteArray GradientFills(int records, int rectangles = 0) {
    auto vertex = [](QByteArray& b, qint32 x, qint32 y, quint16 grey) {
        Put32(b, quint32(x));
        Put32(b, quint32(y));
        for (int i = 0; i < 3; ++i)
            Put16(b, grey);
        Put16(b, 0);
    };
    QByteArray all;
    if (rectangles > 0) {
        QByteArray body;
        for (qint32 v : {0, 0, 99, 49, 2, rectangles, 0})
            Put32(body, quint32(v));
        vertex(body, 0, 0, 0);
        vertex(body, 99, 49, 0xFF00);
        for (int i = 0; i < rectangles; ++i) {
            Put32(body, 0);
            Put32(body, 1);
        }
        all = EmfRecord(118, body);
    } else {
        QByteArray body;
        for (qint32 v : {0, 0, 99, 49, 3, 1, 2})
            Put32(body, quint32(v));
        vertex(body, 0, 0, 0);
        vertex(body, 99, 0, 0x8000);
        vertex(body, 0, 49, 0xFF00);
        for (quint32 v : {0u, 1u, 2u})
            Put32(body, v);
        const QByteArray one = EmfRecord(118, body);
        for (int i = 0; i < records; ++i)
            all += one;
    }
    return Emf(all);
}

// records TEXTOUT records of no characters in a WMF.
inline QByteArray EmptyWmfTexts(int records) {
    QByteArray text;
    for (int i = 0; i < 3; ++i)
        Put16(text, 0); // count, then y and x
    const QByteArray one = WmfRecord(0x0521, text);
    QByteArray all;
    for (int i = 0; i < records; ++i)
        all += one;
    return Wmf(all);
}

} // namespace HostileMetafiles
