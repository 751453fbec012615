#pragma once

#include "PortProbe.h"
#include "TUploadSession.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

// What the production engine tells its host ("pelmora.production": every
// job started and ended, every port event).
Q_DECLARE_LOGGING_CATEGORY(lcProduction)

// How one gauge's job ended, or that its port was skipped.
enum class TResultKind { Ok, Unchanged, Failed, Skipped };

// A job under way: what a live line or tile shows.
struct TJobStatus {
    QString Port;       // as the user named it
    QString SystemName; // the device it resolved to
    bool Identified = false;
    QString Model;
    QString Firmware;
    TUploadSession::TState State = TUploadSession::TState::Looking;
    int ProgressWritten = 0;
    int ProgressTotal = 0;
};

// The result of one job (or a skipped port) as a plain value: hosts never
// read the session itself.
struct TJobResult {
    QString Port;
    QString SystemName;
    bool Identified = false;
    QString Model;
    QString Firmware;
    TResultKind Kind = TResultKind::Failed;
    // Why it failed; None also when the port did not open (no session ran).
    TUploadSession::TFailure Failure = TUploadSession::TFailure::None;
    bool PortOpenFailed = false;
    // Why the port did not open, or why a port was skipped (Free otherwise).
    TPortState PortState = TPortState::Free;
    // The screen's pages on this gauge (-1 when not identified).
    int FirstPage = -1;
    int LastPage = -1;
    // Pages from FirstPage on that hold new data, also after a failure midway.
    int PagesWritten = 0;
    // Read back byte for byte, or found holding the screen already.
    bool Verified = false;
    // Failed with part of the new screen in the gauge.
    bool PartlyWritten = false;
    // Why it failed, why nothing was checked, what an unchanged gauge
    // holds, or why the port was skipped.
    QString Message;
    QDateTime StartTime;
    QDateTime EndTime;

    int WrittenLast() const { return PagesWritten > 0 ? FirstPage + PagesWritten - 1 : -1; }
    qint64 Milliseconds() const {
        return StartTime.isValid() && EndTime.isValid() ? StartTime.msecsTo(EndTime) : 0;
    }
};

// A port event without a result.
enum class TPortEvent {
    PluggedIn,
    Unplugged,
    NoGaugeYet,       // nothing answers on a new port: waiting for a gauge
    StoppedAnswering, // the programmed gauge went quiet: waiting for the next
    SameDevice,       // detail: the other name of the device, served there
    Busy,             // detail: why (another program holds it, no access)
    OtherGauge        // another gauge answers where one was left alone: a new plug-in
};

// Why a port did not open, for traces and JSON (English, stable): "portHeld",
// "portNoAccess", "portMissing", "portUnusable"; null for a free port.
const char* PortStateName(TPortState state);
// The failure of a result for traces and JSON: the session's kind, or why the
// port did not open; null when nothing failed.
const char* ResultFailureName(const TJobResult& result);

// The event in the user's words.
QString PortEventText(TPortEvent event, const QString& detail = QString());

// What a host of the engine hears. Called from the engine's event loop.
class TProductionListener {
  public:
    virtual ~TProductionListener() = default;
    // A job's gauge answered (once per job).
    virtual void Identified(const TJobStatus& job) = 0;
    // A job's state or progress moved on.
    virtual void ProgressChanged(const TJobStatus& job) = 0;
    // A gauge's result is known and its port released.
    virtual void Finished(const TJobResult& result) = 0;
    // A port of a fixed set was not tried (Kind Skipped, Message says why).
    virtual void Skipped(const TJobResult& result) = 0;
    virtual void Note(const QString& port, TPortEvent event, const QString& detail) = 0;
};
