/*
 * The constructor seeks once; Fill checks for cancellation, then swaps in the next chunk; Read
 * copies or skips across chunk ends, refilling as each one is used up.
 */
#include "TChunkReader.h"

#include "TCancelScope.h"

#include <QIODevice>
#include <cstring>

TChunkReader::TChunkReader(QIODevice& device, qint64 offset) : FDevice(device) {
    // A negative or too large offset, or a failed seek, ends the reader at once.
    FEnded = offset < 0 || offset > device.size() || !device.seek(offset);
}

bool TChunkReader::Fill() {
    TCancelScope::ThrowIfCancelled();
    if (FEnded)
        return false;
    FChunk = FDevice.read(ChunkBytes);
    FAt = 0;
    if (FChunk.isEmpty())
        FEnded = true;
    return !FEnded;
}

bool TChunkReader::Read(uchar* out, qint64 count) {
    while (count > 0) {
        if (FAt == FChunk.size() && !Fill())
            return false;
        const qint64 part = qMin<qint64>(count, FChunk.size() - FAt);
        if (out) {
            std::memcpy(out, FChunk.constData() + FAt, size_t(part));
            out += part;
        }
        FAt += part;
        count -= part;
    }
    return true;
}
