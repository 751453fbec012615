/*
 * Decodes PNG pictures held in memory a row at a time with libpng, converting to ARGB32 colours
 * only the rows asked for while still reading and checking the whole file. Opened builds a
 * TPngRun, which owns the libpng structures and the state the callbacks share, and reads the
 * header. ChooseKind runs between png_read_info and png_read_update_info, picking the libpng
 * transforms and a TPngKind that ToColours later follows. PngHeader stops after the header;
 * PngRows and PngOneBit go on through Finish, whose ReadRows decodes under setjmp, and turn the
 * flags and the first message left by OnError into exceptions.
 */
#include "RasterRows.h"

#include "PngMemory.h"
#include "RasterCheck.h"
#include "TAppError.h"
#include "TCancelScope.h"
#include "TDecodeMemoryError.h"
#include "TOperationCancelled.h"

#include <QCoreApplication>
#include <QRgba64>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

namespace {

// How the decoded rows become colours: the image formats Qt reads PNGs
// into, whose pixels the conversion has always sampled.
enum class TPngKind {
    OneBitGray,    // one-bit image, black and white
    OneBitPalette, // one-bit image, first two palette entries
    Palette,       // indices into the palette
    GrayTable,     // indices into a grey ramp: 2 and 4 bits, or 8 with a transparent grey
    Gray8,
    Gray16,
    Rgb8, // as stored, no alpha: no transformation of every row
    Rgb16,
    Rgba8,
    Rgba16,
};

// Lives on the heap: it changes between setjmp and longjmp.
struct TPngRun {
    const png_byte* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    // The first libpng message, cut to 255 characters; the zero fill keeps it terminated. OnError
    // fills it with strncpy, building no object before it longjmps.
    char Error[256] = {};
    bool Cancelled = false;
    bool OutOfMemory = false;
    // Set by Opened from RasterCheck::PngEndsWhole; OnRead uses it to choose its message.
    bool EndsWhole = false; // with its end chunk: running out early is not a cut
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    TPngKind Kind = TPngKind::Rgba8;
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    bool Interlaced = false;
    // Bytes of one decoded row after the chosen transforms, as png_read_update_info leaves it.
    size_t RowBytes = 0;
    // The colour of each index for the indexed kinds.
    QRgb Table[256] = {};
    // Entries of Table in use: 2 for the one-bit kinds, up to 256 for the other indexed kinds, 0
    // for the direct-colour kinds.
    int TableSize = 0;

