/*
 * Computes the CRC-8 bit by bit, least significant bit first, starting from zero, so a page
 * followed by its own CRC byte sums to 0.
 */
#include "PageCrc.h"

unsigned char PageCrc(const QByteArray& bytes) {
    unsigned char crc = 0;
    for (char byte : bytes) {
        unsigned char b = static_cast<unsigned char>(byte);
        for (int i = 0; i < 8; ++i) {
            const bool mix = ((crc ^ b) & 1) != 0;
            crc = static_cast<unsigned char>(crc >> 1);
            if (mix)
                crc ^= 0x8C;
            b = static_cast<unsigned char>(b >> 1);
        }
    }
    return crc;
}
