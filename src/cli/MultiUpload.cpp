/*
 * Handles uploads beyond the single plain port. The options are added to the parser, and Wanted
 * tells whether one of them, or the --port values, asks for a multi-port run. RunMultiUpload
 * checks the interval and the port requirement, loads the setup file once and applies recording to
 * it. It then picks the report mode and hands a TWatchEngine either to Watch, which keeps polling
 * by pattern, or to RunOnce, which uses a port list expanded now. Both run the engine with
 * RunUntilDone and then print the report's summary.
 */
#include "MultiUpload.h"

#include "CliCommand.h"
#include "CliRecords.h"
#include "ComPortList.h"
#include "PortScan.h"
#include "SetupFile.h"
#include "UploadReport.h"
#include "WatchEngine.h"

#include <QCoreApplication>
#include <unistd.h>

namespace {
// Used for --watch polling when --interval is absent; the --interval help text repeats 1000, so
// the two go together.
constexpr int DefaultIntervalMs = 1000;

// Gives tr() the MultiUpload translation context for this file's strings.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(MultiUpload)
};

int RunOnce(TWatchEngine& engine, TUploadReport& report, const QStringList& ports, bool skipBusy,
            const QStringList& unmatched) {
    // When nothing can be started, the summary is still printed and the error names the patterns
    // that matched nothing, if any; the exit code is 1.
    if (!engine.StartOnce(ports, skipBusy)) {
        report.Summary(true);
        if (!unmatched.isEmpty())
            Cli::Err() << "pelmora-cli: "
                       << Text::tr("no port matches %1 (see 'pelmora-cli ports')")
                              .arg(unmatched.join(QStringLiteral(", ")))
                       << "\n";
        else
            Cli::Err() << "pelmora-cli: "
                       << Text::tr("no free serial port to upload to (see 'pelmora-cli ports')")
                       << "\n";
        Cli::Err().flush();
        return 1;
    }
    engine.RunUntilDone();
    report.Summary(true);
    // A stop signal wins over the results: SIGINT (2) gives 130.
    if (engine.StopSignal())
        return 128 + engine.StopSignal();
    // Success needs at least one gauge programmed and none failed, so an empty run returns 1.
    return report.Failed() == 0 && report.Succeeded() > 0 ? 0 : 1;
}

int Watch(TWatchEngine& engine, TUploadReport& report, const QStringList& patterns,
          int intervalMs) {
    engine.StartWatching(patterns, intervalMs);
    engine.RunUntilDone();
    report.Summary(false);
    // Watching, only failures count, so a session where no gauge was ever plugged in returns 0.
    return report.Failed() == 0 ? 0 : 1;
}
} // namespace

TMultiUploadOptions::TMultiUploadOptions(QCommandLineParser& parser)
    : All(QStringLiteral("all"),
          Text::tr("Every serial port that is free now (with --port PATTERN: the ports "
                   "matching it); ports held by another program are skipped.")),
      Watch(QStringLiteral("watch"),
            Text::tr("Keep running and program every gauge once per plug-in, on the "
                     "system's ports or those matching --port PATTERN; Ctrl+C ends.")),
      Json(QStringLiteral("json"),
           Text::tr("One JSON object per result on stdout (the summary goes to stderr).")),
      Interval(QStringLiteral("interval"), Text::tr("How often --watch looks at the ports (1000)."),
               QStringLiteral("MS")),
      Force(QStringLiteral("force"),
            Text::tr("With --watch: write every gauge at its plug-in, also one that "
                     "already holds the screen.")) {
    parser.addOption(All);
    parser.addOption(Watch);
    parser.addOption(Json);
    parser.addOption(Interval);
    parser.addOption(Force);
}

bool TMultiUploadOptions::Wanted(const QCommandLineParser& parser,
                                 const QCommandLineOption& port) const {
    const QStringList ports = parser.values(port);
    // Two --port values, or any of --all, --watch or --json, give true; one --port that is not a
    // pattern gives false.
    return parser.isSet(All) || parser.isSet(Watch) || parser.isSet(Json) || ports.size() > 1 ||
           (ports.size() == 1 && PortScan::IsPattern(ports.first()));
}

int RunMultiUpload(const QCommandLineParser& parser, const TMultiUploadOptions& options,
                   const QCommandLineOption& port, const QString& setupFile,
                   TUploadSession::TVerify verify, const TCliRecording& recording) {
    int intervalMs = DefaultIntervalMs;
    if (parser.isSet(options.Interval)) {
        bool ok = false;
        intervalMs = parser.value(options.Interval).toInt(&ok);
        // Below 10 ms or not a whole number is refused: "5" and "fast" both fail.
        if (!ok || intervalMs < 10)
            throw TUsageError(
                Text::tr("--interval needs a number of milliseconds of at least 10, not \"%1\"")
                    .arg(parser.value(options.Interval)));
    }
    const QStringList given = parser.values(port);
    const bool watch = parser.isSet(options.Watch);
    if (given.isEmpty() && !watch && !parser.isSet(options.All))
        throw TUsageError(
            Text::tr("--port is required, or --all or --watch (see 'pelmora-cli ports')"));
    TUploadSetup setup;
    LoadSetupFile(setupFile, setup.WelcomeEnabled, setup.GaugeType, setup.Screen730);
    recording.Apply(setup, setupFile);

    // --json wins; otherwise a terminal on stdout gets live output and a pipe or file gets plain
    // lines.
    const TUploadReport::TMode mode = parser.isSet(options.Json) ? TUploadReport::TMode::Json
                                      : ::isatty(STDOUT_FILENO)  ? TUploadReport::TMode::Live
                                                                 : TUploadReport::TMode::Lines;
    TUploadReport report(mode);
    TWatchEngine upload(setup, report, verify, parser.isSet(options.Force));
    // Watching gets the --port values as patterns, unexpanded, and re-checks them every interval.
    if (watch)
        return Watch(upload, report, given, intervalMs);
    // Patterns stand for what they match now; one that matches nothing is named.
    QStringList unmatched;
    const auto expand = [&unmatched](const QString& pattern) {
        const QStringList matched = PortScan::Expand({pattern});
        if (matched.isEmpty())
            unmatched << pattern;
        return matched;
    };
    QStringList ports;
    // --all alone takes every system port; with --all and --port, every value is expanded, even
    // one that is not a pattern.
    if (parser.isSet(options.All) && given.isEmpty())
        ports = PortScan::SystemPorts();
    for (const QString& name : given)
        ports << (parser.isSet(options.All) || PortScan::IsPattern(name)
                      ? expand(name)
                      : QStringList{ComPortName(name.trimmed())});
    // skipBusy is --all itself, so only --all skips ports held by another program.
    return RunOnce(upload, report, ports, parser.isSet(options.All), unmatched);
}
