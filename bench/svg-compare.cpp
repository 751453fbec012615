// Draws every SVG of a folder three ways onto a 128x128 screen: through Qt
// SVG (how pictures were drawn before librsvg), through the picture loader
// (librsvg), and from rsvg-convert's own PNG of the document as the
// reference, converted like any PNG. Compares each against the reference in
// 8x8 blocks and prints, per feature group (the name before the first '-'),
// how many documents held.
//   svg-compare <folder> [rsvg-convert]
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>

namespace {

constexpr int ScreenSide = 128;
constexpr int Block = 8;
// On pixels an 8x8 block may differ by and still match: the dither moves
// edge pixels about.
constexpr int BlockTolerance = 12;
constexpr int ConvertMilliseconds = 30000;

using TScreen = std::optional<TScreen730>;

TScreen Screen(const TPicture& picture) {
    TScreen730 screen;
    screen.SetSize(ScreenSide, ScreenSide);
    ConvertPicture(picture, ScreenSide, ScreenSide, true, screen);
    return screen;
}

TScreen ThroughLoader(const QString& file) {
    try {
        return Screen(TPicture::LoadFromFile(file));
    } catch (const TAppError& error) {
        QTextStream(stderr) << "  loader: " << error.Message() << '\n';
        return std::nullopt;
    }
}

// The conversion as it was with Qt SVG: the document played into the
// target rectangle of a white source, then dithered.
TScreen ThroughQtSvg(const QString& file) {
    QSvgRenderer renderer;
    renderer.setFramesPerSecond(0);
    if (!renderer.load(file) || !renderer.isValid())
        return std::nullopt;
    const QSize size = renderer.defaultSize();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    const QRect target =
        ConversionTarget(ScreenSide, ScreenSide, size.width(), size.height(), true);
    TDither dither;
    dither.Source = QImage(ScreenSide, ScreenSide, QImage::Format_RGB32);
    dither.Source.fill(Qt::white);
    {
        QPainter painter(&dither.Source);
        painter.setClipRect(target.intersected(dither.Source.rect()));
        renderer.render(&painter, QRectF(target));
    }
    dither.Dither(1);
    TScreen730 screen;
    screen.SetSize(ScreenSide, ScreenSide);
    for (int x = 0; x < ScreenSide; ++x)
        for (int y = 0; y < ScreenSide; ++y)
            screen.SetPixel(x, y, qRed(dither.Output.pixel(x, y)) == 0);
    return screen;
}

bool RunConverter(const QString& converter, const QStringList& arguments) {
    QProcess process;
    process.start(converter, arguments);
    if (!process.waitForFinished(ConvertMilliseconds) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return true;
}

// rsvg-convert's PNG at the document's own size; a document smaller than
// the screen is drawn larger by a whole zoom, so that the reference is not
// a small raster blown up.
TScreen Reference(const QString& file, const QString& converter, const QDir& work) {
    const QString png = work.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
    if (!RunConverter(converter, {file, QStringLiteral("-o"), png}))
        return std::nullopt;
    const QSize natural = QImage(png).size();
    const int longer = qMax(natural.width(), natural.height());
    if (longer > 0 && longer < ScreenSide) {
        const int zoom = (ScreenSide + longer - 1) / longer;
        if (!RunConverter(converter, {QStringLiteral("-z"), QString::number(zoom), file,
                                      QStringLiteral("-o"), png}))
            return std::nullopt;
    }
    return ThroughLoader(png);
}

bool Holds(const TScreen& screen, const TScreen& reference) {
    if (!screen || !reference)
        return false;
    for (int top = 0; top < ScreenSide; top += Block)
        for (int left = 0; left < ScreenSide; left += Block) {
            int difference = 0;
            for (int y = top; y < top + Block; ++y)
                for (int x = left; x < left + Block; ++x)
                    difference += int(screen->GetPixel(x, y)) - int(reference->GetPixel(x, y));
            if (qAbs(difference) > BlockTolerance)
                return false;
        }
    return true;
}

// The screen as text, one character for two rows, for a look at a
// difference (SVG_COMPARE_SHOW=1).
void Show(QTextStream& out, const char* title, const TScreen& screen) {
    out << title << '\n';
    if (!screen) {
        out << "  (refused)\n";
        return;
    }
    for (int y = 0; y < ScreenSide; y += 4) {
        out << "  ";
        for (int x = 0; x < ScreenSide; x += 2)
            out << (screen->GetPixel(x, y) ? '#' : '.');
        out << '\n';
    }
}

struct TTally {
    int Total = 0;
    int QtSvg = 0;
    int Librsvg = 0;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        QTextStream(stderr) << "usage: svg-compare <folder of .svg files> [rsvg-convert]\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    const QString converter =
        arguments.size() > 2 ? arguments.at(2) : QStringLiteral("rsvg-convert");
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    QTextStream out(stdout);
    QMap<QString, TTally> groups;
    TTally all;
    const QStringList files = folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString file = folder.filePath(name);
        const TScreen reference = Reference(file, converter, QDir(work.path()));
        if (!reference) {
            out << name << ": no reference from " << converter << ", left out\n";
            continue;
        }
        const TScreen qtSvg = ThroughQtSvg(file);
        const TScreen librsvg = ThroughLoader(file);
        const bool qtHolds = Holds(qtSvg, reference);
        const bool rsvgHolds = Holds(librsvg, reference);
        if (qEnvironmentVariableIntValue("SVG_COMPARE_SHOW") && !(qtHolds && rsvgHolds)) {
            Show(out, "reference", reference);
            Show(out, "Qt SVG", qtSvg);
            Show(out, "librsvg", librsvg);
        }
        TTally& group = groups[name.section(QLatin1Char('-'), 0, 0)];
        for (TTally* tally : {&group, &all}) {
            ++tally->Total;
            tally->QtSvg += qtHolds;
            tally->Librsvg += rsvgHolds;
        }
        out << name << ": Qt SVG " << (qtHolds ? "held" : "differs") << ", librsvg "
            << (rsvgHolds ? "held" : "differs") << '\n';
    }
    out << "\n| group | documents | Qt SVG held | librsvg held |\n|---|---|---|---|\n";
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        out << "| " << it.key() << " | " << it->Total << " | " << it->QtSvg << " | " << it->Librsvg
            << " |\n";
    out << "| all | " << all.Total << " | " << all.QtSvg << " | " << all.Librsvg << " |\n";
    return 0;
}
