#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Reads a device forward a bounded chunk at a time, so that a long stream
// is gone through without ever holding it whole. Asks at every chunk
// whether the current work is cancelled (TOperationCancelled).
class TChunkReader {
  public:
    static constexpr qint64 ChunkBytes = 64 * 1024;

    // Starts at offset of device, which must be open for reading; an offset
    // the device cannot seek to gives an empty stream.
    TChunkReader(QIODevice& device, qint64 offset);

    // The next byte; false at the end of the device.
    bool Next(uchar& byte) {
        if (FAt == FChunk.size() && !Fill())
            return false;
        byte = uchar(FChunk[FAt++]);
        return true;
    }
    // The next count bytes into out (or passed over when out is null);
    // false when the device ends first.
    bool Read(uchar* out, qint64 count);

  private:
    bool Fill();

    QIODevice& FDevice;
    QByteArray FChunk;
    qint64 FAt = 0;
    bool FEnded = false;
};
