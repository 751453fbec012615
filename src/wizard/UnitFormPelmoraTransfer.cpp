// The transfer pages of the wizard (pages 11 to 13) and the gauge link's events.
#include "UnitFormPelmora.h"

#include "GuardedCall.h"
#include "TAppError.h"
#include "TQtLinkEnvironment.h"
#include "TUploadSession.h"
#include "TWizard.h"
#include "UnitComPorts.h"
#include "UnitComSelect.h"
#include "UnitScreen730.h"
#include "UnitScreenTransfer730.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

namespace {

constexpr qint32 TransferBaud = 19200;

} // namespace

void TFormPelmora::ConnectTransferHandlers() {
    TessolinTransfer = std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    ComSelect = [this](const QString& failure) {
        return TComSelectForm::Select(this, failure, ExtraComPorts);
    };
    TTessolinTransfer& link = *TessolinTransfer;
    link.InstrumentType = it730;
    link.SetupMode = false;
    link.SelectPort = [this](const QString& failure) { return ComSelect(failure); };

    PageNumber(ComPortPage)->OnPage = [this] { KWizardInteriorPageComPortPage(); };
    PageNumber(TransferingPage)->OnEnterPage = [this] {
        KWizardInteriorPageTransferingEnterPage();
    };
    PageNumber(TransferingPage)->OnExitPage = [this] { KWizardInteriorPageTransferingExitPage(); };
}

void TFormPelmora::KWizardInteriorPageComPortPage() {
    Loading = true;
    const auto clearLoading = qScopeGuard([this] { Loading = false; });
    QStringList ports;
    ListComPorts(ports);
    FillComPorts(ComboBoxComPort, ExtraComPorts + ports);
    SelectRememberedComPort(ComboBoxComPort);
    LabelComPortState->setText(ComPortDetails(ComboBoxComPort, ComboBoxComPort->currentIndex()));
}

// The status label goes 15 pixels below the bar on each entry, because an earlier failed open
// moved it up to the hidden label's place.
void TFormPelmora::KWizardInteriorPageTransferingEnterPage() {
    // Next stays off for the whole visit: the page moves on only through TransferFinished, to the
    // complete or error page.
    PageNumber(TransferingPage)
        ->SetEnabledButtons(AllWizardButtons & ~TWizardButtons(TWizardButton::Next));
    LabelTransfering->show();
    ProgressBarTransfer->show();
    LabelTransferStatus->move(LabelTransferStatus->x(),
                              ProgressBarTransfer->geometry().bottom() + 15);
    SetTransferStatus(QString());
    // A fresh session for every visit; the old one lets go of the link first.
    FUploadSession.reset();
    TUploadScreen screen;
    // Family730 is true only for gauge type 0.
    screen.Family730 = GaugeType() == 0;
    screen.Enabled = WelcomeEnabled;
    screen.Width = WelcomeScreen->Width();
    screen.Height = WelcomeScreen->Height();
    screen.Packed = WelcomeScreen->Packed();
    FUploadSession = std::make_unique<TUploadSession>(*TessolinTransfer, screen);
    FUploadSession->Verify = TUploadSession::TVerify::Try;
    FUploadSession->OnChanged = [this] { TransferChanged(); };
    FUploadSession->OnProgress = [this](int written, int total) {
        TransferProgress(written, total);
    };
    FUploadSession->OnFinished = [this] { TransferFinished(); };
    const QString entry = ComboBoxComPort->currentText();
    // The session callbacks do nothing while this flag is false, so it is set before the link is
    // opened.
    FTransferPageActive = true;
    // A port given up on leaves the page as it is, with Back and Cancel.
    const bool opened = NativePortNaming() == TPortNaming::ComNumber
                            ? TessolinTransfer->OpenLink(ComPortNumber(entry), TransferBaud)
                            : TessolinTransfer->OpenLink(ComPortName(entry), TransferBaud);
    // On success, FUploadPort and the record keep the device name the link actually opened, next
    // to the entry as chosen in the combo box.
    if (opened) {
        FUploadPort = TessolinTransfer->PortName();
        FRecords.Started(ComPortName(entry), TessolinTransfer->PortName(), screen.Packed);
        ProgressBarTransfer->setValue(0);
        SetTransferStatus(
            tr("Looking for the gauge on %1\u2026").arg(TessolinTransfer->PortName()));
    } else {
        // Nothing is waited for: the bar and "Please wait" would contradict the message.
        LabelTransfering->hide();
        ProgressBarTransfer->hide();
        ProgressBarTransfer->setValue(0);
        // With the label and bar hidden, the status text takes the label's place.
        LabelTransferStatus->move(LabelTransferStatus->x(), LabelTransfering->y());
        SetTransferStatus(
            tr("No port was opened. Click \"< Back\" to choose another port, or Cancel."));
    }
}

