#include "RasterRows.h"

#include "TAppError.h"
#include "TCancelScope.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>

namespace {

constexpr quint32 InfoHeaderBytes = 40;
constexpr int FileHeaderBytes = 14;
constexpr quint32 Uncompressed = 0;

} // namespace

namespace RasterRows {

bool PlainBmp(const QByteArray& head, TBmpLayout& layout) {
    if (head.size() < BmpHeadBytes || !head.startsWith("BM"))
        return false;
    const auto* data = reinterpret_cast<const uchar*>(head.constData());
    const quint32 dataOffset = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoBytes = qFromLittleEndian<quint32>(data + 14);
    const qint32 width = qFromLittleEndian<qint32>(data + 18);
    const qint32 height = qFromLittleEndian<qint32>(data + 22);
    const quint16 planes = qFromLittleEndian<quint16>(data + 26);
    const quint16 bits = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(data + 46);
    if (infoBytes != InfoHeaderBytes || dataOffset != FileHeaderBytes + InfoHeaderBytes || planes != 1 ||
        (bits != 24 && bits != 32) || compression != Uncompressed || coloursUsed != 0 || width <= 0 ||
        height == 0 || height == INT_MIN)
        return false;
    layout.Size = QSize(width, height < 0 ? -height : height);
    layout.BitsPerPixel = bits;
    layout.TopDown = height < 0;
    layout.DataOffset = dataOffset;
    layout.RowBytes = (qint64(width) * bits + 31) / 32 * 4;
    return true;
}

std::vector<QRgb> BmpRows(QIODevice& device, const TBmpLayout& layout, const std::vector<int>& rows) {
    const size_t width = size_t(layout.Size.width());
    const int bytesPerPixel = layout.BitsPerPixel / 8;
    std::vector<QRgb> out(width * rows.size());
    QByteArray row(layout.RowBytes, Qt::Uninitialized);
    for (size_t i = 0; i < rows.size(); ++i) {
        TCancelScope::ThrowIfCancelled();
        const qint64 stored = layout.TopDown ? rows[i] : layout.Size.height() - 1 - rows[i];
        if (!device.seek(layout.DataOffset + stored * layout.RowBytes) ||
            device.read(row.data(), layout.RowBytes) != layout.RowBytes)
            throw TAppError(QCoreApplication::translate("RasterRows", "the file is cut short"));
        const auto* in = reinterpret_cast<const uchar*>(row.constData());
        QRgb* line = out.data() + i * width;
        for (size_t x = 0; x < width; ++x, in += bytesPerPixel)
            line[x] = qRgb(in[2], in[1], in[0]);
    }
    return out;
}

} // namespace RasterRows
