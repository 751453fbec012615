#pragma once

#include <QSize>
#include <QtGlobal>
#include <functional>
#include <vector>

class QIODevice;

// Decodes the run-length pixels of a BMP (RLE8, or RLE4 with two pixels a
// byte) in one forward pass, holding one row of colour indices. The whole
// stream is checked whichever rows are wanted: it must reach its
// end-of-bitmap code, and no run may pass the end of its row or lie past
// the last row.
class TBmpRleDecoder {
  public:
    // A finished row: its place in the stream (0 is stored first) and the
    // colour indices of the columns asked for. Pixels no run reached
    // (skipped by a move, an early end of line or of the bitmap) are index 0.
    using TRowSink = std::function<void(int streamRow, const uchar* indices)>;

    // columns: the columns whose indices the rows hold, ascending, no
    // repeats; only they are kept, so a very wide picture costs no more.
    TBmpRleDecoder(QIODevice& device, qint64 dataOffset, const QSize& size, bool fourBits,
                   std::vector<int> columns = {});

    // Goes through the stream to its end-of-bitmap code, handing every row
    // to sink (when set) as it is finished. Throws TAppError with the
    // reason, TOperationCancelled when the work is cancelled.
    void Run(const TRowSink& sink) const;

  private:
    QIODevice& FDevice;
    qint64 FDataOffset;
    QSize FSize;
    bool FFourBits;
    std::vector<int> FColumns;
};
