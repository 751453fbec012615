// Time from identification to OnPageUploadComplete against the gauge
// emulator with wire timing, next to the wire-time bound of the bytes
// exchanged. Prints one line per case; ratio = bound / measured.
#include "TQtLinkEnvironment.h"
#include "UnitScreenTransfer730.h"
#include "WelcomePayload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <cstdio>

namespace {

// Bytes on the wire after identification, both directions.
qint64 ExchangedBytes(int payloadSize, int firstPage) {
    const int endPage = firstPage + payloadSize / 264;
    qint64 bytes = 2 + QByteArray("X").size() + 1 + QByteArray::number(firstPage).size() + 1 +
                   QByteArray::number(endPage - 1).size();
    int frames = 0;
    for (int left = payloadSize; left > 0 || frames == 0; left -= 264, ++frames)
        bytes += 2 + 2 * (qMin(left, 264) + 1);
    bytes += 1;          // EOT
    bytes += frames + 2; // the gauge's ACKs: command, each frame, EOT
    return bytes;
}

double RunCase(const QString& emulator, int rate, int height, double& boundMs) {
    QProcess gauge;
    gauge.start(emulator, {"--baud", QString::number(rate), "--wire-time", "--model", height > 64 ? "807" : "730"});
    if (!gauge.waitForReadyRead(5000))
        return -1;
    const QString port = QString::fromLocal8Bit(gauge.readLine()).trimmed();

    TTessolinTransfer link(std::make_unique<TQtLinkEnvironment>());
    const int pages = WelcomePayload::PageCount(height);
    const QByteArray payload = WelcomePayload::Build(true, 128, height, QByteArray(128 * height / 8, char(0x5A)));
    QElapsedTimer clock;
    bool done = false, failed = false;
    link.OnInstrumentConnect = [&] {
        clock.start();
        link.UploadData = payload;
        link.StartPageUpload(WelcomePayload::FirstPage(link.InfoValue4(), pages));
    };
    link.OnPageUploadComplete = [&] { done = true; };
    link.OnTimeout = link.OnCommandNotAvailable = [&] { failed = true; };
    if (!link.OpenLink(port, 19200))
        return -1;
    while (!done && !failed) {
        QEventLoop loop;
        QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
    const double measuredMs = clock.nsecsElapsed() / 1e6;
    boundMs = ExchangedBytes(payload.size(), link.FirstPage()) * 10.0 * 1000.0 / rate;
    link.CloseLink();
    gauge.terminate();
    gauge.waitForFinished(3000);
    return failed ? -1 : measuredMs;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString emulator = QStringLiteral(BUILD_BIN_DIR "/gauge-emulator");
    std::printf("%-8s %-8s %12s %12s %8s\n", "baud", "screen", "bound ms", "measured ms", "ratio");
    for (int rate : {19200, 115100})
        for (int height : {64, 128}) {
            double boundMs = 0;
            const double measuredMs = RunCase(emulator, rate, height, boundMs);
            std::printf("%-8d 128x%-4d %12.1f %12.1f %8.3f\n", rate, height, boundMs, measuredMs,
                        measuredMs > 0 ? boundMs / measuredMs : 0.0);
            std::fflush(stdout);
        }
    return 0;
}
