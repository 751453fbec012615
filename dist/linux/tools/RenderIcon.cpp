// Renders an SVG icon to square PNGs for the hicolor icon theme, at build
// time and without a display:
//   render-icon ICON.svg OUTDIR NAME SIZE...  ->  OUTDIR/SIZExSIZE/NAME.png
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

// Writes the message to stderr with the tool's prefix and answers exit code 1, so each error path
// in main ends with a single return.
int Fail(const QString& message) {
    QTextStream(stderr) << "render-icon: " << message << "\n";
    return 1;
}

// Stops at the first pixel with nonzero alpha, so only a fully transparent image is scanned to its
// end.
bool AnyPixelShows(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5)
        return Fail(QStringLiteral("usage: render-icon ICON.svg OUTDIR NAME SIZE..."));
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid())
        return Fail(QStringLiteral("\"%1\" is no SVG picture Qt can draw").arg(arguments.at(1)));
    // Sizes start at the fifth argument; the first bad size ends the run, and PNGs written for
    // earlier sizes stay on disk.
    for (const QString& sizeText : arguments.mid(4)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size < 16 || size > 1024)
            return Fail(QStringLiteral("\"%1\" is no icon size (16 to 1024)").arg(sizeText));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // The painter is ended before the pixels are read, so that all drawing has finished.
        painter.end();
        // A picture that draws nothing would install an invisible icon.
        if (!AnyPixelShows(image))
            return Fail(
                QStringLiteral("\"%1\" draws nothing at %2 pixels").arg(arguments.at(1), sizeText));
        // For example, size 48 gives OUTDIR/48x48/NAME.png; mkpath creates missing folders and
        // also succeeds when they already exist.
        const QString folder = QDir(arguments.at(2)).filePath(QStringLiteral("%1x%1").arg(size));
        const QString file = QDir(folder).filePath(arguments.at(3) + QStringLiteral(".png"));
        if (!QDir().mkpath(folder) || !image.save(file, "PNG"))
            return Fail(QStringLiteral("Cannot write \"%1\"").arg(file));
    }
    return 0;
}
