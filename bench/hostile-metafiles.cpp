// Converts generated hostile metafiles with pelmora-cli, one process each,
// and prints each file's wall time and peak memory against the targets of
// 5 s and 600 MB (run in a Release build). Refusals count as answers: what
// matters is that every file is converted or refused within the bounds.
#include "HostileMetafiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace HostileMetafiles;

namespace {

constexpr double TargetSeconds = 5.0;
constexpr double TargetMegabytes = 600.0;

struct TCase {
    const char* Name;
    QByteArray (*Make)();
    const char* Extension;
};

QByteArray Polylines(int records, int points) {
    QByteArray all;
    for (int r = 0; r < records; ++r) {
        QByteArray body;
        for (qint32 v : {0, 0, 99, 49})
            Put32(body, quint32(v));
        Put32(body, quint32(points));
        for (int i = 0; i < points; ++i) {
            Put16(body, quint16(i % 100));
            Put16(body, quint16((i * 7) % 50));
        }
        all += EmfRecord(87, body); // POLYLINE16
    }
    return Emf(all);
}

const TCase Cases[] = {
    {"40 run-length bitmaps of 8000x8000", [] { return RleBitmaps(40, 8000, 8000); }, "emf"},
    {"15 run-length bitmaps of 2048x2048 (under budget)", [] { return RleBitmaps(15, 2048, 2048); }, "emf"},
    {"365535 brushes for 65535 slots", [] { return Brushes(365535); }, "wmf"},
    {"30 embedded PNGs of 5700x5700", [] { return Pngs(30, 5700, 5700); }, "emf"},
    {"one text of 10 million characters", [] { return Text(1, 10 * 1000 * 1000); }, "emf"},
    {"125 texts of 1000 characters (under budget)", [] { return Text(125, 1000); }, "emf"},
    {"125 texts of 1000 characters on one spot (under budget)", [] { return Text(125, 1000, true); }, "emf"},
    {"3 AlphaBlends of 8000x8000", [] { return AlphaBlends(3, 8000, 8000); }, "emf"},
    {"1 AlphaBlend of 8000x8000 (under budget)", [] { return AlphaBlends(1, 8000, 8000); }, "emf"},
    {"a region of 2000 rectangles selected 20000 times", [] { return RegionReselected(2000, 20000); }, "wmf"},
    {"60 polylines of 65000 points", [] { return Polylines(60, 65000); }, "emf"},
    {"24 polylines of 65000 points across the frame (under budget)", [] { return Polylines(24, 65000); }, "emf"},
    {"a 4096-rectangle clip, then 30000 rectangles", [] { return ClippedDraws(30000); }, "emf"},
    {"a 4096-rectangle clip, then 30000 set-pixels", [] { return ClippedDraws(30000, true); }, "emf"},
    {"20000 gradient-fill triangles", [] { return GradientFills(20000); }, "emf"},
    {"100000 gradient-fill triangles", [] { return GradientFills(100000); }, "emf"},
    {"1 million gradient rectangles", [] { return GradientFills(1, 1000 * 1000); }, "emf"},
    {"1 million empty texts (WMF)", [] { return EmptyWmfTexts(1000 * 1000); }, "wmf"},
    {"1 million empty texts (EMF)", [] { return Text(1000 * 1000, 0); }, "emf"},
};

struct TRun {
    double Seconds = 0;
    double Megabytes = 0;
    int ExitCode = -1;
};

TRun Convert(const QString& cli, const QString& picture, const QString& output) {
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        const QByteArray program = QFile::encodeName(cli);
        const QByteArray input = QFile::encodeName(picture);
        const QByteArray target = QFile::encodeName(output);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        execl(program.constData(), program.constData(), "convert", input.constData(), "-o", target.constData(),
              "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    TRun run;
    int status = 0;
    struct rusage usage {};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
        run.Seconds = clock.nsecsElapsed() / 1e9;
        run.Megabytes = usage.ru_maxrss / 1024.0;
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString cli = QStringLiteral(BUILD_BIN_DIR "/pelmora-cli");
    QTemporaryDir folder;
    double slowest = 0;
    double largest = 0;
    QString slowestName;
    int index = 0;
    for (const TCase& c : Cases) {
        const QByteArray bytes = c.Make();
        const QString path = folder.filePath(QStringLiteral("case%1.%2").arg(++index).arg(QLatin1String(c.Extension)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        const TRun run = Convert(cli, path, folder.filePath(QStringLiteral("out.gsu")));
        out << QStringLiteral("%1 (%2 KB): %3 s (%4 of the target), %5 MB (%6 of the target), %7\n")
                   .arg(QLatin1String(c.Name))
                   .arg(bytes.size() / 1024)
                   .arg(run.Seconds, 0, 'f', 2)
                   .arg(run.Seconds / TargetSeconds, 0, 'f', 2)
                   .arg(run.Megabytes, 0, 'f', 0)
                   .arg(run.Megabytes / TargetMegabytes, 0, 'f', 2)
                   .arg(run.ExitCode == 0 ? QStringLiteral("converted")
                                          : run.ExitCode == 1 ? QStringLiteral("refused") : QStringLiteral("CRASHED"));
        out.flush();
        if (run.Seconds > slowest) {
            slowest = run.Seconds;
            slowestName = QLatin1String(c.Name);
        }
        largest = qMax(largest, run.Megabytes);
    }
    out << QStringLiteral("slowest: %1, %2 s (%3 of 5 s); largest peak: %4 MB (%5 of 600 MB)\n")
               .arg(slowestName)
               .arg(slowest, 0, 'f', 2)
               .arg(slowest / TargetSeconds, 0, 'f', 2)
               .arg(largest, 0, 'f', 0)
               .arg(largest / TargetMegabytes, 0, 'f', 2);
    return 0;
}
