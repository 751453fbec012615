#include "WatchEngine.h"

#include "PortScan.h"
#include "StopSignals.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

// Watching, a port where no gauge answered, or whose adapter vanished before
// one did, is waiting for its gauge: no failure.
bool NoGaugeYet(const TUploadJob& job) {
    if (job.OpenFailed()) // gone between the look and the open: unplugged
        return !QFileInfo::exists(job.SystemName);
    if (job.Session().Identified())
        return false;
    const TUploadSession::TFailure failure = job.Session().Failure();
    return failure == TUploadSession::TFailure::NoAnswer ||
           failure == TUploadSession::TFailure::LinkLost;
}
// A look at a programmed gauge that ended, before anything was written,
// because the gauge or its port went away.
bool LookLostTheGauge(const TUploadJob& job) {
    if (job.OpenFailed())
        return true;
    const TUploadSession& session = job.Session();
    const TUploadSession::TFailure failure = session.Failure();
    return !session.WriteStarted() && (failure == TUploadSession::TFailure::NoAnswer ||
                                       failure == TUploadSession::TFailure::LinkLost ||
                                       failure == TUploadSession::TFailure::GaveUp);
}

// Watching and stopped while it only looked (at a programmed
// gauge, or for one that never answered): nothing to report.
bool StoppedUnseen(const TUploadJob& job, bool relook) {
    if (job.OpenFailed() || job.Session().Failure() != TUploadSession::TFailure::Interrupted ||
        job.Session().PagesWritten() > 0)
        return false;
    return relook || !job.Session().Identified();
}
} // namespace

TJobStatus JobStatus(const TUploadJob& job) {
    TJobStatus status;
    status.Port = job.Port;
    status.SystemName = job.SystemName;
    if (!job.OpenFailed()) {
        const TUploadSession& session = job.Session();
        status.Identified = session.Identified();
        status.Model = session.Model();
        status.Firmware = session.Firmware();
        status.State = session.State();
    }
    status.ProgressWritten = job.ProgressWritten;
    status.ProgressTotal = job.ProgressTotal;
    return status;
}

TJobResult JobResult(const TUploadJob& job) {
    if (!job.OpenFailed())
        return Production::SessionResult(job.Session(), job.Port, job.SystemName, job.StartTime,
                                         job.EndTime);
    TJobResult result;
    result.Port = job.Port;
    result.SystemName = job.SystemName;
    result.StartTime = job.StartTime;
    result.EndTime = job.EndTime;
    result.Message = job.Message();
    result.PortOpenFailed = true;
    result.PortState = job.OpenState();
    result.Kind = TResultKind::Failed;
    return result;
}

TWatchEngine::TWatchEngine(const TUploadSetup& setup, TProductionListener& listener,
                           TUploadSession::TVerify verify, bool force)
    : FRecorder(listener, setup), FSetup(setup), FVerify(verify), FForce(force),
      FListener(FRecorder), FContext(std::make_unique<QObject>()),
      FScanTimer(std::make_unique<QTimer>()) {}

TWatchEngine::~TWatchEngine() {
    FContext.reset(); // no queued call may reach a half-destroyed engine
    FScanTimer.reset();
}

void TWatchEngine::StartJob(const QString& port, TWatchedPort& state, bool relook) {
    state.Job = std::make_unique<TUploadJob>(port, state.Device, FSetup);
    state.IdentityShown = false;
    state.Relook = relook;
    TUploadJob* job = state.Job.get();
    job->Verify = FVerify;
    // A settled gauge is only asked who it is: reading or writing it again
    // would wear its flash and report it again.
    job->IdentifyOnly = relook && state.Settled;
    // Watching, what the gauge holds decides; a look at a programmed gauge
    // always reads first, also with --force.
    job->CheckFirst = FWatching && !job->IdentifyOnly && (relook || !FForce);
    job->OnChanged = [this, port, job, relook] {
        const TUploadSession::TState phase = job->Session().State();
        // A look that finds the same screen is no event.
        if (relook && phase != TUploadSession::TState::Uploading &&
            phase != TUploadSession::TState::Verifying)
            return;
        TWatchedPort& s = FPorts[port];
        if (job->Session().Identified() && !s.IdentityShown) {
            s.IdentityShown = true;
            qCDebug(lcProduction) << port << "gauge" << job->Session().Model() << "firmware"
                                  << job->Session().Firmware();
            FListener.Identified(JobStatus(*job));
        } else {
            FListener.ProgressChanged(JobStatus(*job));
        }
    };
    job->OnResult = [this, port] { ResultKnown(port); };
    job->OnFinished = [this, port] { JobFinished(port); };
    qCDebug(lcProduction) << port << "job started on" << state.Device
                          << (relook ? "(looking again)" : "");
    job->Start();
}

