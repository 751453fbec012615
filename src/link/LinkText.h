#pragma once

// The gauge protocol's control bytes and its text functions: fields, hex,
// CRC-8. Shared by the engine and the decoding of its frames.
#include <QByteArray>
#include <cstdint>
#include <optional>

// Control bytes of the gauge protocol (not the ASCII codes of the same names).
namespace LinkByte {
constexpr char SOH = 0x01;
constexpr char ETB = 0x17;
constexpr char FS = 0x1C;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char BEL = 0x07;
constexpr char EOT = 0x14;
constexpr char EOS = 0x10;
constexpr char ESC = 0x16;
constexpr char POLL = 0x2A;
constexpr char EndOfComms = 0x1B;
} // namespace LinkByte

// Text functions of the protocol.
QByteArray GetField(int n, const QByteArray& text);
int FieldCount(const QByteArray& text);
QByteArray HexEncode(const QByteArray& bytes);
QByteArray HexDecode(const QByteArray& text);
// A whole field of hexadecimal digits as a 32-bit value ("FFFFFFFF" is -1,
// leading zeros allowed); nothing for an empty or foreign field.
std::optional<qint32> StrictHex32(const QByteArray& field);
uint8_t Crc8(const QByteArray& bytes);
