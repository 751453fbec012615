#pragma once

#include "WelcomeUpload.h"

#include "UnitScreen730.h"
#include "UnitScreenTransfer730.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// What every gauge of a multi-port upload gets.
struct TUploadSetup {
    bool WelcomeEnabled = true;
    int GaugeType = 0;
    TScreen730 Screen;
};

// One gauge on one port: identified, checked against the setup's gauge
// family, uploaded, read back and compared, its port released. Driven only by
// its link's events, so that many jobs share one event loop and none waits
// for another.
class TUploadJob {
public:
    enum class TResult { Running, Succeeded, Failed, Skipped };

    // port is what the user named; the link opens systemName (a symbolic
    // link resolved, so that the device's lock is the one other programs see).
    TUploadJob(const QString& port, const QString& systemName, const TUploadSetup& setup);
    ~TUploadJob();
    TUploadJob(const TUploadJob&) = delete;
    TUploadJob& operator=(const TUploadJob&) = delete;

    // Opens the port; a port that does not open ends the job (queued, never
    // from inside this call).
    void Start();
    // Ends the job now as failed with reason (Ctrl+C); the link still closes
    // with its end byte.
    void Stop(const QString& reason);

    static constexpr int DeadlineMs = 300000;

    // Only looks whether a gauge answers (identified: Succeeded; silence:
    // Failed) and uploads nothing.
    bool ProbeOnly = false;

    QString Port;
    QString SystemName;
    QString Model;
    QString Firmware;
    int FirstPage = -1;
    int LastPage = -1;
    bool Verified = false;
    bool Identified = false;
    TResult Result = TResult::Running;
    QString Message;
    QDateTime StartTime;
    QDateTime EndTime;
    QString Phase;
    int ProgressPos = 0;
    int ProgressMax = 0;
    bool Released = false;

    // Progress or phase moved on.
    std::function<void()> OnChanged;
    // The result is known and the port is released.
    std::function<void()> OnFinished;

private:
    void Connected();
    void Uploaded();
    void ReadBack();
    void Refused();
    void Finish(TResult result, const QString& message);
    void SetPhase(const QString& phase);

    const TUploadSetup& FSetup;
    std::unique_ptr<TTessolinTransfer> FLink;
    std::unique_ptr<QObject> FContext; // owns queued calls and the deadline
    TWelcomeUpload FStarted; // what the upload writes, for the read-back
    bool FVerifying = false;
};
