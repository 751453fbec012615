#include "TBmpRleDecoder.h"

#include "TAppError.h"
#include "TChunkReader.h"

#include <QCoreApplication>
#include <algorithm>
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
constexpr qint64 RowAlignPixels = 4;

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

TBmpRleDecoder::TBmpRleDecoder(QIODevice& device, qint64 dataOffset, const QSize& size,
                               bool fourBits, std::vector<int> columns)
    : FDevice(device), FDataOffset(dataOffset), FSize(size), FFourBits(fourBits),
      FColumns(std::move(columns)) {}

void TBmpRleDecoder::Run(const TRowSink& sink) const {
    TChunkReader in(FDevice, FDataOffset);
    const qint64 width = FSize.width();
    const qint64 height = FSize.height();
    // Qt's decoder writes into rows of an 8-bit image, padded to 32 bits:
    // pixels past the width but within the padding are lost unseen (an
    // encoder may write its rows padded so), past it they would land in
    // another row. No column past the width is ever asked for.
    const qint64 stride = (width + RowAlignPixels - 1) / RowAlignPixels * RowAlignPixels;
    std::vector<uchar> row(sink ? FColumns.size() : 0);
    qint64 x = 0;
    qint64 y = 0;
    // The first column asked for at or past x: runs go left to right, so it
    // only moves on within a row.
    size_t column = 0;
    // Finishes the rows before next; past the last row nothing is kept.
    auto moveDownTo = [&](qint64 next) {
        if (next <= y)
            return;
        for (; y < next && y < height; ++y)
            if (sink) {
                sink(int(y), row.data());
                std::fill(row.begin(), row.end(), uchar(0));
            }
        y = next;
        column = 0;
    };
    // Keeps the columns asked for among count pixels from x; index(i) is
    // the i-th pixel's.
    auto keep = [&](qint64 count, auto index) {
        if (!sink)
            return;
        // A move past the width is brought back to the last column.
        if (column > 0 && FColumns[column - 1] >= x)
            column =
                size_t(std::lower_bound(FColumns.begin(), FColumns.end(), x) - FColumns.begin());
        while (column < FColumns.size() && FColumns[column] < x)
            ++column;
        for (; column < FColumns.size() && FColumns[column] < x + count; ++column)
            row[column] = index(FColumns[column] - x);
    };
    // How many of count pixels go into the current row, as Qt's decoder
    // takes them: it cuts runs at the width in the first row it decodes.
    auto fit = [&](qint64 count) {
        if (y >= height)
            PastLastRow();
        if (y == 0)
            return std::min(count, width - x);
        if (count > stride - x)
            PastRow();
        return count;
    };
    uchar literal[LargestLiteral + 1];
    while (true) {
        uchar count = 0;
        uchar code = 0;
        if (!in.Next(count) || !in.Next(code))
            CutShort();
        if (count != Escape) {
            // A run: count pixels of one index, or of two alternating.
            const qint64 fitting = fit(count);
            keep(fitting, [&](qint64 i) {
                return uchar(!FFourBits ? code : (i & 1) ? code & LowNibble : code >> NibbleBits);
            });
            x += fitting;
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
            // Qt's decoder keeps a move inside the picture while it decodes.
            const bool inside = y < height;
            moveDownTo(inside ? std::min(y + down, height - 1) : y + down);
            x = inside ? std::min(x + right, width - 1) : x + right;
        } else {
            // Literal pixels, one or two a byte; a cut literal is read only
            // as far as it is kept, as Qt's decoder reads it.
            const qint64 fitting = fit(code);
            const qint64 bytes = FFourBits ? (fitting + 1) / 2 : fitting;
            if (!in.Read(literal, bytes) || !in.Read(nullptr, bytes % WordBytes))
                CutShort();
            keep(fitting, [&](qint64 i) {
                return uchar(!FFourBits ? literal[i]
                             : (i & 1)  ? literal[i / 2] & LowNibble
                                        : literal[i / 2] >> NibbleBits);
            });
            x += fitting;
        }
    }
}
