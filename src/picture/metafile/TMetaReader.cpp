/*
 * Bounds-checked little-endian cursor over a borrowed byte span. Every read first asks Need for
 * its byte count, which throws TAppError through Fail when too few bytes remain, then decodes at
 * FPos and advances it. Signed and float reads reinterpret the unsigned ones. Sub hands out an
 * independent reader over a checked slice, and NeedItems lets a caller refuse a huge element count
 * before looping over it.
 */
#include "TMetaReader.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <QtEndian>
#include <cstring>

// A negative size becomes an empty span, so Left never starts negative and every read fails.
TMetaReader::TMetaReader(const char* data, qint64 size) : FData(data), FSize(size < 0 ? 0 : size) {}

void TMetaReader::Fail(const QString& reason) {
    throw TAppError(reason);
}

// The test is count > FSize - FPos rather than FPos + count > FSize, so a huge count cannot
// overflow; a negative count is refused too.
void TMetaReader::Need(qint64 count) const {
    if (count < 0 || count > FSize - FPos)
        Fail(QCoreApplication::translate("TMetaReader", "a record is shorter than its contents"));
}

// Seeking exactly to FSize is allowed; it leaves nothing to read, so the next read fails.
void TMetaReader::Seek(qint64 pos) {
    if (pos < 0 || pos > FSize)
        Fail(QCoreApplication::translate("TMetaReader", "an offset points outside its record"));
    FPos = pos;
}

void TMetaReader::Skip(qint64 count) {
    Need(count);
    FPos += count;
}

uint8_t TMetaReader::U8() {
    Need(1);
    return uint8_t(FData[FPos++]);
}

uint16_t TMetaReader::U16() {
    Need(2);
    const uint16_t value = qFromLittleEndian<quint16>(FData + FPos);
    FPos += 2;
    return value;
}

int16_t TMetaReader::I16() {
    return int16_t(U16());
}

uint32_t TMetaReader::U32() {
    Need(4);
    const uint32_t value = qFromLittleEndian<quint32>(FData + FPos);
    FPos += 4;
    return value;
}

int32_t TMetaReader::I32() {
    return int32_t(U32());
}

// The four bytes are copied bit for bit into the float, so NaN and infinities come through as they
// are.
float TMetaReader::F32() {
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray TMetaReader::Bytes(qint64 count) {
    Need(count);
    QByteArray bytes(FData + FPos, count);
    FPos += count;
    return bytes;
}

// Written as count > FSize - offset so offset + count cannot overflow. The new reader shares the
// bytes and starts at position 0, and this reader's position does not move.
TMetaReader TMetaReader::Sub(qint64 offset, qint64 count) const {
    if (offset < 0 || count < 0 || offset > FSize || count > FSize - offset)
        Fail(QCoreApplication::translate("TMetaReader",
                                         "an offset or size points outside its record"));
    return TMetaReader(FData + offset, count);
}

// Left is divided by itemSize instead of count being multiplied, so no 64-bit overflow is
// possible; with 10 bytes left and 4-byte items, 2 items pass and 3 fail. An itemSize of 0 always
// passes.
void TMetaReader::NeedItems(uint64_t count, uint64_t itemSize) const {
    if (itemSize != 0 && count > uint64_t(Left()) / itemSize)
        Fail(QCoreApplication::translate("TMetaReader", "a count of %1 does not fit in its record")
                 .arg(count));
}

// The fields are read as left, top, right, bottom and not normalized, so a right edge left of the
// left edge gives a negative width.
QRectF TMetaReader::RectL() {
    const double left = I32();
    const double top = I32();
    const double right = I32();
    const double bottom = I32();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
