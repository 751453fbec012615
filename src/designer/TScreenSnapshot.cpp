#include "TScreenSnapshot.h"

#include "UnitScreen730.h"

TScreenSnapshot TScreenSnapshot::Take(const TScreen730& screen) {
    TScreenSnapshot snapshot;
    snapshot.FWidth = screen.Width();
    snapshot.FHeight = screen.Height();
    snapshot.FModified = screen.Modified;
    const int rowBytes = snapshot.RowBytes();
    snapshot.FBits = QByteArray(qsizetype(rowBytes) * snapshot.FHeight, '\0');
    const QImage& bitmap = screen.Bitmap();
    for (int y = 0; y < snapshot.FHeight; ++y) {
        const uchar* pixels = bitmap.constScanLine(y);
        uchar* bits = reinterpret_cast<uchar*>(snapshot.FBits.data()) + qsizetype(y) * rowBytes;
        for (int x = 0; x < snapshot.FWidth; ++x)
            if (pixels[x] == TScreen730::OnIndex)
                bits[x >> 3] |= uchar(1u << (x & 7));
    }
    return snapshot;
}

void TScreenSnapshot::RestoreTo(TScreen730& screen) const {
    if (screen.Width() != FWidth || screen.Height() != FHeight)
        screen.SetSize(FWidth, FHeight);
    const int rowBytes = RowBytes();
    QImage& bitmap = screen.Bitmap();
    for (int y = 0; y < FHeight; ++y) {
        uchar* pixels = bitmap.scanLine(y);
        const uchar* bits = reinterpret_cast<const uchar*>(FBits.constData()) + qsizetype(y) * rowBytes;
        for (int x = 0; x < FWidth; ++x)
            pixels[x] = (bits[x >> 3] >> (x & 7)) & 1u ? TScreen730::OnIndex : TScreen730::OffIndex;
    }
    screen.Modified = FModified;
}
