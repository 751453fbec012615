#pragma once

#include "PortProbe.h"
#include "RecordsConfig.h"
#include "TUploadSession.h"
#include "UnitScreen730.h"
#include "UnitScreenTransfer730.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// What every gauge of an upload gets.
struct TUploadSetup {
    bool WelcomeEnabled = true;
    int GaugeType = 0;
    TScreen730 Screen730;
    // The setup file as the user named it, for the records.
    QString SetupFile;
    // Where every result is recorded: off unless the host says.
    TRecordsConfig Records = [] {
        TRecordsConfig off;
        off.Enabled = false;
        return off;
    }();
    // A record not kept (the reason, naming the file), or one kept.
    std::function<void(const QString& reason)> OnRecordNotKept;
    std::function<void()> OnRecordKept;
    TUploadScreen Screen() const {
        return {GaugeType == 0, WelcomeEnabled, Screen730.Width(), Screen730.Height(),
                Screen730.Packed()};
    }
};

// One gauge on one port: its link and the upload session that runs the road
// on it, the port released at the end. Driven only by its link's events, so
// that many jobs share one event loop and none waits for another.
class TUploadJob {
  public:
    // port is what the user named; the link opens systemName (a symbolic
    // link resolved, so that the device's lock is the one other programs see).
    TUploadJob(const QString& port, const QString& systemName, const TUploadSetup& setup);
    ~TUploadJob();
    TUploadJob(const TUploadJob&) = delete;
    TUploadJob& operator=(const TUploadJob&) = delete;

    // Opens the port; a port that does not open ends the job (queued, never
    // from inside this call).
    void Start();
    // Ends the job now (Ctrl+C); the link still closes with its end byte.
    void Stop();

    static constexpr int DeadlineMs = 300000;
    // With no byte from the gauge for this long, the session ends as
    // unanswered; every link command of the command-line tool has this bound.
    static constexpr int IdleLimitMs = 10000;
    // That failure in words, naming what the link was waiting for.
    static QString IdleMessage(const TTessolinTransfer& link);

    // Set before Start: how the session runs.
    TUploadSession::TVerify Verify = TUploadSession::TVerify::Try;
    bool CheckFirst = false;
    bool IdentifyOnly = false;

    const TUploadSession& Session() const { return *FSession; }
    // The port could not be opened (held, missing, no access): no session ran.
    bool OpenFailed() const { return !FOpenFailure.isEmpty(); }
    bool Succeeded() const { return !OpenFailed() && FSession->Succeeded(); }
    QString Message() const { return OpenFailed() ? FOpenFailure : FSession->Message(); }
    // Why the port did not open (Free when it did).
    TPortState OpenState() const { return FOpenState; }

    QString Port;
    QString SystemName;
    QDateTime StartTime;
    QDateTime EndTime;
    int ProgressWritten = 0;
    int ProgressTotal = 0;
    bool Released = false;

    // Progress or state moved on.
    std::function<void()> OnChanged;
    // The result is known; the port is being released.
    std::function<void()> OnResult;
    // The port is released.
    std::function<void()> OnFinished;

  private:
    void Finished();
    void CheckIdle();

    const TUploadSetup& FSetup;
    std::unique_ptr<TTessolinTransfer> FLink;
    std::unique_ptr<TUploadSession> FSession;
    std::unique_ptr<QObject> FContext; // owns queued calls and the deadline
    QString FOpenFailure;
    TPortState FOpenState = TPortState::Free;
    bool FEnded = false;
};
