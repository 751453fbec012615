#pragma once

// The measuring loop the hostile-input benchmarks share: each generated file
// is converted by pelmora-cli in its own process, and its wall time and peak
// memory are printed against the targets of 5 s and 600 MB. Refusals count
// as answers: every file must be converted or refused within the bounds.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace HostileHarness {

constexpr double TargetSeconds = 5.0;
constexpr double TargetMegabytes = 600.0;

struct TCase {
    const char* Name;
    QByteArray (*Make)();
    const char* Extension;
};

struct TRun {
    double Seconds = 0;
    double Megabytes = 0;
    int ExitCode = -1;
};

inline TRun Convert(const QString& cli, const QString& picture, const QString& output) {
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        const QByteArray program = QFile::encodeName(cli);
        const QByteArray input = QFile::encodeName(picture);
        const QByteArray target = QFile::encodeName(output);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        execl(program.constData(), program.constData(), "convert", input.constData(), "-o",
              target.constData(), "--quiet", static_cast<char*>(nullptr));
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

// Runs every case through cli and prints one line each, then the slowest
// and the largest; 1 when a case cannot be written out.
inline int RunCases(const QString& cli, const std::vector<TCase>& cases) {
    QTextStream out(stdout);
    QTemporaryDir folder;
    double slowest = 0;
    double largest = 0;
    QString slowestName;
    int index = 0;
    for (const TCase& c : cases) {
        const QByteArray bytes = c.Make();
        const QString path = folder.filePath(
            QStringLiteral("case%1.%2").arg(++index).arg(QLatin1String(c.Extension)));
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
                   .arg(run.ExitCode == 0   ? QStringLiteral("converted")
                        : run.ExitCode == 1 ? QStringLiteral("refused")
                                            : QStringLiteral("CRASHED"));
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

} // namespace HostileHarness
