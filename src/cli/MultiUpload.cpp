#include "MultiUpload.h"

#include "CliCommand.h"
#include "PortScan.h"
#include "SetupFile.h"
#include "StopSignals.h"
#include "ComPortList.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <unistd.h>

namespace {
constexpr int DefaultIntervalMs = 1000;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(MultiUpload)
};

// Watching, a port where no gauge answered, or whose adapter vanished before
// one did, is waiting for its gauge: no failure.
bool NoGaugeYet(const TUploadJob& job) {
    if (job.OpenFailed()) // gone between the look and the open: unplugged
        return !QFileInfo::exists(job.SystemName);
    if (job.Session().Identified())
        return false;
    const TUploadSession::TFailure failure = job.Session().Failure();
    return failure == TUploadSession::TFailure::NoAnswer || failure == TUploadSession::TFailure::LinkLost;
}
// A look at a programmed gauge that ended, before anything was written,
// because the gauge or its port went away.
bool LookLostTheGauge(const TUploadJob& job) {
    if (job.OpenFailed())
        return true;
    const TUploadSession& session = job.Session();
    const TUploadSession::TFailure failure = session.Failure();
    return !session.WriteStarted() &&
           (failure == TUploadSession::TFailure::NoAnswer || failure == TUploadSession::TFailure::LinkLost ||
            failure == TUploadSession::TFailure::GaveUp);
}

// Watching and stopped by a signal while it only looked (at a programmed
// gauge, or for one that never answered): nothing to report.
bool StoppedUnseen(const TUploadJob& job, bool relook) {
    if (job.OpenFailed() || job.Session().Failure() != TUploadSession::TFailure::Interrupted ||
        job.Session().PagesWritten() > 0)
        return false;
    return relook || !job.Session().Identified();
}
} // namespace

TMultiUploadOptions::TMultiUploadOptions(QCommandLineParser& parser)
    : All(QStringLiteral("all"), Text::tr("Every serial port that is free now (with --port PATTERN: the ports "
                                          "matching it); ports held by another program are skipped.")),
      Watch(QStringLiteral("watch"), Text::tr("Keep running and program every gauge once per plug-in, on the "
                                              "system's ports or those matching --port PATTERN; Ctrl+C ends.")),
      Json(QStringLiteral("json"), Text::tr("One JSON object per result on stdout (the summary goes to stderr).")),
      Interval(QStringLiteral("interval"), Text::tr("How often --watch looks at the ports (1000)."),
               QStringLiteral("MS")),
      Force(QStringLiteral("force"), Text::tr("With --watch: write every gauge at its plug-in, also one that "
                                              "already holds the screen.")) {
    parser.addOption(All);
    parser.addOption(Watch);
    parser.addOption(Json);
    parser.addOption(Interval);
    parser.addOption(Force);
}

bool TMultiUploadOptions::Wanted(const QCommandLineParser& parser, const QCommandLineOption& port) const {
    const QStringList ports = parser.values(port);
    return parser.isSet(All) || parser.isSet(Watch) || parser.isSet(Json) || ports.size() > 1 ||
           (ports.size() == 1 && PortScan::IsPattern(ports.first()));
}

TMultiUpload::TMultiUpload(const TUploadSetup& setup, TUploadReport& report, TUploadSession::TVerify verify,
                           bool force)
    : FSetup(setup), FVerify(verify), FForce(force), FReport(report), FLoop(std::make_unique<QEventLoop>()), FScanTimer(std::make_unique<QTimer>()) {}

TMultiUpload::~TMultiUpload() = default;

void TMultiUpload::StartJob(const QString& port, TPortState& state, bool relook) {
    state.Job = std::make_unique<TUploadJob>(port, state.Device, FSetup);
    state.IdentityShown = false;
    state.Relook = relook;
    TUploadJob* job = state.Job.get();
    job->Verify = FVerify;
    // Watching, what the gauge holds decides; a look at a programmed gauge
    // always reads first, also with --force.
    job->CheckFirst = FWatching && (relook || !FForce);
    job->OnChanged = [this, port, job, relook] {
        const TUploadSession::TState phase = job->Session().State();
        // A look that finds the same screen is no event.
        if (relook && phase != TUploadSession::TState::Uploading && phase != TUploadSession::TState::Verifying)
            return;
        TPortState& s = FPorts[port];
        if (job->Session().Identified() && !s.IdentityShown) {
            s.IdentityShown = true;
            FReport.Identified(*job);
        } else {
            FReport.Changed(*job);
        }
    };
    job->OnFinished = [this, port] { JobFinished(port); };
    job->Start();
}

