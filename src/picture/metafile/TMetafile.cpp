/*
 * Loads a WMF or EMF byte array, works out its frame and its size at 96 dpi, and later plays it
 * onto a QPainter. Load reads the header and then plays every record once through a TMetaDC that
 * has no painter, so a damaged or too demanding file is refused at load time with a general
 * message prefixed to the reason. Play builds a transform from the stored frame onto the target
 * rectangle and replays the same bytes through the matching player. It drops format errors there
 * but lets cancellation and memory errors through.
 */
#include "TMetafile.h"

#include "TAppError.h"
#include "TDecodeMemoryError.h"
#include "TEmfPlayer.h"
#include "TMetaDC.h"
#include "TMetaReader.h"
#include "TOperationCancelled.h"
#include "TWmfPlayer.h"

#include <QCoreApplication>

#include <QPainter>
#include <cmath>

namespace {

// An EMF starts with record type 1 and has the " EMF" signature at byte 40, so at least 44 bytes
// are needed to tell.
bool IsEmf(const QByteArray& bytes) {
    return bytes.size() >= 44 && bytes.startsWith(QByteArray("\x01\x00\x00\x00", 4)) &&
           bytes.mid(40, 4) == QByteArray(" EMF");
}

// The sign is dropped, and the value is rounded and held between 0 and one million, so a reversed
// or absurd frame still gives a usable size; -123.6 gives 124.
int Pixels(double value) {
    return int(qBound(0.0, std::round(std::fabs(value)), 1.0e6));
}

// Maps the frame (in the file's device units) onto the target rectangle.
QTransform FrameToTarget(const QRectF& frame, const QRectF& target) {
    // A frame with no area collapses every point onto the target's top-left corner.
    if (frame.width() <= 0 || frame.height() <= 0)
        return QTransform(0, 0, 0, 0, target.left(), target.top());
    const double sx = target.width() / frame.width();
    const double sy = target.height() / frame.height();
    // Frame (100,50)-(300,150) onto a 400×200 target at (0,0) gives sx = sy = 2 and offsets -200
    // and -100, so the frame's top-left lands on the target's.
    return QTransform(sx, 0, 0, sy, target.left() - frame.left() * sx,
                      target.top() - frame.top() * sy);
}

} // namespace

struct TMetafile::TData {
    QByteArray Bytes;
    bool Emf = false;
    int Width = 0;
    int Height = 0;
    QRectF Frame; // EMF: device pixels; WMF: logical units
    // Size of one reference-device pixel in millimetres, 96 dpi unless an EMF header gives its
    // own.
    QSizeF DeviceMm{25.4 / 96, 25.4 / 96};
};

TMetafile::TMetafile() : FData(std::make_unique<TData>()) {}
TMetafile::~TMetafile() = default;
TMetafile::TMetafile(TMetafile&&) noexcept = default;
TMetafile& TMetafile::operator=(TMetafile&&) noexcept = default;

