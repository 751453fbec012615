// The transfer pages of the wizard (pages 11 to 13) and the gauge link's events.
#include "UnitFormPelmora.h"

#include "GuardedCall.h"
#include "TQtLinkEnvironment.h"
#include "TWizard.h"
#include "UnitComPorts.h"
#include "UnitComSelect.h"
#include "UnitScreen730.h"
#include "UnitScreenTransfer730.h"
#include "FlashReadBack.h"
#include "WelcomePayload.h"
#include "WelcomeUpload.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

constexpr qint32 TransferBaud = 19200;

const QString ConnectionLost = QStringLiteral("The connection to the gauge was lost, please make "
                                              "sure the gauge is connected to the specified "
                                              "communications port and is switched on.");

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
    link.OnInstrumentConnect = [this] { TessolinTransferInstrumentConnect(); };
    link.OnProgress = [this](int pos, int max) { TessolinTransferProgress(pos, max); };
    link.OnTimeout = [this] { TessolinTransferTimeout(); };
    link.OnCommandNotAvailable = [this] { TessolinTransferCommandNotAvailable(); };
    link.OnPageUploadComplete = [this] { HandleUploadComplete(); };
    link.OnLinkLost = [this](const QString& message) { TessolinTransferLinkLost(message); };
    link.OnPageDownloadComplete = [this] { TessolinTransferPageDownloadComplete(); };
    link.OnGaveUp = [this](const QString& message) { TessolinTransferGaveUp(message); };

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
    ComboBoxComPort->clear();
    ComboBoxComPort->addItems(ExtraComPorts + ports);
    SelectRememberedComPort(ComboBoxComPort);
}

void TFormPelmora::KWizardInteriorPageTransferingEnterPage() {
    PageNumber(TransferingPage)
        ->SetEnabledButtons(AllWizardButtons & ~TWizardButtons(TWizardButton::Next));
    LabelTransfering->show();
    ProgressBarTransfer->show();
    LabelTransferStatus->move(LabelTransferStatus->x(), ProgressBarTransfer->geometry().bottom() + 15);
    SetTransferStatus(QString());
    FVerifying = false;
    const QString entry = ComboBoxComPort->currentText();
    // A port given up on leaves the page as it is, with Back and Cancel.
    const bool opened = NativePortNaming() == TPortNaming::ComNumber
                            ? TessolinTransfer->OpenLink(ComPortNumber(entry), TransferBaud)
                            : TessolinTransfer->OpenLink(ComPortName(entry), TransferBaud);
    if (opened) {
        SetTransferStatus(QStringLiteral("Looking for the gauge on %1\u2026").arg(TessolinTransfer->PortName()));
    } else {
        // Nothing is waited for: the bar and "Please wait" would contradict the message.
        LabelTransfering->hide();
        ProgressBarTransfer->hide();
        ProgressBarTransfer->setValue(0);
        LabelTransferStatus->move(LabelTransferStatus->x(), LabelTransfering->y());
        SetTransferStatus(
            QStringLiteral("No port was opened. Click \"< Back\" to choose another "
                           "port, or Cancel."));
    }
    FTransferPageActive = true;
}

void TFormPelmora::SetTransferStatus(const QString& text) { LabelTransferStatus->setText(text); }

void TFormPelmora::KWizardInteriorPageTransferingExitPage() {
    // Releasing the port takes about a second with the window alive; a second
    // Back or Next meanwhile would start another move.
    PageNumber(TransferingPage)->SetEnabledButtons(TWizardButton::Cancel);
    CloseTransferLink();
}

void TFormPelmora::CloseTransferLink() {
    FTransferPageActive = false;
    if (TessolinTransfer)
        TessolinTransfer->CloseLink();
}