void TWatchEngine::ResultKnown(const QString& port) {
    TWatchedPort& state = FPorts[port];
    const TUploadJob& job = *state.Job;
    const TJobResult result = JobResult(job);
    qCDebug(lcProduction) << port << "job ended:" << int(result.Kind) << result.Message;
    const bool unchanged = result.Kind == TResultKind::Unchanged;
    const bool settledLook = state.Relook && state.Settled;
    const QString gauge =
        result.Identified ? result.Model + QLatin1Char(' ') + result.Firmware : QString();
    if (settledLook && !FStopping && job.Succeeded() && gauge != state.Gauge) {
        // Another gauge where one was left alone: a new plug-in, served at once.
        FListener.Note(port, TPortEvent::OtherGauge, QString());
        state.Programmed = false;
        state.Settled = false;
        state.WaitingShown = false;
    } else if (settledLook && (job.Succeeded() || NoGaugeYet(job) || LookLostTheGauge(job))) {
        // The same gauge, or silence: still the one left alone until unplugged.
        if (!job.Succeeded() && !FStopping && !state.WaitingShown)
            FListener.Note(port, TPortEvent::StoppedAnswering, QString());
        state.WaitingShown = !job.Succeeded();
        state.LastLookMs = FClock.elapsed();
    } else if (FWatching && !FStopping && NoGaugeYet(job)) {
        if (state.Relook) {
            // Nothing answers: that gauge is gone, the next one to answer is a new plug-in.
            state.Programmed = false;
            FListener.Note(port, TPortEvent::StoppedAnswering, QString());
        } else if (!state.WaitingShown) {
            FListener.Note(port, TPortEvent::NoGaugeYet, QString());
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
            FListener.Note(port, TPortEvent::StoppedAnswering, QString());
    } else if (FWatching && FStopping && StoppedUnseen(job, state.Relook)) {
        // Ended while only looking: no gauge's result.
    } else {
        FListener.Finished(result);
        state.Programmed = true;
        state.LastLookMs = FClock.elapsed();
        state.WaitingShown = false;
        // Only a gauge read back (or found holding the screen) can be checked
        // again by reading; any other is left alone for this plug-in.
        state.Settled = !(result.Kind == TResultKind::Unchanged ||
                          (result.Kind == TResultKind::Ok && result.Verified));
        state.Gauge = gauge;
    }
}

void TWatchEngine::JobFinished(const QString& port) {
    TWatchedPort& state = FPorts[port];
    if (FEndedJobs.empty())
        QTimer::singleShot(0, FContext.get(), [this] { FEndedJobs.clear(); });
    FEndedJobs.push_back(std::move(state.Job));
    if (FWatching && !state.Present && !FStopping)
        FPorts.erase(port);
    // Watching, a gauge plugged in meanwhile need not wait for the next look.
    if (AllReleased() && (!FWatching || FStopping))
        End();
    else if (FWatching && !FStopping)
        QTimer::singleShot(0, FContext.get(), [this] { Scan(); });
}

QString TWatchEngine::SameDeviceAs(const QString& port, const TWatchedPort& state) const {
    for (const auto& [other, otherState] : FPorts)
        if (other != port && otherState.Device == state.Device &&
            (otherState.Job || otherState.Programmed))
            return other;
    return QString();
}

bool TWatchEngine::AllReleased() const {
    for (const auto& [port, state] : FPorts)
        if (state.Job)
            return false;
    return true;
}

void TWatchEngine::End() {
    if (FEnded)
        return;
    FEnded = true;
    FScanTimer->stop();
    if (FLoop)
        FLoop->quit();
    if (OnEnded)
        OnEnded();
}

void TWatchEngine::Stop(int signal) {
    if (FStopping || FEnded)
        return;
    FStopping = true;
    FStopSignal = signal;
    FScanTimer->stop();
    for (auto& [port, state] : FPorts)
        if (state.Job)
            state.Job->Stop();
    QTimer::singleShot(StopBoundMs, FContext.get(), [this] { End(); });
    if (AllReleased())
        End();
}

void TWatchEngine::RunUntilDone() {
    if (FEnded)
        return;
    const TStopSignals stopSignals([this](int signal) { Stop(signal); });
    QEventLoop loop;
    FLoop = &loop;
    loop.exec();
    FLoop = nullptr;
}

bool TWatchEngine::StartOnce(const QStringList& ports, bool skipBusy) {
    QStringList devices;
    for (const QString& port : ports) {
        const QString device = PortScan::Device(port);
        if (devices.contains(device))
            continue; // the same gauge named twice
        if (skipBusy) {
            const TPortProbe probe = ProbePort(device);
            if (probe.State != TPortState::Free) {
                TJobResult skipped;
                skipped.Port = port;
                skipped.SystemName = device;
                skipped.Kind = TResultKind::Skipped;
                skipped.PortState = probe.State;
                skipped.Message = PortProblemShort(probe);
                skipped.StartTime = skipped.EndTime = QDateTime::currentDateTime();
                FListener.Skipped(skipped);
                continue;
            }
        }
        devices << device;
        FPorts[port].Device = device;
    }
    if (FPorts.empty()) {
        End();
        return false;
    }
    for (auto& [port, state] : FPorts)
        StartJob(port, state);
    return true;
}

void TWatchEngine::Scan() {
    if (FStopping)
        return; // a look queued before the stop
    const QStringList now =
        FPatterns.isEmpty() ? PortScan::SystemPorts() : PortScan::Expand(FPatterns);
    for (const QString& port : now) {
        const QString identity = PortScan::Identity(port);
        auto found = FPorts.find(port);
        if (found == FPorts.end()) {
            found = FPorts.emplace(port, TWatchedPort()).first;
            FListener.Note(port, TPortEvent::PluggedIn, QString());
        } else if (found->second.Job) {
            if (!found->second.Present || found->second.Identity != identity)
                continue; // back already, or another device, while the old job ends: taken at the
                          // next look
        } else if (!found->second.Present || found->second.Identity != identity) {
            // Back after an unplug, or a new device behind the same name.
            if (found->second.Present)
                FListener.Note(port, TPortEvent::Unplugged, QString());
            FListener.Note(port, TPortEvent::PluggedIn, QString());
            found->second = TWatchedPort();
        }
        found->second.Device = PortScan::Device(port);
        found->second.Identity = identity;
        TWatchedPort& state = found->second;
        if (state.Job)
            continue;
        const bool relook = state.Programmed;
        if (relook &&
            FClock.elapsed() - state.LastLookMs < qint64(ProbeEveryLooks) * FScanTimer->interval())
            continue;
        // Two names of one device (by-id and by-path links): one gauge, served once.
        const QString same = SameDeviceAs(port, state);
        if (!same.isEmpty()) {
            if (!state.SameShown)
                FListener.Note(port, TPortEvent::SameDevice, same);
            state.SameShown = true;
            continue;
        }
        // Another program's port is no failure of ours: said once, tried again at the next look.
        const QString busy = PortScan::WhyNotFree(state.Device);
        if (!busy.isEmpty()) {
            if (!state.BusyShown)
                FListener.Note(port, TPortEvent::Busy, busy);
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
        FListener.Note(it->first, TPortEvent::Unplugged, QString());
        if (it->second.Job) { // its link notices by itself; forgotten when it ends
            it->second.Present = false;
            ++it;
        } else {
            it = FPorts.erase(it);
        }
    }
}

void TWatchEngine::StartWatching(const QStringList& patterns, int intervalMs) {
    FWatching = true;
    FPatterns = patterns;
    FClock.start();
    FScanTimer->setInterval(intervalMs);
    QObject::connect(FScanTimer.get(), &QTimer::timeout, FContext.get(), [this] { Scan(); });
    QTimer::singleShot(0, FContext.get(), [this] { Scan(); });
    FScanTimer->start();
}
