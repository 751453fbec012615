/*
 * Runs one gauge's upload as a chain of callbacks from its link. Start opens the port and wires
 * the events. Connected records the gauge and starts the welcome upload. Uploaded starts the
 * read-back, ReadBack compares and ends the job, and Refused chooses between failure and an
 * unverified success. Finish is the only place that sets Result, and it keeps only the first
 * result. It then queues the link's release, after which OnFinished runs. FContext owns the
 * deadline and every queued call, so resetting it cancels them.
 */
#include "UploadJob.h"

#include "FlashReadBack.h"
#include "TAppError.h"
#include "TQtLinkEnvironment.h"
#include "WelcomePayload.h"
#include "WelcomeUpload.h"

#include <QTimer>

TUploadJob::TUploadJob(const QString& port, const QString& systemName, const TUploadSetup& setup)
    : Port(port), SystemName(systemName), FSetup(setup), FContext(std::make_unique<QObject>()) {}

TUploadJob::~TUploadJob() {
    FContext.reset(); // no queued call may reach a half-destroyed job
    if (FLink)
        FLink->CloseLink(); // normally already released; this only bounds a forced end
}

// Every handler captures this, so the job must outlive its link; the destructor resets FContext
// before it touches the link.
void TUploadJob::Start() {
    StartTime = QDateTime::currentDateTime();
    SetPhase(QStringLiteral("looking for the gauge"));
    FLink = std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    // Again after a gauge reset, but not once the outcome is known.
    FLink->OnInstrumentConnect = [this] { Connected(); };
    FLink->OnProgress = [this](int pos, int max) {
        ProgressPos = pos;
        ProgressMax = max;
        if (OnChanged)
            OnChanged();
    };
    FLink->OnPageUploadComplete = [this] { Uploaded(); };
    FLink->OnPageDownloadComplete = [this] { ReadBack(); };
    FLink->OnTimeout = [this] { Finish(TResult::Failed, WelcomePayload::GaugeFailedToRespond); };
    FLink->OnCommandNotAvailable = [this] { Refused(); };
    FLink->OnLinkLost = [this](const QString& message) { Finish(TResult::Failed, message); };
    FLink->OnGaveUp = [this](const QString& message) { Finish(TResult::Failed, message); };
    // The deadline is owned by FContext, so it cannot fire after the job is gone, and Finish
    // ignores it once a result exists. With DeadlineMs at 300000 the message reads "300 seconds".
    QTimer::singleShot(DeadlineMs, FContext.get(), [this] {
        Finish(TResult::Failed, QStringLiteral("The upload did not finish within %1 seconds").arg(DeadlineMs / 1000));
    });
    QString failure;
    try {
        if (!FLink->OpenLink(SystemName, 19200))
            failure = FLink->LastError();
    } catch (const TAppError& error) { // not a serial port at all: this port's failure only
        failure = error.Message();
    }
    // failure is captured by value because the local is gone when the zero-delay timer runs
    // Finish.
    if (!failure.isEmpty())
        QTimer::singleShot(0, FContext.get(), [this, failure] { Finish(TResult::Failed, failure); });
}

void TUploadJob::Stop(const QString& reason) {
    Finish(TResult::Failed, reason);
}

void TUploadJob::SetPhase(const QString& phase) {
    Phase = phase;
    if (OnChanged)
        OnChanged();
}

// A gauge reset calls this again and restarts the upload from the beginning, so FVerifying goes
// back to false and a later refusal counts as a refused upload.
void TUploadJob::Connected() {
    if (Result != TResult::Running)
        return;
    Identified = true;
    FVerifying = false;
    Model = FLink->InstrumentTypeString;
    Firmware = FLink->FirmwareVersion();
    // A probe ends as soon as the gauge has named its model and firmware, before anything is
    // written.
    if (ProbeOnly) {
        Finish(TResult::Succeeded, QString());
        return;
    }
    // The returned TWelcomeUpload is kept in FStarted because the read-back checks the same pages
    // and bytes.
    try {
        FStarted = StartWelcomeUpload(*FLink, FSetup.GaugeType == 0, FSetup.WelcomeEnabled, FSetup.Screen.Width(),
                                      FSetup.Screen.Height(), FSetup.Screen.Packed());
    } catch (const TAppError& error) {
        Finish(TResult::Failed, error.Message()); // no exception may leave the link's handler
        return;
    }
    // Any outcome other than Started ends the job with that outcome's message.
    if (FStarted.Outcome != TWelcomeUpload::Started) {
        Finish(TResult::Failed, FStarted.Message);
        return;
    }
    SetPhase(QStringLiteral("uploading"));
}

// The page range is copied for the report here, so a failing read-back still reports which pages
// were written.
void TUploadJob::Uploaded() {
    if (Result != TResult::Running)
        return;
    FirstPage = FStarted.FirstPage;
    LastPage = FStarted.LastPage;
    // This is set before the read-back starts, so a refusal during the read-back reaches the
    // verifying branch of Refused.
    FVerifying = true;
    SetPhase(QStringLiteral("verifying"));
    if (!FlashReadBack::Start(*FLink, FStarted))
        Finish(TResult::Failed, QStringLiteral("The pages just written cannot be read back"));
}

void TUploadJob::ReadBack() {
    if (Result != TResult::Running)
        return;
    // Check returns a text only when the gauge's pages differ; an empty optional means every page
    // matched.
    if (const std::optional<QString> difference = FlashReadBack::Check(*FLink, FStarted)) {
        Finish(TResult::Failed, *difference);
        return;
    }
    Verified = true;
    Finish(TResult::Succeeded, QString());
}

// No Running check is needed here because Finish ignores every call after the first.
void TUploadJob::Refused() {
    if (!FVerifying) {
        Finish(TResult::Failed, WelcomePayload::CommandNotAvailable);
        return;
    }
    // When RefusedAtFirstPage holds, the job succeeds but Verified stays false and the message
    // says so. A refusal at any other point fails the job with RefusedMidway's text.
    if (!FlashReadBack::RefusedAtFirstPage(*FLink)) {
        Finish(TResult::Failed, FlashReadBack::RefusedMidway(*FLink));
        return;
    }
    Finish(TResult::Succeeded,
           FlashReadBack::CannotReadBack + QStringLiteral(": the welcome screen was uploaded but not verified"));
}

// EndTime is taken here, when the result is known, not when the port is released later.
void TUploadJob::Finish(TResult result, const QString& message) {
    if (Result != TResult::Running)
        return;
    Result = result;
    Message = message;
    EndTime = QDateTime::currentDateTime();
    SetPhase(result == TResult::Succeeded ? QStringLiteral("releasing the port") : QStringLiteral("failed"));
    // Not from inside the link's own event handler: it may still be at work.
    QTimer::singleShot(0, FContext.get(), [this] {
        // Released is set before OnFinished, so a listener always sees the port as free.
        FLink->CloseLinkLater([this] {
            Released = true;
            if (OnFinished)
                OnFinished();
        });
    });
}
