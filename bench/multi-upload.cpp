// pelmora-cli on a production line, against emulated gauges:
// 1. eight gauges with wire timing (19200 baud, 128x64) uploaded and verified
//    in one call, next to one gauge alone in the same run: prints the ratio.
// 2. watch mode programming gauge after gauge (plug in, program, unplug):
//    prints resident memory and open descriptors after gauge 10 and the last.
// Usage: multi-upload [GAUGES_FOR_WATCH=200]
#include "SetupFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

const QString Bin = QStringLiteral(BUILD_BIN_DIR);

// A 128 by 64 setup whose pixel is set where (x*7 + y*3) % 4 == 0: (0,0) and (4,0) are set, (1,0)
// gives 7 and stays clear.
QString WriteSetup(const QTemporaryDir& dir) {
    TScreen730 screen;
    screen.SetSize(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            screen.SetPixel(x, y, (x * 7 + y * 3) % 4 == 0);
    const QString file = dir.filePath(QStringLiteral("bench.gsu"));
    SaveSetupFile(file, true, 0, screen);
    return file;
}

// Reads lines from a process until one starts with prefix; bounded.
bool WaitForLine(QProcess& process, const QString& prefix, int timeoutMs = 60000) {
    // One deadline covers the whole wait, however many non-matching lines arrive.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Lines already buffered are checked before waiting, since they raise no new readyRead.
        while (process.canReadLine())
            if (QString::fromLocal8Bit(process.readLine()).startsWith(prefix))
                return true;
        // A process that has ended can send no more lines, so the wait stops at once.
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        // At least 1 ms, so neither 0 nor a negative remaining time is passed to waitForReadyRead,
        // where -1 would mean no timeout.
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

// Starts the emulator with count gauges and waits for count lines starting with a slash, one per
// gauge, before returning; the emulator's errors go to this process's stderr.
struct TRack {
    QProcess Process;
    TRack(int count, const QStringList& options) {
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.start(Bin + QStringLiteral("/gauge-emulator"),
                      QStringList{"--count", QString::number(count)} + options);
        for (int i = 0; i < count; ++i)
            WaitForLine(Process, QStringLiteral("/"));
    }
    // Leaving the scope terminates the emulator and waits up to 10 s, so each measurement gets a
    // fresh rack.
    ~TRack() {
        Process.terminate();
        Process.waitForFinished(10000);
    }
};

// Wall time of one pelmora-cli call programming every gauge of a rack.
double UploadAllMs(const QString& setup, const QString& dir, int count) {
    // Each rack size gets its own link base path, which the cli reaches through the pattern
    // base-*.
    const QString base = QStringLiteral("%1/line%2").arg(dir).arg(count);
    TRack rack(count, {"--link", base, "--wire-time"});
    QProcess cli;
    QElapsedTimer clock;
    clock.start();
    cli.start(Bin + QStringLiteral("/pelmora-cli"),
              {"upload", setup, "--port", base + QStringLiteral("-*")});
    // A failure or a call over 120 s prints the cli's output and returns -1, which main treats as
    // fatal.
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0) {
        std::fprintf(stderr, "upload to %d gauges failed:\n%s\n", count, cli.readAll().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// Sorts a copy; for an even count it picks the upper of the two middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The resident set from the VmRSS line of /proc/pid/status in kB: "VmRSS:   1234 kB" gives 1234;
// -1 when the file cannot be read or has no such line.
qint64 ResidentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// One entry of /proc/pid/fd per open descriptor.
int OpenDescriptors(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

// Writes one command line into the emulator's control FIFO, then waits for answer on the
// emulator's output.
bool Control(TRack& rack, const QString& fifo, const QString& command, const QString& answer) {
    QFile control(fifo);
    if (!control.open(QIODevice::WriteOnly) ||
        control.write((command + QLatin1Char('\n')).toLatin1()) < 0)
        return false;
    control.close();
    return WaitForLine(rack.Process, answer);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // At least 11 gauges, so the sample after gauge 10 always comes before the last one; 200
    // without an argument.
    const int watchGauges = argc > 1 ? qMax(11, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTemporaryDir dir;
    const QString setup = WriteSetup(dir);

    // 1. Alternating runs, so that a change of machine load hits both alike.
    std::vector<double> one, eight;
    for (int round = 0; round < 3; ++round) {
        one.push_back(UploadAllMs(setup, dir.path(), 1));
        eight.push_back(UploadAllMs(setup, dir.path(), 8));
        // Any failed upload ends the benchmark with 1 before the medians are taken.
        if (one.back() < 0 || eight.back() < 0)
            return 1;
    }
    const double oneMs = Median(one), eightMs = Median(eight);
    std::printf("one gauge alone:          %8.0f ms (median of 3, wire time, 19200 baud, 128x64, "
                "verified)\n",
                oneMs);
    std::printf("eight gauges in one call: %8.0f ms (median of 3)\n", eightMs);
    std::printf("ratio eight / one:        %8.3f (bound 1.15)\n", eightMs / oneMs);

    // 2. Watch mode, one plug-in after another.
    const QString base = dir.filePath(QStringLiteral("watch"));
    const QString fifo = dir.filePath(QStringLiteral("control"));
    // A single gauge, plugged and unplugged through the FIFO, serves every watch-mode round.
    TRack rack(1, {"--link", base, "--control", fifo});
    QProcess cli;
    cli.start(
        Bin + QStringLiteral("/pelmora-cli"),
        {"upload", setup, "--watch", "--port", base + QStringLiteral("-*"), "--interval", "100"});
    if (!cli.waitForStarted(10000))
        return 1;
    // The line watch mode prints once gauge 1 of the rack is programmed, awaited once per round.
    const QString ok = base + QStringLiteral("-1: OK");
    qint64 rss10 = 0, rssLast = 0;
    int fds10 = 0, fdsLast = 0;
    QElapsedTimer clock;
    clock.start();
    for (int gauge = 1; gauge <= watchGauges; ++gauge) {
        if (!WaitForLine(cli, ok)) {
            std::fprintf(stderr, "gauge %d was not programmed\n", gauge);
            return 1;
        }
        if (gauge == 10) {
            rss10 = ResidentKb(cli.processId());
            fds10 = OpenDescriptors(cli.processId());
        }
        // The last gauge is sampled and the loop ends there, without another unplug.
        if (gauge == watchGauges) {
            rssLast = ResidentKb(cli.processId());
            fdsLast = OpenDescriptors(cli.processId());
            break;
        }
        // Unplugging and plugging the same gauge back gives watch mode its next gauge to program.
        if (!Control(rack, fifo, QStringLiteral("unplug 1"), QStringLiteral("unplugged 1")) ||
            !Control(rack, fifo, QStringLiteral("plug 1"), QStringLiteral("plugged 1")))
            return 1;
    }
    // The time per gauge includes the unplug and plug round trips through the FIFO.
    const double perGauge = double(clock.elapsed()) / watchGauges;
    ::kill(pid_t(cli.processId()), SIGINT);
    // Waits up to 30 s for watch mode to end after the SIGINT, so its exit code can be read.
    cli.waitForFinished(30000);
    std::printf("watch mode, %d gauges one after another (%.0f ms each):\n", watchGauges, perGauge);
    std::printf("  resident memory after gauge 10: %lld kB, after gauge %d: %lld kB, growth %lld "
                "kB (bound 1024)\n",
                rss10, watchGauges, rssLast, rssLast - rss10);
    std::printf("  open descriptors after gauge 10: %d, after gauge %d: %d, growth %d (bound 0)\n",
                fds10, watchGauges, fdsLast, fdsLast - fds10);
    std::printf("  watch mode exit code after Ctrl+C: %d\n", cli.exitCode());
    return 0;
}