void TMultiUpload::JobFinished(const QString& port) {
    TPortState& state = FPorts[port];
    TUploadJob& job = *state.Job;
    const bool unchanged = job.Succeeded() && job.Session().Result() == TUploadSession::TResult::Unchanged;
    if (FWatching && !FStopSignal && NoGaugeYet(job)) {
        if (state.Relook) {
            // Nothing answers: that gauge is gone, the next one to answer is a new plug-in.
            state.Programmed = false;
            FReport.Note(port, Text::tr("the gauge stopped answering; waiting for the next"));
        } else if (!state.WaitingShown) {
            FReport.Note(port, Text::tr("no gauge answers; waiting for one"));
        }
        state.WaitingShown = true;
    } else if (state.Relook && unchanged) {
        state.LastLookMs = FClock.elapsed(); // the same screen still there
    } else if (state.Relook && LookLostTheGauge(job)) {
        // Nothing written: the gauge went away while it was looked at. The
        // next one to answer is a new plug-in (an unplug is said by the scan).
        state.Programmed = false;
        state.WaitingShown = true;
        if (!job.OpenFailed() && job.Session().Failure() == TUploadSession::TFailure::NoAnswer)
            FReport.Note(port, Text::tr("the gauge stopped answering; waiting for the next"));
    } else if (FWatching && FStopSignal && StoppedUnseen(job, state.Relook)) {
        // Ended while only looking: no gauge's result.
    } else {
        FReport.Finished(job);
        state.Programmed = true;
        state.LastLookMs = FClock.elapsed();
        state.WaitingShown = false;
    }
    if (FEnded.empty())
        QTimer::singleShot(0, FLoop.get(), [this] { FEnded.clear(); });
    FEnded.push_back(std::move(state.Job));
    if (FWatching && !state.Present && !FStopSignal)
        FPorts.erase(port);
    if (AllReleased() && (!FWatching || FStopSignal))
        FLoop->quit();
}

QString TMultiUpload::SameDeviceAs(const QString& port, const TPortState& state) const {
    for (const auto& [other, otherState] : FPorts)
        if (other != port && otherState.Device == state.Device && (otherState.Job || otherState.Programmed))
            return other;
    return QString();
}

bool TMultiUpload::AllReleased() const {
    for (const auto& [port, state] : FPorts)
        if (state.Job)
            return false;
    return true;
}

void TMultiUpload::Stop(int signal) {
    if (FStopSignal)
        return;
    FStopSignal = signal;
    FScanTimer->stop();
    for (auto& [port, state] : FPorts)
        if (state.Job)
            state.Job->Stop();
    QTimer::singleShot(StopBoundMs, FLoop.get(), [this] { FLoop->quit(); });
    if (AllReleased())
        FLoop->quit();
}

void TMultiUpload::RunLoopUntilDone() {
    const TStopSignals stopSignals([this](int signal) { Stop(signal); });
    FLoop->exec();
}

int TMultiUpload::RunOnce(const QStringList& ports, bool skipBusy, const QStringList& unmatched) {
    QStringList devices;
    for (const QString& port : ports) {
        const QString device = PortScan::Device(port);
        if (devices.contains(device))
            continue; // the same gauge named twice
        if (skipBusy) {
            const QString busy = PortScan::WhyNotFree(device);
            if (!busy.isEmpty()) {
                FReport.Skipped(port, busy);
                continue;
            }
        }
        devices << device;
        FPorts[port].Device = device;
    }
    if (FPorts.empty()) {
        FReport.Summary(true);
        if (!unmatched.isEmpty())
            Cli::Err() << "pelmora-cli: "
                       << Text::tr("no port matches %1 (see 'pelmora-cli ports')").arg(unmatched.join(QStringLiteral(", ")))
                       << "\n";
        else
            Cli::Err() << "pelmora-cli: " << Text::tr("no free serial port to upload to (see 'pelmora-cli ports')")
                       << "\n";
        Cli::Err().flush();
        return 1;
    }
    for (auto& [port, state] : FPorts)
        StartJob(port, state);
    RunLoopUntilDone();
    FReport.Summary(true);
    if (FStopSignal)
        return 128 + FStopSignal;
    return FReport.Failed() == 0 && FReport.Succeeded() > 0 ? 0 : 1;
}

