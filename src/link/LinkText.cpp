/*
 * Implements the protocol's text helpers: splitting on the FS separator, hex conversion in both
 * directions, and the CRC-8 over frame bytes.
 */
#include "LinkText.h"

#include <QList>

using namespace LinkByte;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray GetField(int n, const QByteArray& text) {
    // The appended FS leaves an empty last piece, so fields run from 1 to size()-1. For example,
    // "a<FS>b" splits into "a", "b" and "", which gives fields 1 and 2.
    const QList<QByteArray> pieces = (text + FS).split(FS);
    // The piece after the appended separator is not a field.
    if (n < 1 || n > pieces.size() - 1)
        return QByteArray();
    return pieces.at(n - 1);
}

int FieldCount(const QByteArray& text) {
    return int(text.count(FS)) + 1;
}

QByteArray HexEncode(const QByteArray& bytes) {
    return bytes.toHex().toUpper();
}

QByteArray HexDecode(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // An odd trailing digit is dropped, and a pair with a non-hex digit becomes a zero byte.
    for (int i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text.at(i));
        const int low = HexDigit(text.at(i + 1));
        bytes.append(high < 0 || low < 0 ? char(0) : char(high * 16 + low));
    }
    return bytes;
}

std::optional<qint32> StrictHex32(const QByteArray& field) {
    if (field.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (char c : field) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
        // Checked after each digit, so leading zeros of any length pass but "100000000" does not.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return qint32(quint32(value));
}

uint8_t Crc8(const QByteArray& bytes) {
    uint8_t crc = 0;
    for (char byte : bytes) {
        uint8_t b = uint8_t(byte);
        // A reflected CRC: it starts at 0, takes each byte least significant bit first, and
        // applies no final xor. Empty input gives 0.
        for (int bit = 0; bit < 8; ++bit) {
            const bool lowBit = ((crc ^ b) & 1) != 0;
            crc = uint8_t(crc >> 1);
            if (lowBit)
                crc ^= 0x8C;
            b = uint8_t(b >> 1);
        }
    }
    return crc;
}