void TFormPelmora::TessolinTransferInstrumentConnect() {
    if (!FTransferPageActive)
        return;
    // Runs inside the link's receive handler: nothing may escape into it.
    GuardedCall(this, [this] {
        FVerifying = false;
        TessolinTransfer->OnPageUploadComplete = [this] { HandleUploadComplete(); };
        const TWelcomeUpload upload =
            StartWelcomeUpload(*TessolinTransfer, RadioButton730961->isChecked(), WelcomeEnabled,
                               WelcomeScreen->Width(), WelcomeScreen->Height(), WelcomeScreen->Packed());
        if (upload.Outcome == TWelcomeUpload::WrongGauge) {
            KWizardWelcomeScreen->SetActivePage(PageNumber(ErrorPage));
            MemoError->setPlainText(
                QStringLiteral("Invalid Gauge Type\n") +
                    GaugeMismatch(RadioButton730961->isChecked(), TessolinTransfer->InstrumentTypeString));
            return;
        }
        if (upload.Outcome == TWelcomeUpload::NoRoom) {
            ShowTransferError(upload.Message);
            return;
        }
        FWelcomeUpload = std::make_unique<TWelcomeUpload>(upload);
        const QString firmware = TessolinTransfer->FirmwareVersion().trimmed();
        SetTransferStatus(QStringLiteral("Found a %1%2, uploading\u2026")
                              .arg(TessolinTransfer->InstrumentTypeString.trimmed(),
                                   firmware.isEmpty() ? QString()
                                                      : QStringLiteral(" (firmware %1)").arg(firmware)));
        PageNumber(TransferingPage)->SetEnabledButtons(TWizardButton::Cancel);
    });
}

void TFormPelmora::TessolinTransferProgress(int pos, int max) {
    ProgressBarTransfer->setMaximum(max);
    // The last frame of an upload reports one past the maximum: that is full.
    ProgressBarTransfer->setValue(qBound(ProgressBarTransfer->minimum(), pos, max));
}

// The protocol has no frame numbers: only reading the pages back shows that
// each landed where it belongs.
void TFormPelmora::HandleUploadComplete() {
    if (!FTransferPageActive || !FWelcomeUpload)
        return;
    GuardedCall(this, [this] {
        FVerifying = true;
        SetTransferStatus(QStringLiteral("Verifying\u2026"));
        if (!FlashReadBack::Start(*TessolinTransfer, *FWelcomeUpload))
            ShowTransferError(QStringLiteral("The pages just written cannot be read back"));
    });
}

void TFormPelmora::TessolinTransferPageDownloadComplete() {
    if (!FTransferPageActive || !FVerifying)
        return;
    FVerifying = false;
    if (const std::optional<QString> difference = FlashReadBack::Check(*TessolinTransfer, *FWelcomeUpload)) {
        ShowTransferError(*difference);
        return;
    }
    GuardedCall(this, [this] { KWizardWelcomeScreen->SetActivePage(PageNumber(CompletePage)); });
}

void TFormPelmora::TessolinTransferGaveUp(const QString& message) {
    ShowTransferError(message);
}

void TFormPelmora::ShowTransferError(const QString& message) {
    if (!FTransferPageActive)
        return;
    GuardedCall(this, [this, message] {
        MemoError->clear();
        MemoError->appendPlainText(message);
        KWizardWelcomeScreen->SetActivePage(PageNumber(ErrorPage));
    });
}

void TFormPelmora::TessolinTransferTimeout() {
    ShowTransferError(WelcomePayload::GaugeFailedToRespond);
}

void TFormPelmora::TessolinTransferCommandNotAvailable() {
    if (FVerifying) {
        FVerifying = false;
        // A gauge that cannot read its flash back at all is not a failed
        // upload; one that stops midway is.
        if (!FlashReadBack::RefusedAtFirstPage(*TessolinTransfer)) {
            ShowTransferError(FlashReadBack::RefusedMidway(*TessolinTransfer));
            return;
        }
        if (FTransferPageActive)
            GuardedCall(this, [this] { KWizardWelcomeScreen->SetActivePage(PageNumber(CompletePage)); });
        return;
    }
    ShowTransferError(WelcomePayload::CommandNotAvailable);
}

// The port's own reason (an ioctl failing, say) would tell the user nothing more.
void TFormPelmora::TessolinTransferLinkLost(const QString&) {
    ShowTransferError(ConnectionLost);
}
