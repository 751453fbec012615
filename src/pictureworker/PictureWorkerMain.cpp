// picture-worker: loads one picture and draws it on the canvases asked for,
// under the CPU and address-space limits its parent set (see PictureWorker.h).
// The answer goes to standard output; refusals travel in it as text.

#include "PictureWorker.h"
#include "RasterCheck.h"
#include "TAppError.h"
#include "TDecoderMessages.h"
#include "TPicture.h"
#include "TSvgRenderer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

constexpr int FileArgument = 6;
constexpr qint64 BytesPerPixel = 4; // decoded as 32-bit pixels
constexpr qint64 BitsPerByte = 8;

// Whatever the worker has to say goes back in its answer; the messages of
// Qt and the decoders outside the loader's own collection are dropped.
void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

extern "C" void OnCpuLimit(int) {
    _exit(PictureWorker::TimeLimitExitCode);
}

bool WriteAll(const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Our decoders tell a failed allocation by its type; Qt's (icons, one-bit
// BMPs, the only pictures it still decodes whole) fail without saying why when a picture's pixels
// cannot be allocated: a raster picture whose decoded pixels do not fit into what is left under the
// limit was refused by the limit.
bool BeyondMemoryLimit(const QString& fileName, qint64 limitBytes) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QString format = QFileInfo(fileName).suffix().toLower();
    QSize size;
    qint64 bitsPerPixel = BytesPerPixel * BitsPerByte;
    // JPEGs and PNGs are read a row at a time by our own decoders, which say
    // when memory runs out: a refusal of theirs is never a want of memory.
    if (format == QLatin1String("bmp")) {
        // Only one-bit BMPs are decoded whole, a bit a pixel; the others
        // are read a row at a time by our own decoder.
        const QByteArray header = file.read(RasterCheck::BmpHeaderBytes);
        if (RasterCheck::BmpBitsPerPixel(header) != 1)
            return false;
        size = RasterCheck::BmpSize(header);
        bitsPerPixel = 1;
    } else if (format == QLatin1String("ico")) {
        QImageReader reader(&file, "ico");
        reader.setAutoDetectImageFormat(false);
        size = reader.size();
    }
    // Over the pixel limit the loader's own refusal says so.
    if (!size.isValid() || qint64(size.width()) * size.height() > TPicture::PixelLimit())
        return false;
    const qint64 needed = qint64(size.width()) * size.height() * bitsPerPixel / BitsPerByte;
    qint64 used = 0;
    if (!PictureWorker::UnderAddressSanitizer()) {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (statm.open(QIODevice::ReadOnly))
            used = statm.readLine().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
    }
    return used + needed >= limitBytes;
}

int Usage(const char* why) {
    std::fprintf(
        stderr,
        "picture-worker: %s\nusage: picture-worker --pixel-limit N --memory-limit MB -- PICTURE "
        "WxH:stretch|aspect|preview...\n"
        "(started by pelmora-cli, Pelmora and Tessolin, not by hand)\n",
        why);
    return PictureWorker::UsageExitCode;
}

bool IsSvg(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
}

// Vector pictures may draw text, which needs the font database of a GUI
// application; raster pictures start faster without one.
bool NeedsFonts(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("wmf") || suffix == QLatin1String("emf") || IsSvg(fileName);
}

} // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGXCPU, OnCpuLimit);
    if (argc < 7 || qstrcmp(argv[1], "--pixel-limit") != 0 ||
        qstrcmp(argv[3], "--memory-limit") != 0 || qstrcmp(argv[5], "--") != 0)
        return Usage("wrong arguments");
    bool ok = false;
    const qint64 pixelLimit = QByteArray(argv[2]).toLongLong(&ok);
    if (!ok || pixelLimit <= 0)
        return Usage("the pixel limit is not a positive number");
    const qint64 memoryLimitBytes = QByteArray(argv[4]).toLongLong(&ok) * 1024 * 1024;
    if (!ok || memoryLimitBytes <= 0)
        return Usage("the memory limit is not a positive number");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Silent);
    {
        // The loader's collection goes on top of the silence.
        const TDecoderMessages installed;
    }
    std::unique_ptr<QCoreApplication> app;
    if (NeedsFonts(QString::fromLocal8Bit(argv[FileArgument])))
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString fileName = arguments.at(FileArgument);
    std::vector<PictureWorker::TDrawRequest> requests;
    for (int i = FileArgument + 1; i < arguments.size(); ++i) {
        PictureWorker::TDrawRequest request;
        if (!PictureWorker::ParseRequest(arguments.at(i), request))
            return Usage("a canvas is not WIDTHxHEIGHT:FIT");
        requests.push_back(request);
    }
    TPicture::SetPixelLimit(pixelLimit);
    // A decoder that holds the whole image may use what the process may.
    TPicture::SetDecodeMemoryLimit(memoryLimitBytes);

    QByteArray reply;
    try {
        if (IsSvg(fileName)) {
            try {
                TSvgRenderer::InstallModule(QCoreApplication::applicationDirPath());
            } catch (const TAppError& error) {
                throw TAppError(QCoreApplication::translate("PictureWorker",
                                                            "Cannot load the picture \"%1\": %2")
                                    .arg(fileName, error.Message()));
            }
        }
        // Loaded and drawn in one go: a JPEG or PNG is read once, its damage
        // found while drawn.
        const TPicture picture =
            TPicture::LoadFromFile(fileName, requests.empty() ? TPicture::TDataCheck::OnLoad
                                                              : TPicture::TDataCheck::OnDraw);
        PictureWorker::TDrawnPicture drawn;
        drawn.Size = QSize(picture.Width(), picture.Height());
        bool drawnAny = false;
        for (const PictureWorker::TDrawRequest& request : requests) {
            drawn.Canvases.push_back(PictureWorker::DrawOn(picture, request));
            drawnAny = drawnAny || PictureWorker::DrawsPixels(request, drawn.Size);
        }
        // Damage is found while drawing: with nothing drawn (a 3000x2
        // picture kept in its aspect on 128x64) the data is checked apart.
        if (!drawnAny)
            picture.CheckData();
        reply = PictureWorker::EncodeDrawn(drawn);
    } catch (const std::bad_alloc&) {
        reply = PictureWorker::EncodeRefusal(PictureWorker::TStatus::OutOfMemory, QString());
    } catch (const TDecodeMemoryError&) {
        reply = PictureWorker::EncodeRefusal(PictureWorker::TStatus::OutOfMemory, QString());
    } catch (const TAppError& error) {
        reply =
            BeyondMemoryLimit(fileName, memoryLimitBytes)
                ? PictureWorker::EncodeRefusal(PictureWorker::TStatus::OutOfMemory, QString())
                : PictureWorker::EncodeRefusal(PictureWorker::TStatus::Refused, error.Message());
    }
    return WriteAll(reply) ? 0 : 1;
}
