#pragma once

#include "ProductionEvents.h"
#include "ProductionRecorder.h"
#include "UploadJob.h"

#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QEventLoop;
class QObject;
class QTimer;

// Runs one upload job per port in one event loop: a fixed set of ports, or
// (watching) every port that appears, once per plug-in, until stopped. Every
// job ends with its port released. Driven by events only, so that a window
// keeps its own loop; RunUntilDone() serves a host without one.
class TWatchEngine {
  public:
    // Watching, a gauge is written only when it does not hold the screen
    // yet, unless force: then once at every plug-in. A gauge that failed, or
    // whose pages cannot be read back, is reported once and then only asked
    // who it is, until it is unplugged or another gauge answers.
    TWatchEngine(const TUploadSetup& setup, TProductionListener& listener,
                 TUploadSession::TVerify verify, bool force);
    ~TWatchEngine();
    TWatchEngine(const TWatchEngine&) = delete;
    TWatchEngine& operator=(const TWatchEngine&) = delete;

    // Starts a job on each port (one per device); with skipBusy a port held
    // by another program is skipped and said so. False when no job started:
    // nothing to do, and the engine has ended.
    bool StartOnce(const QStringList& ports, bool skipBusy);
    // Looks at the ports every intervalMs: the system's, or those matching
    // the patterns. Runs until Stop().
    void StartWatching(const QStringList& patterns, int intervalMs);
    // Ends every job (each link still closes with its end byte); the engine
    // ends when they have released their ports, or after StopBoundMs.
    // signal: why, for the host's exit code (0: not a signal).
    void Stop(int signal = 0);

    // Every job ended (fixed set), or stopped and released.
    bool Ended() const { return FEnded; }
    bool Watching() const { return FWatching; }
    int StopSignal() const { return FStopSignal; }

    // Runs an event loop until the engine ends; SIGINT and SIGTERM stop it.
    void RunUntilDone();

    // Once, when the engine has ended.
    std::function<void()> OnEnded;

    // Once stopping, jobs get this long to release their ports.
    static constexpr int StopBoundMs = 15000;
    // Every this many looks at the ports, watch mode also reads what a
    // programmed gauge holds (a gauge swapped on an adapter that stays
    // plugged in holds another screen, or none).
    static constexpr int ProbeEveryLooks = 5;

  private:
    struct TWatchedPort {
        std::unique_ptr<TUploadJob> Job;
        QString Device;
        QString Identity;
        bool Present = true;
        bool Programmed = false; // this plug-in is done: only looked at again
        bool Relook = false;     // the running job looks at a programmed gauge
        // This plug-in's gauge failed or cannot be checked: left alone, its
        // looks only ask who answers (Gauge: who it was).
        bool Settled = false;
        QString Gauge;
        qint64 LastLookMs = 0; // when a programmed gauge was last looked at
        bool IdentityShown = false;
        bool WaitingShown = false;
        bool BusyShown = false;
        bool SameShown = false;
    };
    void StartJob(const QString& port, TWatchedPort& state, bool relook = false);
    // Another port name of the same device that is being served, or nothing.
    QString SameDeviceAs(const QString& port, const TWatchedPort& state) const;
    // The job's session ended: its result is told and the port's state set.
    void ResultKnown(const QString& port);
    // The job released its port.
    void JobFinished(const QString& port);
    void Scan();
    bool AllReleased() const;
    void End();

    // Every result and skipped port passes through it on its way to the host.
    TProductionRecorder FRecorder;
    const TUploadSetup& FSetup;
    TUploadSession::TVerify FVerify;
    bool FForce;
    TProductionListener& FListener;
    std::map<QString, TWatchedPort> FPorts;
    // Ended jobs, deleted once back in the event loop (never inside their own callback).
    std::vector<std::unique_ptr<TUploadJob>> FEndedJobs;
    QStringList FPatterns;
    bool FWatching = false;
    bool FEnded = false;
    int FStopSignal = 0;
    bool FStopping = false;
    std::unique_ptr<QObject> FContext; // owns queued calls and the stop bound
    std::unique_ptr<QTimer> FScanTimer;
    QEventLoop* FLoop = nullptr;
    QElapsedTimer FClock;
};

// The status and the result of a job as plain values.
TJobStatus JobStatus(const TUploadJob& job);
TJobResult JobResult(const TUploadJob& job);
