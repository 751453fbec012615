#include "RasterRows.h"

#include "RasterCheck.h"
#include "TAppError.h"
#include "TCancelScope.h"
#include "TDecodeMemoryError.h"
#include "TOperationCancelled.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h first: it sets what jerror.h declares.
#include <jpeglib.h>

#include <jerror.h>

Q_LOGGING_CATEGORY(lcJpegRows, "pelmora.picture.jpeg")

namespace {

constexpr int ExifMarker = JPEG_APP0 + 1;
constexpr unsigned MaxMarkerBytes = 0xFFFF;
constexpr quint16 OrientationTag = 0x0112;

// libjpeg-turbo's fast Huffman path, taken while a whole MCU's worth of
// data is in the buffer, turns a bad code into a zero without a warning;
// handing the data over in smaller pieces keeps every code checked.
constexpr size_t SourceChunkBytes = 256;
constexpr JOCTET EndOfImage[] = {0xFF, JPEG_EOI};

struct TChunkSource {
    jpeg_source_mgr Public{};
    const JOCTET* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
};

void OnInitSource(j_decompress_ptr) {}
void OnTermSource(j_decompress_ptr) {}

boolean OnFillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<TChunkSource*>(info->src);
    if (source->Pos >= source->Size) {
        // As libjpeg's own sources do: warn and end the image.
        WARNMS(info, JWRN_JPEG_EOF);
        source->Public.next_input_byte = EndOfImage;
        source->Public.bytes_in_buffer = sizeof(EndOfImage);
        return TRUE;
    }
    const size_t count = std::min(SourceChunkBytes, source->Size - source->Pos);
    source->Public.next_input_byte = source->Data + source->Pos;
    source->Public.bytes_in_buffer = count;
    source->Pos += count;
    return TRUE;
}

void OnSkipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<TChunkSource*>(info->src);
    if (count <= 0)
        return;
    size_t left = size_t(count);
    while (left > source->Public.bytes_in_buffer) {
        left -= source->Public.bytes_in_buffer;
        OnFillInput(info);
    }
    source->Public.next_input_byte += left;
    source->Public.bytes_in_buffer -= left;
}

// Why a pass stopped before its end.
enum class TStop { None, Error, DataLost, Cancelled };

// Lives on the heap: it changes between setjmp and longjmp.
struct TJpegRun {
    jpeg_decompress_struct Info{};
    TChunkSource Source;
    jpeg_error_mgr Errors{};
    std::jmp_buf Jump{};
    TStop Stop = TStop::None;
    int Code = 0;
    char Message[JMSG_LENGTH_MAX] = {};
    bool InScans = false;   // past the headers, in the image data
    bool EndsWhole = false; // with its end marker: running out early is not a cut
    bool Created = false;
};

TJpegRun* RunOf(j_common_ptr info) {
    return reinterpret_cast<TJpegRun*>(info->client_data);
}

[[noreturn]] void StopWith(j_common_ptr info, TStop stop) {
    TJpegRun* run = RunOf(info);
    run->Stop = stop;
    run->Code = info->err->msg_code;
    (*info->err->format_message)(info, run->Message);
    std::longjmp(run->Jump, 1);
}

void OnErrorExit(j_common_ptr info) {
    StopWith(info, TStop::Error);
}

// Warnings that mean pixels were lost or made up; the rest (extraneous bytes
// before a marker, unknown revisions, a bad ICC profile) leave the image whole
// and are common in camera files.
bool LosesData(int code) {
    switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
#if defined(C_ARITH_CODING_SUPPORTED) || defined(D_ARITH_CODING_SUPPORTED) || JPEG_LIB_VERSION >= 70
    case JWRN_ARITH_BAD_CODE:
#endif
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

// Bytes a scan leaves unread before the next marker: a valid encoder leaves
// none, some cameras pad a little; more means the decoder lost its way in
// damaged data and filled the image with what it made up.
constexpr int MaxScanPaddingBytes = 4;

void OnMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace output
    if (LosesData(info->err->msg_code))
        StopWith(info, TStop::DataLost);
    if (info->err->msg_code == JWRN_EXTRANEOUS_DATA && RunOf(info)->InScans &&
        info->err->msg_parm.i[0] > MaxScanPaddingBytes)
        StopWith(info, TStop::DataLost);
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    qCDebug(lcJpegRows, "accepted warning: %s", text);
}

void OnOutputMessage(j_common_ptr) {}

bool IsCutShort(int code) {
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER;
}

// The errors and warnings go to run; none reaches stderr.
void Create(TJpegRun& run) {
    run.Info.err = jpeg_std_error(&run.Errors);
    run.Errors.error_exit = OnErrorExit;
    run.Errors.emit_message = OnMessage;
    run.Errors.output_message = OnOutputMessage;
    run.Info.client_data = &run;
}

