#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>

// Little-endian reads inside one span of a metafile (a record or the whole
// file). Every read is checked against the span; a read past it throws
// TAppError with the reason, so a damaged record can never read outside the
// file.
class TMetaReader {
  public:
    TMetaReader(const char* data, qint64 size);

    qint64 Size() const { return FSize; }
    qint64 Pos() const { return FPos; }
    qint64 Left() const { return FSize - FPos; }
    const char* Data() const { return FData; }

    void Seek(qint64 pos);
    void Skip(qint64 count);

    uint8_t U8();
    uint16_t U16();
    int16_t I16();
    uint32_t U32();
    int32_t I32();
    float F32();

    // Reads count bytes; the copy is owned by the caller.
    QByteArray Bytes(qint64 count);
    // A reader over count bytes at offset (from the start of this span).
    TMetaReader Sub(qint64 offset, qint64 count) const;
    // Throws unless count items of itemSize bytes remain to be read.
    void NeedItems(uint64_t count, uint64_t itemSize) const;

    QPointF PointL() {
        const double x = I32();
        return {x, double(I32())};
    }
    QPointF PointS() {
        const double x = I16();
        return {x, double(I16())};
    }
    QRectF RectL();

    [[noreturn]] static void Fail(const QString& reason);

  private:
    void Need(qint64 count) const;

    const char* FData;
    qint64 FSize;
    qint64 FPos = 0;
};
