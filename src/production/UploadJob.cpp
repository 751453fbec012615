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
        FSession->End(TUploadSession::TFailure::Interrupted,
                      Text::tr("The upload did not finish within %1 seconds").arg(DeadlineMs / 1000));
    });
    try {
        if (!FLink->OpenLink(SystemName, 19200))
            FOpenFailure = FLink->LastError();
    } catch (const TAppError& error) { // not a serial port at all: this port's failure only
        FOpenFailure = error.Message();
    }
    if (OpenFailed())
        QTimer::singleShot(0, FContext.get(), [this] { Finished(); });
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
        FLink->CloseLinkLater([this] {
            Released = true;
            if (OnFinished)
                OnFinished();
        });
    });
}