quint16 Read16(const JOCTET* at, bool bigEndian) {
    return bigEndian ? quint16(at[0] << 8 | at[1]) : quint16(at[1] << 8 | at[0]);
}
quint32 Read32(const JOCTET* at, bool bigEndian) {
    return bigEndian ? quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | at[3]
                     : quint32(at[3]) << 24 | quint32(at[2]) << 16 | quint32(at[1]) << 8 | at[0];
}

// The orientation tag of the first EXIF segment's first image directory.
RasterRows::TOrientation ExifOrientation(const jpeg_decompress_struct& info) {
    static const char ExifHeader[] = "Exif\0\0";
    constexpr unsigned HeaderBytes = sizeof(ExifHeader) - 1;
    constexpr unsigned TiffHeaderBytes = 8;
    constexpr unsigned EntryBytes = 12;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != ExifMarker || marker->data_length < HeaderBytes + TiffHeaderBytes ||
            !std::equal(ExifHeader, ExifHeader + HeaderBytes, marker->data))
            continue;
        const JOCTET* tiff = marker->data + HeaderBytes;
        const unsigned length = marker->data_length - HeaderBytes;
        const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
        if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I'))
            return RasterRows::TOrientation::Normal;
        const quint32 directory = Read32(tiff + 4, bigEndian);
        if (directory > length - 2)
            return RasterRows::TOrientation::Normal;
        const unsigned entries = Read16(tiff + directory, bigEndian);
        for (unsigned i = 0; i < entries; ++i) {
            const quint64 at = quint64(directory) + 2 + quint64(i) * EntryBytes;
            if (at + EntryBytes > length)
                break;
            if (Read16(tiff + at, bigEndian) != OrientationTag)
                continue;
            const quint16 value = Read16(tiff + at + 8, bigEndian);
            if (value >= 1 && value <= 8)
                return RasterRows::TOrientation(value);
            return RasterRows::TOrientation::Normal;
        }
        return RasterRows::TOrientation::Normal;
    }
    return RasterRows::TOrientation::Normal;
}

// The bytes the decoder keeps for every component's coefficients when it
// needs the whole image (progressive or multi-scan files).
qint64 CoefficientBytes(const jpeg_decompress_struct& info) {
    qint64 bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const qint64 columns = (qint64(component.width_in_blocks) + component.h_samp_factor - 1) /
                               component.h_samp_factor * component.h_samp_factor;
        const qint64 rows = (qint64(component.height_in_blocks) + component.v_samp_factor - 1) /
                            component.v_samp_factor * component.v_samp_factor;
        bytes += columns * rows * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
}

// Qt's own decode settings, so that the pixels match its full decode.
void ChooseOutput(jpeg_decompress_struct& info) {
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    else
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        info.out_color_space = JCS_EXT_BGRA;
#else
        info.out_color_space = JCS_EXT_ARGB;
#endif
}

struct TRowsPass {
    const std::vector<int>* Wanted = nullptr;
    QRgb* Out = nullptr;
    std::vector<JSAMPLE> Cmyk;
};

