#include "UploadJob.h"

#include "TAppError.h"
#include "TQtLinkEnvironment.h"

#include <QTimer>

namespace {
struct Text {
    Q_DECLARE_TR_FUNCTIONS(UploadJob)
};
} // namespace

TUploadJob::TUploadJob(const QString& port, const QString& systemName, const TUploadSetup& setup)
    : Port(port), SystemName(systemName), FSetup(setup), FContext(std::make_unique<QObject>()) {}

TUploadJob::~TUploadJob() {
    FContext.reset(); // no queued call may reach a half-destroyed job
    FSession.reset();
    if (FLink)
        FLink->CloseLink(); // normally already released; this only bounds a forced end
}

void TUploadJob::Start() {
    StartTime = QDateTime::currentDateTime();
    FLink = std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    FSession = std::make_unique<TUploadSession>(*FLink, FSetup.Screen());
    FSession->Verify = Verify;
    FSession->CheckFirst = CheckFirst;
    FSession->IdentifyOnly = IdentifyOnly;
    FSession->OnProgress = [this](int written, int total) {
        ProgressWritten = written;
        ProgressTotal = total;
    };
    FSession->OnChanged = [this] {
        if (OnChanged && !FEnded)
            OnChanged();
    };
    FSession->OnFinished = [this] { Finished(); };
    QTimer::singleShot(DeadlineMs, FContext.get(), [this] {
        FSession->End(
            TUploadSession::TFailure::Interrupted,
            Text::tr("The upload did not finish within %1 seconds").arg(DeadlineMs / 1000));
    });
    auto* idle = new QTimer(FContext.get());
    idle->setInterval(IdleLimitMs / 20);
    QObject::connect(idle, &QTimer::timeout, FContext.get(), [this] { CheckIdle(); });
    idle->start();
    try {
        if (!FLink->OpenLink(SystemName, 19200))
            FOpenFailure = FLink->LastError();
    } catch (const TAppError& error) { // not a serial port at all: this port's failure only
        FOpenFailure = error.Message();
    }
    if (OpenFailed()) {
        // The link says why in words; the probe tells the kind, for hosts that decide by it.
        FOpenState = ProbePort(SystemName).State;
        if (FOpenState == TPortState::Free) // free again by now: it failed all the same
            FOpenState = TPortState::Unusable;
        QTimer::singleShot(0, FContext.get(), [this] { Finished(); });
    }
}

void TUploadJob::CheckIdle() {
    if (FEnded || OpenFailed() || FLink->MsSinceLastByte() <= IdleLimitMs)
        return;
    FSession->End(TUploadSession::TFailure::NoAnswer, IdleMessage(*FLink));
}

QString TUploadJob::IdleMessage(const TTessolinTransfer& link) {
    return Text::tr("No byte from the gauge for %1 seconds while waiting for %2; make sure the "
                    "gauge is connected and switched on")
        .arg(IdleLimitMs / 1000)
        .arg(link.WaitDescription());
}

void TUploadJob::Stop() {
    FSession->End(TUploadSession::TFailure::Interrupted);
}

void TUploadJob::Finished() {
    if (FEnded)
        return;
    FEnded = true;
    EndTime = QDateTime::currentDateTime();
    // Not from inside the link's own event handler: it may still be at work.
    QTimer::singleShot(0, FContext.get(), [this] {
        if (OnResult)
            OnResult(); // told now, not after the link's closing pauses
        FLink->CloseLinkLater([this] {
            Released = true;
            if (OnFinished)
                OnFinished();
        });
    });
}
