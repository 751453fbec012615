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
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Bytes on the wire after identification, both directions.
qint64 ExchangedBytes(int payloadSize, int firstPage) {
    constexpr int PageSize = TTessolinTransfer::PageSize;
    // endPage is one past the last page written; the integer division drops a partial last page
    // here, while the frame loop below still counts it.
    const int endPage = firstPage + payloadSize / PageSize;
    // The upload command: 2 bytes of framing, the letter X, and the first and last page numbers as
    // decimal text, each preceded by one separator byte.
    qint64 bytes = 2 + QByteArray("X").size() + 1 + QByteArray::number(firstPage).size() + 1 +
                   QByteArray::number(endPage - 1).size();
    int frames = 0;
    // One frame per PageSize bytes of payload, rounded up, and one even for an empty payload; a
    // frame costs 2 bytes plus twice its data length plus one.
    for (int left = payloadSize; left > 0 || frames == 0; left -= PageSize, ++frames)
        bytes += 2 + 2 * (qMin(left, PageSize) + 1);
    bytes += 1;          // EOT
    bytes += frames + 2; // the gauge's ACKs: command, each frame, EOT
    return bytes;
}

// Runs one upload and returns its time in ms from identification to completion, or -1 on a
// failure, a missing port or the 60 s cap; boundMs receives the wire-time bound.
double RunCase(const QString& emulator, const QString& logDir, int rate, int height,
               double& boundMs) {
    QProcess gauge;
    QStringList options{"--baud", QString::number(rate), "--wire-time", "--model",
                        height > 64 ? "807" : "730"};
    if (!logDir.isEmpty())
        options << "--log"
                << QStringLiteral("%1/gauge-%2-%3.log").arg(logDir).arg(rate).arg(height);
    gauge.start(emulator, options);
    // The emulator's first output line names the port to open; no line within 5 s ends the case
    // with -1.
    if (!gauge.waitForReadyRead(5000))
        return -1;
    const QString port = QString::fromLocal8Bit(gauge.readLine()).trimmed();

    TTessolinTransfer link(std::make_unique<TQtLinkEnvironment>());
    const int pages = WelcomePayload::PageCount(height);
    const QByteArray payload =
        WelcomePayload::Build(true, 128, height, QByteArray(128 * height / 8, char(0x5A)));
    QElapsedTimer clock;
    bool done = false, failed = false;
    // The clock starts at identification, so opening the link and identifying stay out of the
    // measured time.
    link.OnInstrumentConnect = [&] {
        clock.start();
        link.StartPageUpload(WelcomePayload::FirstPage(link.InfoValue4(), pages), payload);
    };
    link.OnPageUploadComplete = [&] { done = true; };
    link.OnCommandNotAvailable = [&] { failed = true; };
    link.OnFailure = [&](TLinkFailure, const QString&) { failed = true; };
    if (!link.OpenLink(port, 19200))
        return -1;
    QElapsedTimer cap;
    cap.start();
    // Nested event loops of 1 ms slices let the link's events run while done and failed are
    // checked between slices.
    while (!done && !failed && cap.elapsed() < 60000) {
        QEventLoop loop;
        QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
    const double measuredMs = clock.nsecsElapsed() / 1e6;
    // Ten bit times per byte on the wire; for example 1920 bytes at 19200 baud give a bound of
    // 1000 ms.
    boundMs = ExchangedBytes(payload.size(), link.FirstPage()) * 10.0 * 1000.0 / rate;
    link.CloseLink();
    gauge.terminate();
    gauge.waitForFinished(3000);
    return failed || !done ? -1 : measuredMs;
}

// The value of the option name, or fallback.
QString OptionValue(const QStringList& arguments, const QString& name, const QString& fallback) {
    const int at = arguments.indexOf(name);
    // at > 0 skips argument 0, the program itself; a name given as the last argument, with no
    // value after it, falls back.
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString emulator = QStringLiteral(BUILD_BIN_DIR "/gauge-emulator");
    // --log DIR keeps the emulator's exchange logs for a closer look; --runs N
    // repeats each case (a shared machine's scheduling delays show as spread).
    const QString logDir = OptionValue(app.arguments(), QStringLiteral("--log"), QString());
    // At least one run; a value that is not a number reads as 0 and becomes 1.
    const int runs = qMax(
        1, OptionValue(app.arguments(), QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    std::printf("%-8s %-8s %10s %10s %10s %11s %12s\n", "baud", "screen", "bound ms", "best ms",
                "median ms", "ratio best", "ratio median");
    for (int rate : {19200, 115100})
        for (int height : {64, 128}) {
            double boundMs = 0;
            std::vector<double> measured;
            for (int run = 0; run < runs; ++run) {
                const double ms = RunCase(emulator, logDir, rate, height, boundMs);
                // A single failed run ends the whole benchmark with 1, so no partial table is
                // printed.
                if (ms <= 0) {
                    std::printf("%-8d 128x%-4d the upload failed\n", rate, height);
                    return 1;
                }
                measured.push_back(ms);
            }
            std::sort(measured.begin(), measured.end());
            // For an even number of runs the median taken is the upper of the two middle values.
            const double best = measured.front(), median = measured[measured.size() / 2];
            std::printf("%-8d 128x%-4d %10.1f %10.1f %10.1f %11.3f %12.3f\n", rate, height, boundMs,
                        best, median, boundMs / best, boundMs / median);
            std::fflush(stdout);
        }
    return 0;
}