// Adobe CMYK as Qt reads it: the values are stored inverted. The product
// is truncated as Qt's is (kept on purpose: a picture looks the same in
// every Qt program), which is at most one level below libjpeg's rounding.
void CmykToRgb(const JSAMPLE* in, QRgb* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

// No C++ object is created or destroyed between setjmp and longjmp.
bool ReadHeader(TJpegRun& run, const QByteArray& bytes) {
    if (setjmp(run.Jump))
        return false;
    jpeg_create_decompress(&run.Info);
    run.Created = true;
    run.Source.Data = reinterpret_cast<const JOCTET*>(bytes.constData());
    run.Source.Size = size_t(bytes.size());
    run.Source.Public.init_source = OnInitSource;
    run.Source.Public.fill_input_buffer = OnFillInput;
    run.Source.Public.skip_input_data = OnSkipInput;
    run.Source.Public.resync_to_restart = jpeg_resync_to_restart;
    run.Source.Public.term_source = OnTermSource;
    run.Info.src = &run.Source.Public;
    jpeg_save_markers(&run.Info, ExifMarker, MaxMarkerBytes);
    jpeg_read_header(&run.Info, TRUE);
    return true;
}

// The last row is always decoded: skipping to the end would leave the rest
// of the data unread and unchecked.
bool ReadRows(TJpegRun& run, TRowsPass& pass) {
    if (setjmp(run.Jump))
        return false;
    run.InScans = true;
    ChooseOutput(run.Info);
    jpeg_start_decompress(&run.Info);
    const JDIMENSION width = run.Info.output_width;
    const JDIMENSION height = run.Info.output_height;
    const bool cmyk = run.Info.out_color_space == JCS_CMYK;
    size_t next = 0;
    // A scratch row after the wanted ones, for the last row when it is not wanted.
    QRgb* lastRow = pass.Out + pass.Wanted->size() * width;
    while (run.Info.output_scanline < height) {
        if (TCancelScope::Cancelled()) {
            run.Stop = TStop::Cancelled;
            return false;
        }
        const JDIMENSION wanted =
            next < pass.Wanted->size() ? JDIMENSION((*pass.Wanted)[next]) : height - 1;
        if (wanted > run.Info.output_scanline) {
            // Whole iMCU rows at a time, so that cancelling stays prompt.
            const JDIMENSION step = std::min<JDIMENSION>(wanted - run.Info.output_scanline,
                                                         run.Info.max_v_samp_factor * DCTSIZE * 16);
            jpeg_skip_scanlines(&run.Info, step);
            continue;
        }
        QRgb* row = next < pass.Wanted->size() ? pass.Out + size_t(next) * width : lastRow;
        JSAMPROW target = cmyk ? pass.Cmyk.data() : reinterpret_cast<JSAMPROW>(row);
        jpeg_read_scanlines(&run.Info, &target, 1);
        if (cmyk)
            CmykToRgb(pass.Cmyk.data(), row, width);
        if (next < pass.Wanted->size())
            ++next;
    }
    jpeg_finish_decompress(&run.Info);
    return true;
}

QString Reason(const TJpegRun& run) {
    if (run.Stop == TStop::DataLost && IsCutShort(run.Code))
        return run.EndsWhole
                   ? QCoreApplication::translate("RasterRows",
                                                 "its image data ends before the picture does: the "
                                                 "data is cut short or the header is damaged")
                   : QCoreApplication::translate("RasterRows", "the file is cut short");
    if (run.Stop == TStop::DataLost)
        return QCoreApplication::translate("RasterRows", "its image data is damaged: %1")
            .arg(QString::fromLatin1(run.Message));
    return QString::fromLatin1(run.Message);
}

struct TRunDeleter {
    void operator()(TJpegRun* run) const {
        if (run->Created)
            jpeg_destroy_decompress(&run->Info);
        delete run;
    }
};
using TRunPtr = std::unique_ptr<TJpegRun, TRunDeleter>;

// libjpeg's allocations that failed are told by their code, not their words.
[[noreturn]] void Refuse(const TJpegRun& run) {
    if (run.Stop == TStop::Cancelled)
        throw TOperationCancelled();
    if (run.Stop == TStop::Error && run.Code == JERR_OUT_OF_MEMORY)
        throw TDecodeMemoryError::AllocationFailed();
    throw TAppError(Reason(run));
}

TRunPtr Opened(const QByteArray& bytes) {
    TRunPtr run(new TJpegRun);
    run->EndsWhole = RasterCheck::JpegEndsWhole(bytes);
    Create(*run);
    if (!ReadHeader(*run, bytes))
        Refuse(*run);
    return run;
}

} // namespace

namespace RasterRows {

THeader JpegHeader(const QByteArray& bytes) {
    const TRunPtr run = Opened(bytes);
    THeader header;
    header.Stored = QSize(int(run->Info.image_width), int(run->Info.image_height));
    header.Orientation = ExifOrientation(run->Info);
    if (jpeg_has_multiple_scans(&run->Info))
        header.WholeImageBytes = CoefficientBytes(run->Info);
    return header;
}

std::vector<QRgb> JpegRows(const QByteArray& bytes, const std::vector<int>& rows) {
    const TRunPtr run = Opened(bytes);
    const size_t width = run->Info.image_width;
    TRowsPass pass;
    pass.Wanted = &rows;
    std::vector<QRgb> out(width * (rows.size() + 1));
    pass.Out = out.data();
    if (run->Info.jpeg_color_space == JCS_CMYK || run->Info.jpeg_color_space == JCS_YCCK)
        pass.Cmyk.resize(width * 4);
    if (!ReadRows(*run, pass))
        Refuse(*run);
    out.resize(width * rows.size());
    return out;
}

bool IsTransposed(TOrientation orientation) {
    return int(orientation) >= int(TOrientation::Transpose);
}

QPoint StoredPoint(TOrientation orientation, const QSize& stored, int x, int y) {
    const int right = stored.width() - 1;
    const int bottom = stored.height() - 1;
    switch (orientation) {
    case TOrientation::Normal:
        return {x, y};
    case TOrientation::Mirror:
        return {right - x, y};
    case TOrientation::Rotate180:
        return {right - x, bottom - y};
    case TOrientation::Flip:
        return {x, bottom - y};
    case TOrientation::Transpose:
        return {y, x};
    case TOrientation::Rotate90:
        return {y, bottom - x};
    case TOrientation::Transverse:
        return {right - y, bottom - x};
    case TOrientation::Rotate270:
        return {right - y, x};
    }
    return {x, y};
}

} // namespace RasterRows