void TMultiUpload::Scan() {
    const QStringList now = FPatterns.isEmpty() ? PortScan::SystemPorts() : PortScan::Expand(FPatterns);
    for (const QString& port : now) {
        const QString identity = PortScan::Identity(port);
        auto found = FPorts.find(port);
        if (found == FPorts.end()) {
            found = FPorts.emplace(port, TPortState()).first;
            FReport.Note(port, Text::tr("plugged in"));
        } else if (found->second.Job) {
            if (!found->second.Present || found->second.Identity != identity)
                continue; // back already, or another device, while the old job ends: taken at the next look
        } else if (!found->second.Present || found->second.Identity != identity) {
            // Back after an unplug, or a new device behind the same name.
            if (found->second.Present)
                FReport.Note(port, Text::tr("unplugged"));
            FReport.Note(port, Text::tr("plugged in"));
            found->second = TPortState();
        }
        found->second.Device = PortScan::Device(port);
        found->second.Identity = identity;
        TPortState& state = found->second;
        if (state.Job)
            continue;
        const bool relook = state.Programmed;
        if (relook && FClock.elapsed() - state.LastLookMs < qint64(ProbeEveryLooks) * FScanTimer->interval())
            continue;
        // Two names of one device (by-id and by-path links): one gauge, served once.
        const QString same = SameDeviceAs(port, state);
        if (!same.isEmpty()) {
            if (!state.SameShown)
                FReport.Note(port, Text::tr("the same device as %1").arg(same));
            state.SameShown = true;
            continue;
        }
        // Another program's port is no failure of ours: said once, tried again at the next look.
        const QString busy = PortScan::WhyNotFree(state.Device);
        if (!busy.isEmpty()) {
            if (!state.BusyShown)
                FReport.Note(port, Text::tr("%1; waiting for it to be free").arg(busy));
            state.BusyShown = true;
            continue;
        }
        state.BusyShown = false;
        StartJob(port, state, relook);
    }
    for (auto it = FPorts.begin(); it != FPorts.end();) {
        if (now.contains(it->first) || !it->second.Present) {
            ++it;
            continue;
        }
        FReport.Note(it->first, Text::tr("unplugged"));
        if (it->second.Job) { // its link notices by itself; forgotten when it ends
            it->second.Present = false;
            ++it;
        } else {
            it = FPorts.erase(it);
        }
    }
}

int TMultiUpload::Watch(const QStringList& patterns, int intervalMs) {
    FWatching = true;
    FPatterns = patterns;
    FClock.start();
    FScanTimer->setInterval(intervalMs);
    QObject::connect(FScanTimer.get(), &QTimer::timeout, [this] { Scan(); });
    QTimer::singleShot(0, FLoop.get(), [this] { Scan(); });
    FScanTimer->start();
    RunLoopUntilDone();
    FReport.Summary(false);
    return FReport.Failed() == 0 ? 0 : 1;
}

int RunMultiUpload(const QCommandLineParser& parser, const TMultiUploadOptions& options,
                   const QCommandLineOption& port, const QString& setupFile, TUploadSession::TVerify verify) {
    int intervalMs = DefaultIntervalMs;
    if (parser.isSet(options.Interval)) {
        bool ok = false;
        intervalMs = parser.value(options.Interval).toInt(&ok);
        if (!ok || intervalMs < 10)
            throw TUsageError(Text::tr("--interval needs a number of milliseconds of at least 10, not \"%1\"")
                                  .arg(parser.value(options.Interval)));
    }
    const QStringList given = parser.values(port);
    const bool watch = parser.isSet(options.Watch);
    if (given.isEmpty() && !watch && !parser.isSet(options.All))
        throw TUsageError(Text::tr("--port is required, or --all or --watch (see 'pelmora-cli ports')"));
    TUploadSetup setup;
    LoadSetupFile(setupFile, setup.WelcomeEnabled, setup.GaugeType, setup.Screen730);

    const TUploadReport::TMode mode = parser.isSet(options.Json) ? TUploadReport::TMode::Json
                                      : ::isatty(STDOUT_FILENO)  ? TUploadReport::TMode::Live
                                                                 : TUploadReport::TMode::Lines;
    TUploadReport report(mode);
    TMultiUpload upload(setup, report, verify, parser.isSet(options.Force));
    if (watch)
        return upload.Watch(given, intervalMs);
    // Patterns stand for what they match now; one that matches nothing is named.
    QStringList unmatched;
    const auto expand = [&unmatched](const QString& pattern) {
        const QStringList matched = PortScan::Expand({pattern});
        if (matched.isEmpty())
            unmatched << pattern;
        return matched;
    };
    QStringList ports;
    if (parser.isSet(options.All) && given.isEmpty())
        ports = PortScan::SystemPorts();
    for (const QString& name : given)
        ports << (parser.isSet(options.All) || PortScan::IsPattern(name) ? expand(name)
                                                                         : QStringList{ComPortName(name.trimmed())});
    return upload.RunOnce(ports, parser.isSet(options.All), unmatched);
}
