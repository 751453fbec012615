/*
 * Checks that a PNG held in memory decodes in full, reading every row of every pass with libpng
 * and keeping none, and throws otherwise. CheckPngDecodes sets up a TPngRead over the bytes and a
 * libpng read struct whose error and read callbacks both reach that TPngRead. DecodeRows runs the
 * decode under setjmp, and OnError records the first message and longjmps back into it, making it
 * return false. Once the libpng structures are freed, the flags in TPngRead choose the exception:
 * cancellation first, then running out of memory, then the recorded message or a general one.
 */
#include "RasterCheck.h"

#include "PngMemory.h"
#include "TAppError.h"
#include "TCancelScope.h"
#include "TDecodeMemoryError.h"
#include "TOperationCancelled.h"

#include <png.h>

#include <QCoreApplication>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Lives on the heap: it changes between setjmp and longjmp.
struct TPngRead {
    const png_byte* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    QString Error;
    bool Cancelled = false;
    bool OutOfMemory = false;
    std::vector<png_byte> Row;
};

void OnError(png_structp png, png_const_charp message) {
    auto* read = static_cast<TPngRead*>(png_get_error_ptr(png));
    // Only the first message is kept; later ones do not replace it.
    if (read->Error.isEmpty())
        // Our own messages have a translation; libpng's stay as they are.
        read->Error = QCoreApplication::translate("RasterCheck", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t count) {
    auto* read = static_cast<TPngRead*>(png_get_io_ptr(png));
    // Pos never exceeds Size, so the subtraction cannot wrap; asking for more than remains raises
    // a libpng error, which leaves through OnError.
    if (read->Size - read->Pos < count)
        png_error(png, QT_TRANSLATE_NOOP("RasterCheck", "the file is cut short"));
    std::memcpy(out, read->Data + read->Pos, count);
    read->Pos += count;
}

// Every row, every pass, up to the end chunk; false with read.Error set when
// libpng refuses. No C++ object is created or destroyed inside.
bool DecodeRows(png_structp png, png_infop info, TPngRead& read) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &read, OnRead);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    read.Row.resize(png_get_rowbytes(png, info) + 1);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            if (TCancelScope::Cancelled()) {
                // The flag, not the message, tells CheckPngDecodes that the stop was a
                // cancellation.
                read.Cancelled = true;
                png_error(png, "cancelled");
            }
            png_read_row(png, read.Row.data(), nullptr);
        }
    png_read_end(png, nullptr);
    return true;
}

} // namespace

namespace RasterCheck {

void CheckPngDecodes(const QByteArray& bytes) {
    auto read = std::make_unique<TPngRead>();
    read->Data = reinterpret_cast<const png_byte*>(bytes.constData());
    read->Size = size_t(bytes.size());
    png_structp png =
        PngMemory::CreateReadStruct(read.get(), OnError, OnWarning, &read->OutOfMemory);
    if (!png)
        throw TDecodeMemoryError::AllocationFailed();
    png_infop info = png_create_info_struct(png);
    if (!info)
        read->OutOfMemory = true;
    const bool whole = info && DecodeRows(png, info, *read);
    // Freed before any throw below; info is passed only when it was created.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (read->Cancelled)
        throw TOperationCancelled();
    // A missing info struct lands here too, since whole is then false and OutOfMemory true.
    if (!whole && read->OutOfMemory)
        throw TDecodeMemoryError::AllocationFailed();
    if (!whole)
        throw TAppError(read->Error.isEmpty()
                            ? QCoreApplication::translate("RasterCheck", "the PNG data is damaged")
                            : read->Error);
}

} // namespace RasterCheck
