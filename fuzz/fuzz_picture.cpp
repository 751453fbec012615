#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

namespace {

// The first byte picks the extension, so one corpus covers every loader.
// New ones go at the end, so that the seeds keep their extension.
const char* const Extensions[] = {"bmp", "ico", "png", "jpg", "jpeg", "wmf", "emf", "svg", "svgz"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // metafile text needs fonts
    // Small enough that a hostile header cannot make a run slow or exceed
    // the fuzzer's memory limit; large enough for every seed.
    TPicture::SetPixelLimit(4 * 1024 * 1024);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QString extension = QString::fromLatin1(Extensions[data[0] % std::size(Extensions)]);
    // An exact-length copy, so any read past the data is caught.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    try {
        const TPicture picture = TPicture::LoadFromBytes(bytes, extension);
        for (const bool keepAspect : {true, false}) {
            TScreen730 screen;
            screen.SetSize(128, 64);
            ConvertPicture(picture, 128, 64, keepAspect, screen);
        }
    } catch (const TAppError&) {
    }
    return 0;
}
