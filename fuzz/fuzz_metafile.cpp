#include "TAppError.h"
#include "TMetafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Loads and plays any bytes as a metafile: a damaged file must give
// TAppError, never a crash, a hang or unbounded memory.
// Fontconfig keeps its caches until exit; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv); // fonts need a GUI application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    try {
        const TMetafile metafile = TMetafile::Load(bytes);
        QImage image(96, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(QRect(4, 4, 88, 56));
        metafile.Play(painter, QRect(4, 4, 88, 56));
    } catch (const TAppError&) {
    }
    return 0;
}