    // Also runs when Opened throws, freeing whatever libpng structures were created; Info is
    // passed only when it exists.
    ~TPngRun() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

void OnError(png_structp png, png_const_charp message) {
    auto* run = static_cast<TPngRun*>(png_get_error_ptr(png));
    if (!run->Error[0])
        std::strncpy(run->Error, message, sizeof(run->Error) - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t count) {
    auto* run = static_cast<TPngRun*>(png_get_io_ptr(png));
    // Pos never exceeds Size, so the subtraction cannot wrap. When the file ends whole yet a read
    // still runs out, a chunk length points past the end, hence the other message.
    if (run->Size - run->Pos < count)
        png_error(png, run->EndsWhole
                           ? QT_TRANSLATE_NOOP(
                                 "RasterRows",
                                 "a chunk's length is damaged: it runs past the end of the file")
                           : QT_TRANSLATE_NOOP("RasterRows", "the file is cut short"));
    std::memcpy(out, run->Data + run->Pos, count);
    run->Pos += count;
}

// Fills Kind and, for the indexed kinds, Table and TableSize, and sets libpng transforms; it must
// run after png_read_info and before png_read_update_info, which makes the transforms count in
// RowBytes.
void ChooseKind(TPngRun& run) {
    png_structp png = run.Png;
    png_infop info = run.Info;
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparentColour = nullptr;
    if (transparent)
        png_get_tRNS(png, info, &alphas, &alphaCount, &transparentColour);
    if (type == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1) {
            // Index 1 is black, as in the one-bit images the loader reads.
            run.Kind = TPngKind::OneBitGray;
            // The inversion makes a stored 0, black, read as 1, matching Table[1]; so a
            // transparent grey of 0 clears Table[1] and one of 1 clears Table[0].
            png_set_invert_mono(png);
            run.TableSize = 2;
            run.Table[0] = qRgb(255, 255, 255);
            run.Table[1] = qRgb(0, 0, 0);
            if (transparentColour && transparentColour->gray == 0)
                run.Table[1] = qRgba(0, 0, 0, 0);
            else if (transparentColour && transparentColour->gray == 1)
                run.Table[0] = qRgba(255, 255, 255, 0);
        } else if (depth == 8 && !transparent) {
            run.Kind = TPngKind::Gray8;
        } else if (depth == 16 && !transparent) {
            run.Kind = TPngKind::Gray16;
        } else if (depth == 16) {
            run.Kind = TPngKind::Rgba16;
            png_set_tRNS_to_alpha(png);
            png_set_gray_to_rgb(png);
        } else {
            // Reached for grey of 2 or 4 bits, and of 8 bits with a transparent grey; packing
            // gives one byte an index. For 2 bits TableSize is 4 and the levels are 0, 85, 170 and
            // 255.
            run.Kind = TPngKind::GrayTable;
            if (depth < 8)
                png_set_packing(png);
            run.TableSize = depth < 8 ? 1 << depth : 256;
            for (int i = 0; i < run.TableSize; ++i) {
                const int level = i * 255 / (run.TableSize - 1);
                run.Table[i] = qRgb(level, level, level);
            }
            // The transparent grey's entry becomes 0, transparent black; a value beyond the table
            // is ignored.
            if (transparentColour && transparentColour->gray < run.TableSize)
                run.Table[transparentColour->gray] = 0;
        }
    } else if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        run.Kind = depth == 1 ? TPngKind::OneBitPalette : TPngKind::Palette;
        if (depth != 1)
            png_set_packing(png);
        // A one-bit image always has two colours: black and white where the
        // palette has fewer.
        run.TableSize = depth == 1 ? 2 : qMin(count, 256);
        // Defaults for a one-bit palette with fewer than two entries; the loop overwrites them
        // with the entries present.
        run.Table[0] = qRgb(0, 0, 0);
        run.Table[1] = qRgb(255, 255, 255);
        // Alpha comes from the tRNS entries in order, 255 past their count.
        for (int i = 0; i < qMin(count, run.TableSize); ++i)
            run.Table[i] = qRgba(palette[i].red, palette[i].green, palette[i].blue,
                                 alphas && i < alphaCount ? alphas[i] : 255);
    } else if (type == PNG_COLOR_TYPE_RGB && !transparent) {
        // Read as stored: libpng would otherwise add a filler to every row,
        // where only the rows drawn are made colours.
        run.Kind = depth == 16 ? TPngKind::Rgb16 : TPngKind::Rgb8;
    } else if (depth == 16) {
        // Sixteen-bit RGB with a transparent colour, and 16-bit grey-alpha and RGBA, end here as
        // four 16-bit channels.
        run.Kind = TPngKind::Rgba16;
        if (transparent)
            png_set_tRNS_to_alpha(png);
        if (!(type & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
    } else {
        // Eight-bit RGB with a transparent colour, RGBA and grey-alpha end here; png_set_expand
        // turns a transparent colour into an alpha channel, giving four bytes a pixel.
        run.Kind = TPngKind::Rgba8;
        png_set_expand(png);
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
    }
}

bool IsOneBit(TPngKind kind) {
    return kind == TPngKind::OneBitGray || kind == TPngKind::OneBitPalette;
}

// No C++ object is created or destroyed between setjmp and longjmp.
bool ReadHeader(TPngRun& run) {
    // OnError's longjmp lands here and makes the function return false.
    if (setjmp(png_jmpbuf(run.Png)))
        return false;
    png_set_read_fn(run.Png, &run, OnRead);
    // A wrong checksum on any chunk refuses the file.
    png_set_crc_action(run.Png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(run.Png, run.Info);
    run.Width = png_get_image_width(run.Png, run.Info);
    run.Height = png_get_image_height(run.Png, run.Info);
    run.Interlaced = png_get_interlace_type(run.Png, run.Info) != PNG_INTERLACE_NONE;
    ChooseKind(run);
    // Set here before png_read_update_info; ReadRows sets it again to learn the pass count.
    if (run.Interlaced)
        png_set_interlace_handling(run.Png);
    png_read_update_info(run.Png, run.Info);
    run.RowBytes = png_get_rowbytes(run.Png, run.Info);
    return true;
}

std::unique_ptr<TPngRun> Opened(const QByteArray& bytes) {
    auto run = std::make_unique<TPngRun>();
    run->Data = reinterpret_cast<const png_byte*>(bytes.constData());
    run->Size = size_t(bytes.size());
    run->EndsWhole = RasterCheck::PngEndsWhole(bytes);
    run->Png = PngMemory::CreateReadStruct(run.get(), OnError, OnWarning, &run->OutOfMemory);
    if (run->Png)
        run->Info = png_create_info_struct(run->Png);
    // A missing read struct also lands here, since Info is then never set.
    if (!run->Info)
        throw TDecodeMemoryError::AllocationFailed();
    if (!ReadHeader(*run)) {
        // OutOfMemory is the flag handed to PngMemory::CreateReadStruct.
        if (run->OutOfMemory)
            throw TDecodeMemoryError::AllocationFailed();
        // Our own messages have a translation; libpng's stay as they are.
        throw TAppError(QCoreApplication::translate("RasterRows", run->Error));
    }
    return run;
}

// PNG stores 16-bit samples high byte first: bytes 0x12 and 0x34 give 0x1234.
quint16 Big16(const png_byte* at) {
    return quint16(at[0] << 8 | at[1]);
}

// Writes Width colours to out from one decoded row in the layout ChooseKind set; the one-bit kinds
// write nothing, as their rows go straight into PngOneBit's image.
void ToColours(const TPngRun& run, const png_byte* in, QRgb* out) {
    const png_uint_32 width = run.Width;
    switch (run.Kind) {
    case TPngKind::Palette:
        // An index past the palette reads as the first entry.
        for (png_uint_32 x = 0; x < width; ++x)
            out[x] = run.Table[in[x] < run.TableSize ? in[x] : 0];
        return;
    // Every index fits: packing yields at most 3 or 15 for 2 or 4 bits, and 8-bit grey has 256
    // entries.
    case TPngKind::GrayTable:
        for (png_uint_32 x = 0; x < width; ++x)
            out[x] = run.Table[in[x]];
        return;
    case TPngKind::Gray8:
        for (png_uint_32 x = 0; x < width; ++x)
            out[x] = qRgb(in[x], in[x], in[x]);
        return;
    case TPngKind::Gray16:
        for (png_uint_32 x = 0; x < width; ++x) {
            const quint16 level = Big16(in + 2 * x);
            // QRgba64 scales the 16-bit level down to 8 bits.
            out[x] = QRgba64::fromRgba64(level, level, level, 0xffff).toArgb32();
        }
        return;
    case TPngKind::Rgb8:
        for (png_uint_32 x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[0], in[1], in[2]);
        return;
    case TPngKind::Rgb16:
        for (png_uint_32 x = 0; x < width; ++x, in += 6)
            out[x] =
                QRgba64::fromRgba64(Big16(in), Big16(in + 2), Big16(in + 4), 0xffff).toArgb32();
        return;
    case TPngKind::Rgba16:
        for (png_uint_32 x = 0; x < width; ++x, in += 8)
            out[x] = QRgba64::fromRgba64(Big16(in), Big16(in + 2), Big16(in + 4), Big16(in + 6))
                         .toArgb32();
        return;
    case TPngKind::Rgba8:
        for (png_uint_32 x = 0; x < width; ++x, in += 4)
            out[x] = qRgba(in[0], in[1], in[2], in[3]);
        return;
    case TPngKind::OneBitGray:
    case TPngKind::OneBitPalette:
        break;
    }
}

// The buffers ReadRows fills: OneBit for one-bit pictures, Whole for interlaced ones and Row
// otherwise, with Wanted and Out serving the last two.
struct TRowsPass {
    const std::vector<int>* Wanted = nullptr;
    QRgb* Out = nullptr;
    png_bytep Row = nullptr;
    // Interlaced pictures: the whole decoded image.
    png_bytep Whole = nullptr;
    QImage* OneBit = nullptr;
};

// Returns false without a libpng error, so Error stays empty and Finish reports the cancellation
// from the flag.
bool CheckCancel(TPngRun& run) {
    if (!TCancelScope::Cancelled())
        return true;
    run.Cancelled = true;
    return false;
}

// Every row of every pass, up to the end chunk: the checksums of all
// chunks are checked on the way.
bool ReadRows(TPngRun& run, TRowsPass& pass) {
    if (setjmp(png_jmpbuf(run.Png)))
        return false;
    // Each pass of an interlaced one-bit picture is read into the image's own scan lines, where
    // libpng adds that pass's pixels to what earlier passes left.
    if (pass.OneBit) {
        const int passes = run.Interlaced ? png_set_interlace_handling(run.Png) : 1;
        for (int p = 0; p < passes; ++p)
            for (png_uint_32 y = 0; y < run.Height; ++y) {
                if (!CheckCancel(run))
                    return false;
                png_read_row(run.Png, pass.OneBit->scanLine(int(y)), nullptr);
            }
    } else if (run.Interlaced) {
        // An interlaced row is final only after the last pass, so all rows are decoded into Whole
        // before any is converted.
        const int passes = png_set_interlace_handling(run.Png);
        for (int p = 0; p < passes; ++p)
            for (png_uint_32 y = 0; y < run.Height; ++y) {
                if (!CheckCancel(run))
                    return false;
                png_read_row(run.Png, pass.Whole + size_t(y) * run.RowBytes, nullptr);
            }
        size_t next = 0;
        // Wanted rows go to Out one after another, Width colours each.
        for (int row : *pass.Wanted)
            ToColours(run, pass.Whole + size_t(row) * run.RowBytes, pass.Out + run.Width * next++);
    } else {
        size_t next = 0;
        for (png_uint_32 y = 0; y < run.Height; ++y) {
            if (!CheckCancel(run))
                return false;
            png_read_row(run.Png, pass.Row, nullptr);
            // Relies on Wanted being ascending without repeats, since next moves on only when row
            // y matches: with rows {2, 5}, row 2 fills the first Width colours and row 5 the next.
            if (next < pass.Wanted->size() && png_uint_32((*pass.Wanted)[next]) == y) {
                ToColours(run, pass.Row, pass.Out + run.Width * next);
                ++next;
            }
        }
    }
    // Reads the chunks after the image data, so their checksums are checked and a file cut there
    // still fails.
    png_read_end(run.Png, nullptr);
    return true;
}

// Turns a failed ReadRows into an exception: cancellation first, then running out of memory, then
// the first libpng message or a general one.
void Finish(TPngRun& run, TRowsPass& pass) {
    if (ReadRows(run, pass))
        return;
    if (run.Cancelled)
        throw TOperationCancelled();
    if (run.OutOfMemory)
        throw TDecodeMemoryError::AllocationFailed();
    throw TAppError(run.Error[0]
                        ? QCoreApplication::translate("RasterRows", run.Error)
                        : QCoreApplication::translate("RasterRows", "the PNG data is damaged"));
}

} // namespace

namespace RasterRows {

// Opens and reads only the header; width and height are capped at INT_MAX for QSize.
THeader PngHeader(const QByteArray& bytes) {
    const auto run = Opened(bytes);
    THeader header;
    header.Stored = QSize(int(qMin<png_uint_32>(run->Width, INT_MAX)),
                          int(qMin<png_uint_32>(run->Height, INT_MAX)));
    header.OneBit = IsOneBit(run->Kind);
    // One-bit rows are padded to 32 bits, as Format_Mono keeps them: width 33 gives 8 bytes a row.
    // A non-interlaced picture of more bits needs no whole image and keeps 0.
    if (header.OneBit)
        header.WholeImageBytes = qint64((run->Width + 31) / 32 * 4) * run->Height;
    else if (run->Interlaced)
        header.WholeImageBytes = qint64(run->RowBytes) * run->Height;
    return header;
}

std::vector<QRgb> PngRows(const QByteArray& bytes, const std::vector<int>& rows) {
    const auto run = Opened(bytes);
    // With rows empty, out is empty, yet Finish still decodes and checks the whole file.
    std::vector<QRgb> out(size_t(run->Width) * rows.size());
    std::vector<png_byte> row;
    std::vector<png_byte> whole;
    TRowsPass pass;
    pass.Wanted = &rows;
    pass.Out = out.data();
    if (run->Interlaced) {
        // The whole decoded image, RowBytes for each row.
        whole.resize(run->RowBytes * run->Height);
        pass.Whole = whole.data();
    } else {
        row.resize(run->RowBytes + 1);
        pass.Row = row.data();
    }
    Finish(*run, pass);
    return out;
}

QImage PngOneBit(const QByteArray& bytes) {
    const auto run = Opened(bytes);
    // A null image means its pixels could not be allocated.
    QImage image(int(run->Width), int(run->Height), QImage::Format_Mono);
    if (image.isNull())
        throw TDecodeMemoryError::AllocationFailed();
    // The two colours ChooseKind set, with any transparency from the file.
    QList<QRgb> table(run->Table, run->Table + run->TableSize);
    image.setColorTable(table);
    TRowsPass pass;
    pass.OneBit = &image;
    Finish(*run, pass);
    return image;
}

} // namespace RasterRows
