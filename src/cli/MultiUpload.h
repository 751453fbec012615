#pragma once

#include "UploadJob.h"
#include "UploadReport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// The upload options beyond one port: several --port, --all, --watch, --json.
struct TMultiUploadOptions {
    QCommandLineOption All;
    QCommandLineOption Watch;
    QCommandLineOption Json;
    QCommandLineOption Interval;
    QCommandLineOption Force;
    explicit TMultiUploadOptions(QCommandLineParser& parser);
    // True when the call is for more than the one plain --port.
    bool Wanted(const QCommandLineParser& parser, const QCommandLineOption& port) const;
};

// Runs one upload job per port in one event loop: a fixed set of ports, or
// (watch mode) every port that appears, once per plug-in, until SIGINT or
// SIGTERM. Every job ends with its port released.
class TMultiUpload {
public:
    // Watching, a gauge is written only when it does not hold the screen
    // yet, unless force: then at every plug-in.
    TMultiUpload(const TUploadSetup& setup, TUploadReport& report, TUploadSession::TVerify verify, bool force);
    ~TMultiUpload();

    // Exit code: 0 when every gauge succeeded, 1 when any failed or none
    // was there to program, 128 + the signal when interrupted.
    // unmatched: the patterns that matched no port, named when nothing is left.
    int RunOnce(const QStringList& ports, bool skipBusy, const QStringList& unmatched = {});
    // Exit code as RunOnce's, but a signal is the normal end.
    int Watch(const QStringList& patterns, int intervalMs);

    // Once stopping, jobs get this long to release their ports.
    static constexpr int StopBoundMs = 15000;
    // Every this many looks at the ports, watch mode also reads what a
    // programmed gauge holds (a gauge swapped on an adapter that stays
    // plugged in holds another screen, or none).
    static constexpr int ProbeEveryLooks = 5;

private:
    struct TPortState {
        std::unique_ptr<TUploadJob> Job;
        QString Device;
        QString Identity;
        bool Present = true;
        bool Programmed = false; // this plug-in is done: only looked at again
        bool Relook = false;     // the running job looks at a programmed gauge
        qint64 LastLookMs = 0;   // when a programmed gauge was last looked at
        bool IdentityShown = false;
        bool WaitingShown = false;
        bool BusyShown = false;
        bool SameShown = false;
    };
    void StartJob(const QString& port, TPortState& state, bool relook = false);
    // Another port name of the same device that is being served, or nothing.
    QString SameDeviceAs(const QString& port, const TPortState& state) const;
    void JobFinished(const QString& port);
    void Scan();
    void Stop(int signal);
    bool AllReleased() const;
    void RunLoopUntilDone();

    const TUploadSetup& FSetup;
    TUploadSession::TVerify FVerify;
    bool FForce;
    TUploadReport& FReport;
    std::map<QString, TPortState> FPorts;
    // Ended jobs, deleted once back in the event loop (never inside their own callback).
    std::vector<std::unique_ptr<TUploadJob>> FEnded;
    QStringList FPatterns;
    bool FWatching = false;
    int FStopSignal = 0;
    std::unique_ptr<class QEventLoop> FLoop;
    std::unique_ptr<class QTimer> FScanTimer;
    QElapsedTimer FClock;
};

int RunMultiUpload(const QCommandLineParser& parser, const TMultiUploadOptions& options,
                   const QCommandLineOption& port, const QString& setupFile, TUploadSession::TVerify verify);
