/*
 * Decodes the text fields of model 730 batch frames: hexadecimal little-endian singles, five-byte
 * reading fields, packed-decimal batch dates and the 16-field batch-details text. Fields are taken
 * with GetField and converted with HexDecode or StrictHex32. DecodeBatchDetails uses the date and
 * single decoders for its fields, and DecodeReading takes the name for each reading from the batch
 * that DecodeBatchDetails filled.
 */
#include "BatchDecoding730.h"

#include "LinkText.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace {

float SingleFromLittleEndian(const QByteArray& bytes, int offset) {
    // The caller must make sure that 4 bytes exist at offset. memcpy reinterprets the integer's
    // bits as an IEEE single without conversion.
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Leading and trailing blanks and control characters go.
QString TrimName(const QByteArray& field) {
    int begin = 0, end = int(field.size());
    // The cast to uint8_t keeps bytes of 0x80 and above, which a signed char would show as
    // negative and strip; everything at or below a space goes.
    while (begin < end && uint8_t(field[begin]) <= ' ')
        ++begin;
    while (end > begin && uint8_t(field[end - 1]) <= ' ')
        --end;
    return QString::fromLatin1(field.mid(begin, end - begin));
}

uint8_t CodeUpTo(qint32 value, int highest, uint8_t otherwise) {
    // Example: CodeUpTo(5, 4, 0) gives 0 and CodeUpTo(3, 4, 0) gives 3.
    return value >= 1 && value <= highest ? uint8_t(value) : otherwise;
}

} // namespace

double HexToSingle(const QByteArray& field) {
    const QByteArray bytes = HexDecode(field);
    if (bytes.size() != 4)
        return std::numeric_limits<double>::quiet_NaN();
    return SingleFromLittleEndian(bytes, 0);
}

void DecodeReading(const QByteArray& field, const T730Batch* batch, TBatchDataItem& item) {
    const QByteArray bytes = HexDecode(field);
    item.Valid = false;
    if (bytes.size() != 5)
        return;
    const uint8_t flags = uint8_t(bytes[0]);
    // Flag bit 0x80 marks the value as not valid, so Value keeps the previous field's value. Bit
    // 0x20 picks the batch's second name, and a clear bit 0x40 marks the reading as not counted.
    if ((flags & 0x80) == 0) {
        item.Valid = true;
        item.Value = SingleFromLittleEndian(bytes, 1);
    }
    if (batch) {
        item.NameIndex = (flags & 0x20) == 0 ? 0 : 1;
        item.Name = batch->Names[item.NameIndex];
    }
    item.NotCounted = (flags & 0x40) == 0;
}

TBatchDate DecodeBatchDate(const QByteArray& field, const QDateTime& now) {
    if (field == "FFFFFFFF")
        return {now, false};
    const QByteArray bytes = HexDecode(field);
    if (bytes.size() != 4)
        return {now, true};
    quint32 v = 0;
    // Byte 3 is the most significant, so "78563412" gives v = 0x12345678.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[i]);
    const auto bits = [v](int high, int low) {
        return int((v >> low) & ((1u << (high - low + 1)) - 1));
    };
    // The widths are 4, 4 bits for the year, 1, 4 for the month, 2, 4 for the day, 2, 4 for the
    // hour and 3, 4 for the minute. Example: 2024-03-15 10:45 is the digits 2,4,0,3,1,5,1,0,4,5.
    const int digits[] = {bits(31, 28), bits(27, 24), bits(23, 23), bits(22, 19), bits(18, 17),
                          bits(16, 13), bits(12, 11), bits(10, 7),  bits(6, 4),   bits(3, 0)};
    for (int digit : digits)
        if (digit > 9) // not a decimal digit: no date at all
            return {now, true};
    // Example: 24 gives 2024 and 87 gives 1987.
    const int year2 = digits[0] * 10 + digits[1];
    const QDate date(year2 < 50 ? 2000 + year2 : 1900 + year2, digits[2] * 10 + digits[3],
                     digits[4] * 10 + digits[5]);
    const QTime time(digits[6] * 10 + digits[7], digits[8] * 10 + digits[9], 0);
    // For example, day 00 passes the digit check but gives an invalid QDate, so the date is
    // reported as invalid and now is used.
    if (!date.isValid() || !time.isValid())
        return {now, true};
    return {QDateTime(date, time), false};
}

bool DecodeBatchDetails(const QByteArray& text, T730Batch& batch, const QDateTime& now,
                        bool& dateInvalid) {
    std::optional<qint32> hex[17];
    // Every strict hexadecimal field is checked before batch is written, which is why a false
    // result leaves batch as it was. hex is indexed by field number, so field 16 needs 17 entries.
    for (int field : {7, 8, 9, 13, 14, 15, 16}) {
        hex[field] = StrictHex32(GetField(field, text));
        if (!hex[field])
            return false;
    }
    batch.Name = QString::fromLatin1(GetField(1, text));
    const TBatchDate date = DecodeBatchDate(GetField(2, text), now);
    batch.Date = date.Date;
    dateInvalid = date.Invalid;
    batch.DetailText3 = QString::fromLatin1(GetField(3, text));
    batch.DetailText4 = QString::fromLatin1(GetField(4, text));
    batch.Names[0] = TrimName(GetField(5, text));
    batch.Names[1] = TrimName(GetField(6, text));
    batch.DetailCode7 = CodeUpTo(*hex[7], 2, 0);
    batch.DetailNumber8 = *hex[8];
    // 0 stays 0, 1 to 8 are kept and any other value becomes 1.
    batch.DetailCode9 = *hex[9] == 0 ? 0 : CodeUpTo(*hex[9], 8, 1);
    // These fields are not checked in advance; a bad field gives NaN and does not fail the decode.
    batch.DetailValue10 = HexToSingle(GetField(10, text));
    batch.DetailValue11 = HexToSingle(GetField(11, text));
    batch.DetailValue12 = HexToSingle(GetField(12, text));
    batch.DetailFlag13 = *hex[13] == 1;
    batch.DetailCode14 = CodeUpTo(*hex[14], 4, 0);
    batch.DetailCode15 = CodeUpTo(*hex[15], 4, 0);
    batch.ReadingCount = *hex[16];
    return true;
}
