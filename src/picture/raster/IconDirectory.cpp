/*
 * Chooses which image of an ICO file to decode by reading its directory, 16-byte entries after a
 * 6-byte header. LargestImage peeks at the header and directory without moving the device, then
 * ranks each entry as a TCandidate, first by pixel count and then by bits per pixel. Entries with
 * no bit count get it from the image's own PNG header, which needs seeks. The device is put back
 * at its start afterwards, so the decoder reads the whole file.
 */
#include "IconDirectory.h"

#include <QIODevice>
#include <QtEndian>

namespace IconDirectory {

namespace {

constexpr int HeaderBytes = 6;
constexpr int EntryBytes = 16;
constexpr quint16 IconType = 1;

// Bits a pixel of a PNG-compressed image: depth times channels (IHDR).
int PngBitsPerPixel(QIODevice& device, quint32 offset) {
    if (!device.seek(offset))
        return 0;
    const QByteArray head = device.read(26);
    if (head.size() < 26 || !head.startsWith("\x89PNG\r\n\x1a\n"))
        return 0;
    // The bit depth is byte 24 and the colour type byte 25: the 8-byte signature is followed by
    // the IHDR length, type, width and height, 4 bytes each. For example, depth 8 with type 6
    // gives 32.
    const int depth = uchar(head[24]);
    switch (uchar(head[25])) {
    case 0:
        return depth; // grey
    case 2:
        return depth * 3; // RGB
    case 3:
        return depth; // palette
    case 4:
        return depth * 2; // grey and alpha
    case 6:
        return depth * 4; // RGBA
    default:
        return 0;
    }
}

struct TCandidate {
    qint64 Pixels = -1;
    int Bits = -1;
    // The comparison is strict, so among equal entries the first one found stays best.
    bool Beats(const TCandidate& other) const {
        return Pixels > other.Pixels || (Pixels == other.Pixels && Bits > other.Bits);
    }
};

} // namespace

int LargestImage(QIODevice& device) {
    const QByteArray header = device.peek(HeaderBytes);
    if (header.size() < HeaderBytes ||
        qFromLittleEndian<quint16>(header.constData() + 2) != IconType)
        return 0;
    const int count = qFromLittleEndian<quint16>(header.constData() + 4);
    const QByteArray directory = device.peek(HeaderBytes + qint64(count) * EntryBytes);
    int best = 0;
    TCandidate bestCandidate;
    // Only entries the peek actually returned are read, so a count larger than the file yields
    // fewer entries.
    for (int i = 0; i < count && HeaderBytes + (i + 1) * EntryBytes <= directory.size(); ++i) {
        const char* entry = directory.constData() + HeaderBytes + i * EntryBytes;
        // A size byte of 0 stands for 256.
        const int width = uchar(entry[0]) ? uchar(entry[0]) : 256;
        const int height = uchar(entry[1]) ? uchar(entry[1]) : 256;
        TCandidate candidate;
        candidate.Pixels = qint64(width) * height;
        candidate.Bits = qFromLittleEndian<quint16>(entry + 6);
        // The image offset is bytes 12 to 15 of the entry; an image that is not PNG keeps 0 bits.
        if (candidate.Bits == 0)
            candidate.Bits = PngBitsPerPixel(device, qFromLittleEndian<quint32>(entry + 12));
        if (candidate.Beats(bestCandidate)) {
            best = i;
            bestCandidate = candidate;
        }
    }
    // The PNG reads moved the position, so it is reset for the decoder.
    device.seek(0);
    return best;
}

} // namespace IconDirectory