void TFormPelmora::SetTransferStatus(const QString& text) {
    LabelTransferStatus->setText(text);
}

void TFormPelmora::KWizardInteriorPageTransferingExitPage() {
    // Releasing the port takes about a second with the window alive; a second
    // Back or Next meanwhile would start another move.
    PageNumber(TransferingPage)->SetEnabledButtons(TWizardButton::Cancel);
    // CloseTransferLink clears FTransferPageActive before closing, so session events that arrive
    // after the page is left are dropped.
    CloseTransferLink();
}

void TFormPelmora::CloseTransferLink() {
    // Cleared first, so any callback raised while the link closes finds the page inactive. The
    // null check lets this run before ConnectTransferHandlers has created the link.
    FTransferPageActive = false;
    if (TessolinTransfer)
        TessolinTransfer->CloseLink();
}

void TFormPelmora::TransferChanged() {
    // Events are ignored once the page is left or before a session exists.
    if (!FTransferPageActive || !FUploadSession)
        return;
    const TUploadSession& session = *FUploadSession;
    switch (session.State()) {
    case TUploadSession::TState::Looking:
        // The first search keeps the status text set on entry; only a search after a gauge restart
        // replaces it.
        if (session.Restarts() > 0)
            SetTransferStatus(tr("The gauge restarted; looking for it again on %1\u2026")
                                  .arg(TessolinTransfer->PortName()));
        return;
    // Checking and Done leave the status unchanged; the outcome of Done comes through
    // TransferFinished.
    case TUploadSession::TState::Checking:
        return;
    case TUploadSession::TState::Uploading:
        // TakesAn picks "an" or "a" for the model name, and the firmware is named only when the
        // session reports one.
        if (session.Firmware().isEmpty())
            SetTransferStatus(TUploadSession::TakesAn(session.Model())
                                  ? tr("Found an %1, uploading\u2026").arg(session.Model())
                                  : tr("Found a %1, uploading\u2026").arg(session.Model()));
        else
            SetTransferStatus(TUploadSession::TakesAn(session.Model())
                                  ? tr("Found an %1 (firmware %2), uploading\u2026")
                                        .arg(session.Model(), session.Firmware())
                                  : tr("Found a %1 (firmware %2), uploading\u2026")
                                        .arg(session.Model(), session.Firmware()));
        // From here on only Cancel: Back would leave the gauge half written.
        PageNumber(TransferingPage)->SetEnabledButtons(TWizardButton::Cancel);
        return;
    case TUploadSession::TState::Verifying:
        SetTransferStatus(tr("Verifying\u2026"));
        return;
    case TUploadSession::TState::Done:
        return;
    }
}

void TFormPelmora::TransferProgress(int written, int total) {
    if (!FTransferPageActive)
        return;
    // The maximum is set on every call, so the bar follows the session's total; with total 3 and
    // written 2 it shows two thirds.
    ProgressBarTransfer->setMaximum(total);
    ProgressBarTransfer->setValue(written);
}

void TFormPelmora::TransferFinished() {
    if (!FTransferPageActive || !FUploadSession)
        return;
    const TUploadSession& session = *FUploadSession;
    // The record is written for every outcome, success included, before the branch on the failure
    // kind.
    FRecords.Finished(session);
    // Reset on every finish, so the flag left by an earlier wrong-gauge failure cannot show the
    // change-gauge-type button for another fault.
    FWrongGauge = false;
    switch (session.Failure()) {
    case TUploadSession::TFailure::None:
        // The complete page says how it ended (verified or not).
        GuardedCall(this,
                    [this] { KWizardWelcomeScreen->SetActivePage(PageNumber(CompletePage)); });
        return;
    case TUploadSession::TFailure::WrongGauge:
        FWrongGauge = true;
        ShowTransferError(session.Message());
        return;
    case TUploadSession::TFailure::TooBig: {
        // The setup itself is wrong: the error box, and the page stays with Back and Cancel.
        const QString message = session.Message();
        // The error box comes from the exception thrown inside GuardedCall; the page is not
        // switched to the error page.
        GuardedCall(this, [message] { throw TAppError(message); });
        return;
    }
    // Any other failure goes to the error page, without the change-gauge-type button.
    default:
        ShowTransferError(session.Message());
        return;
    }
}

void TFormPelmora::ShowTransferError(const QString& message) {
    if (!FTransferPageActive)
        return;
    // Only a wrong model is cured by another gauge type; a retry is Back.
    ButtonChangeGaugeType->setVisible(FWrongGauge);
    GuardedCall(this, [this, message] {
        // The memo is cleared first, so it shows only this upload's message.
        MemoError->clear();
        MemoError->appendPlainText(message);
        KWizardWelcomeScreen->SetActivePage(PageNumber(ErrorPage));
    });
}
