// The production records at a line's scale, printed as ratios to their bounds:
//  - `pelmora-cli records --since` over 100,000 records (bound 0.1 s);
//  - forwarding 10,000 waiting records to a PostgreSQL server this benchmark
//    starts itself, as the tests do (bound 10 s).
#include "PostgresTestServer.h"
#include "ProductionRecord.h"
#include "RecordForwarder.h"
#include "RecordStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>

namespace {

// Builds count records spacingMs apart from first, each lasting 4200 ms; ports and serials cycle
// through 16 values, one in four (n % 4 == 0) is model 807, and every 50th from n = 0 fails with
// no answer.
std::vector<TProductionRecord> Records(int count, const QDateTime& first, qint64 spacingMs) {
    std::vector<TProductionRecord> records;
    records.reserve(size_t(count));
    for (int n = 0; n < count; ++n) {
        TProductionRecord record =
            TProductionRecord::NewRecord(QStringLiteral("pelmora-cli"), QStringLiteral("1.03"));
        record.Start = first.addMSecs(n * spacingMs);
        record.End = record.Start.addMSecs(4200);
        record.DurationMs = 4200;
        record.Port = QStringLiteral("/dev/ttyUSB%1").arg(n % 16);
        record.Device = record.Port;
        record.AdapterSerial = QStringLiteral("A50285B%1").arg(n % 16);
        record.GaugeModel = n % 4 ? QStringLiteral("730") : QStringLiteral("807");
        record.GaugeFirmware = QStringLiteral("207");
        record.SetupFile = QStringLiteral("/line/welcome-730.gsu");
        // The screen hash takes one of seven values, from 1024 bytes all equal to n % 7.
        record.ScreenSha256 = Records::ScreenHash(QByteArray(1024, char(n % 7)));
        record.Result = n % 50 ? TRecordResult::Ok : TRecordResult::Failed;
        if (record.Result == TRecordResult::Ok) {
            record.FirstPage = 0;
            record.LastPage = 39;
            record.Verified = true;
            record.Message = QStringLiteral("OK, pages 0 to 39 written and verified");
        } else {
            record.FailureKind = QStringLiteral("noAnswer");
            record.Message = QStringLiteral("no answer from the gauge");
        }
        records.push_back(record);
    }
    return records;
}

// Inserts in chunks of 10,000, each starting at first + done*spacingMs so the timestamps run on:
// 100,000 records take ten Inserts.
void Fill(const QString& file, int count, const QDateTime& first, qint64 spacingMs) {
    TRecordStore store(file);
    constexpr int Chunk = 10000;
    for (int done = 0; done < count; done += Chunk) {
        std::vector<TProductionRecord> records =
            Records(std::min(Chunk, count - done), first.addMSecs(done * spacingMs), spacingMs);
        store.Insert(records);
    }
}

// Median wall time of a pelmora-cli call, in ms, and its output's lines.
double CliMs(const QStringList& arguments, qsizetype& lines) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QProcess cli;
        QElapsedTimer timer;
        timer.start();
        cli.start(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"), arguments);
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0) {
            std::fprintf(stderr, "pelmora-cli failed: %s\n",
                         cli.readAllStandardError().constData());
            // Any failure ends the benchmark with 1, printing the cli's stderr.
            std::exit(1);
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        lines = cli.readAllStandardOutput().count('\n');
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    // 100,000 records, one every 90 s: about 104 days.
    const QString file = folder.filePath(QStringLiteral("records.sqlite"));
    const QDateTime first(QDate(2026, 9, 1), QTime(6, 0), QTimeZone::utc());
    constexpr int Count = 100000;
    constexpr qint64 SpacingMs = 90000;
    Fill(file, Count, first, SpacingMs);
    // The start of the UTC day of the last record: 99,999 times 90 s is 8,999,910 s, about 104.2
    // days after 06:00 of the first, so that day holds about 400 records.
    const QDateTime lastDay =
        first.addMSecs((Count - 1) * SpacingMs).date().startOfDay(QTimeZone::utc());

    qsizetype lines = 0;
    // --version alone shows the cost of starting the process, for comparison.
    const double versionMs = CliMs({QStringLiteral("--version")}, lines);
    const double dayMs = CliMs({QStringLiteral("records"), QStringLiteral("--records"), file,
                                QStringLiteral("--since"), lastDay.date().toString(Qt::ISODate)},
                               lines);
    const qsizetype dayLines = lines;
    // Since 30 days before the last day's start, so 31 days of records, printed as CSV.
    const double monthMs = CliMs(
        {QStringLiteral("records"), QStringLiteral("--records"), file, QStringLiteral("--since"),
         lastDay.date().addDays(-30).toString(Qt::ISODate), QStringLiteral("--csv")},
        lines);
    const qsizetype monthLines = lines;
    std::printf("records --since over %d records (median of 5, whole process):\n", Count);
    std::printf("  last day (%lld rows, table):    %8.1f ms, ratio to 100 ms: %.3f\n",
                qlonglong(dayLines - 1), dayMs, dayMs / 100.0);
    std::printf("  last 31 days (%lld rows, CSV):  %8.1f ms, ratio to 100 ms: %.3f\n",
                qlonglong(monthLines - 1), monthMs, monthMs / 100.0);
    std::printf("  (pelmora-cli --version alone:   %8.1f ms)\n", versionMs);

    // A PostgreSQL server started for this run; if it cannot be created, its error is printed and
    // the benchmark ends with 1.
    TPostgresTestServer server;
    if (!server.Create()) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(server.Error()));
        return 1;
    }
    TRecordsConfig config;
    // A second store of waiting records, filled from the same first time.
    config.File = folder.filePath(QStringLiteral("waiting.sqlite"));
    config.Server = server.Url();
    constexpr int Waiting = 10000;
    Fill(config.File, Waiting, first, SpacingMs);
    QElapsedTimer timer;
    timer.start();
    // Only the forwarding call is timed, after the store is filled.
    const TForwardResult result = Records::ForwardWaiting(config);
    const double forwardMs = double(timer.nsecsElapsed()) / 1e6;
    // All 10,000 must be sent and none left waiting, else the time would cover a partial forward.
    if (result.Sent != Waiting || result.Waiting != 0) {
        std::fprintf(stderr, "forwarded %lld, %lld still waiting\n", qlonglong(result.Sent),
                     qlonglong(result.Waiting));
        return 1;
    }
    std::printf("forwarding %d waiting records to a local PostgreSQL server:\n", Waiting);
    std::printf("  %8.1f ms, ratio to 10 s: %.3f\n", forwardMs, forwardMs / 10000.0);
    return 0;
}
