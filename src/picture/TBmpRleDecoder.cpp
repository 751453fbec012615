/*
 * Decodes a BMP's 4- or 8-bit run-length stream, starting at the data offset. Each row is handed
 * to the sink, as palette indices width long, in stream order from stream row 0. Pixels that no
 * run sets stay index 0. With an empty sink nothing is kept, and the pass only checks the stream:
 * runs must fit their rows, no run may lie past the last row, and the end-of-bitmap code must come
 * before the data ends.
 */
#include "TBmpRleDecoder.h"

#include "TAppError.h"
#include "TChunkReader.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A zero count starts an escape; its code says which.
constexpr uchar Escape = 0;
constexpr uchar EndOfLine = 0;
constexpr uchar EndOfBitmap = 1;
constexpr uchar Move = 2;
// Literal pixels are padded to a whole number of 16-bit words.
constexpr qint64 WordBytes = 2;
constexpr int NibbleBits = 4;
constexpr uchar LowNibble = 0x0F;
constexpr int LargestLiteral = 255;

[[noreturn]] void CutShort() {
    throw TAppError(QCoreApplication::translate(
        "RasterCheck", "the file is cut short: its pixels end before the end-of-bitmap code"));
}

[[noreturn]] void PastRow() {
    throw TAppError(QCoreApplication::translate(
        "RasterRows", "the pixels do not fit the picture: a run passes the end of its row"));
}

[[noreturn]] void PastLastRow() {
    throw TAppError(QCoreApplication::translate(
        "RasterRows", "the pixels do not fit the picture: a run lies past its last row"));
}

} // namespace

TBmpRleDecoder::TBmpRleDecoder(QIODevice& device, qint64 dataOffset, const QSize& size, bool fourBits)
    : FDevice(device), FDataOffset(dataOffset), FSize(size), FFourBits(fourBits) {}

void TBmpRleDecoder::Run(const TRowSink& sink) const {
    TChunkReader in(FDevice, FDataOffset);
    const qint64 width = FSize.width();
    const qint64 height = FSize.height();
    // A row buffer exists only when rows are handed out.
    std::vector<uchar> row(sink ? size_t(width) : 0);
    qint64 x = 0;
    qint64 y = 0;
    // Finishes the rows before next; past the last row nothing is kept.
    auto moveDownTo = [&](qint64 next) {
        // Example: at y = 2, moving to 5 hands out rows 2, 3 and 4 and clears the buffer after
        // each one.
        for (; y < next && y < height; ++y)
            if (sink) {
                sink(int(y), row.data());
                std::fill(row.begin(), row.end(), uchar(0));
            }
        // y may pass the height, so that a later run there is refused by place.
        y = std::max(y, next);
    };
    // Where count pixels go in the current row; null when only checking.
    auto place = [&](qint64 count) -> uchar* {
        if (y >= height)
            PastLastRow();
        // Example: width 10, x 8, a run of 3 passes the end of the row and is refused.
        if (count > width - x)
            PastRow();
        uchar* at = sink ? row.data() + x : nullptr;
        x += count;
        return at;
    };
    // Large enough for the longest literal of 255 pixels.
    uchar literal[LargestLiteral + 1];
    while (true) {
        uchar count = 0;
        uchar code = 0;
        if (!in.Next(count) || !in.Next(code))
            CutShort();
        if (count != Escape) {
            // A run: count pixels of one index, or of two alternating.
            uchar* at = place(count);
            if (at && FFourBits)
                for (int i = 0; i < count; ++i)
                    at[i] = (i & 1) ? code & LowNibble : code >> NibbleBits;
            else if (at)
                std::memset(at, code, count);
            continue;
        }
        if (code == EndOfLine) {
            moveDownTo(y + 1);
            x = 0;
        } else if (code == EndOfBitmap) {
            moveDownTo(height);
            return;
        } else if (code == Move) {
            uchar right = 0;
            uchar down = 0;
            if (!in.Next(right) || !in.Next(down))
                CutShort();
            moveDownTo(y + down);
            // A jump to the right is not checked here. The next run's place refuses it if it
            // passes the end of the row.
            x += right;
        } else {
            // code literal pixels, one or two a byte.
            const qint64 bytes = FFourBits ? (code + 1) / 2 : code;
            uchar* at = place(code);
            // 8-bit indices are read straight into the row. Nibbles go through the scratch buffer
            // and are spread below. A null target skips the padding.
            if (!in.Read(at && !FFourBits ? at : literal, bytes) || !in.Read(nullptr, bytes % WordBytes))
                CutShort();
            if (at && FFourBits)
                for (int i = 0; i < code; ++i)
                    at[i] = (i & 1) ? literal[i / 2] & LowNibble : literal[i / 2] >> NibbleBits;
        }
    }
}