TMetafile TMetafile::Load(const QByteArray& bytes, const QString& extension) {
    TMetafile metafile;
    TData& d = *metafile.FData;
    // Play replays these bytes, so they are kept with the result.
    d.Bytes = bytes;
    try {
        if (bytes.isEmpty())
            TMetaReader::Fail(QCoreApplication::translate("TMetafile", "the file is empty"));
        // A file too short or too damaged to tell is judged by its name.
        const bool emfByName = extension.compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0;
        // When the name says EMF but the bytes fit neither format, they are read as an EMF header,
        // so any error comes from the EMF reading and not the WMF one.
        if (emfByName && !IsEmf(bytes) && !TWmfPlayer::IsWmf(bytes))
            TEmfPlayer::ReadHeader(bytes);
        if (IsEmf(bytes)) {
            d.Emf = true;
            const TEmfPlayer::THeader header = TEmfPlayer::ReadHeader(bytes);
            d.DeviceMm = header.DeviceMm;
            d.Frame = TEmfPlayer::FrameInDevice(header);
            const QRectF frame = header.Frame.normalized();
            // The conversion treats the header frame as hundredths of a millimetre, 2540 to the
            // inch, so 5080 units give 192 pixels.
            d.Width = Pixels(frame.width() * 96 / 2540.0);
            d.Height = Pixels(frame.height() * 96 / 2540.0);
            // When the header frame gives no area, the size comes from the device-pixel frame
            // times the device pixel size in millimetres.
            if (d.Width == 0 || d.Height == 0) {
                d.Width = Pixels(d.Frame.width() * d.DeviceMm.width() * 96 / 25.4);
                d.Height = Pixels(d.Frame.height() * d.DeviceMm.height() * 96 / 25.4);
            }
            // A dry run checks every record.
            TMetaDC dc(nullptr, QTransform(), d.DeviceMm);
            TEmfPlayer(bytes, dc).Play();
        } else {
            const TWmfPlayer::THeader header = TWmfPlayer::ReadHeader(bytes);
            TMetaDC dc(nullptr, QTransform(), d.DeviceMm);
            // Play must come before the frame is chosen, because the non-placeable case below
            // reads the window that playback recorded.
            TWmfPlayer player(bytes, dc, header.Box);
            player.Play();
            if (header.Placeable) {
                d.Frame = header.Box;
                // Box units are scaled to 96 dpi, so a 1440-unit box at 1440 units per inch gives
                // 96 pixels; ReadHeader has already refused a zero UnitsPerInch.
                d.Width = Pixels(header.Box.width() * 96 / header.UnitsPerInch);
                d.Height = Pixels(header.Box.height() * 96 / header.UnitsPerInch);
            } else {
                const QRectF window = player.FileWindow();
                // Without a placeable box, the frame is the first complete window the file set, or
                // the bounds of what the dry run drew when there was none. The size is then one
                // pixel per logical unit.
                d.Frame = window.width() && window.height() ? window : dc.DrawnBounds();
                d.Width = Pixels(d.Frame.width());
                d.Height = Pixels(d.Frame.height());
            }
        }
    } catch (const TOperationCancelled&) {
        // Cancellation passes through unchanged so the caller can tell it from a damaged file.
        throw;
    } catch (const TAppError& error) {
        // The record-level reason is kept and prefixed with the general message.
        ThrowKeepingKind(
            error, QCoreApplication::translate("TMetafile", "The file is not a valid metafile: %1")
                       .arg(error.Message()));
    }
    return metafile;
}

int TMetafile::Width() const {
    return FData->Width;
}
int TMetafile::Height() const {
    return FData->Height;
}
QRectF TMetafile::Frame() const {
    return FData->Frame;
}

void TMetafile::Play(QPainter& painter, const QRect& target) const {
    const TData& d = *FData;
    // A metafile that never loaded, or an empty target, draws nothing.
    if (d.Bytes.isEmpty() || target.isEmpty())
        return;
    try {
        if (d.Emf) {
            TMetaDC dc(&painter, FrameToTarget(d.Frame, target), d.DeviceMm);
            TEmfPlayer(d.Bytes, dc).Play();
        } else {
            // A WMF plays into a device of the frame's absolute size at the origin. The player's
            // own window and viewport then take logical units onto that device, and this transform
            // takes the device onto the target.
            const QRectF device(0, 0, std::fabs(d.Frame.width()), std::fabs(d.Frame.height()));
            TMetaDC dc(&painter, FrameToTarget(device, target), d.DeviceMm);
            TWmfPlayer(d.Bytes, dc, d.Frame).Play();
        }
    } catch (const TOperationCancelled&) {
        throw;
    } catch (const TDecodeMemoryError&) {
        throw; // the same records may need more memory at another size
    } catch (const TAppError&) {
        // Load has played every record once; nothing new can fail here.
    }
}
