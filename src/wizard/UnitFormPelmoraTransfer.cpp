// The transfer pages of the wizard (pages 11 to 13) and the gauge link's events.
#include "UnitFormPelmora.h"

#include "GuardedCall.h"
#include "TQtLinkEnvironment.h"
#include "TWizard.h"
#include "UnitComPorts.h"
#include "UnitComSelect.h"
#include "UnitScreen730.h"
#include "UnitScreenTransfer730.h"
#include "WelcomePayload.h"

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
    LabelTransferStatus->hide();
    const QString entry = ComboBoxComPort->currentText();
    // A port given up on leaves the page as it is, with Back and Cancel.
    const bool opened = NativePortNaming() == TPortNaming::ComNumber
                            ? TessolinTransfer->OpenLink(ComPortNumber(entry), TransferBaud)
                            : TessolinTransfer->OpenLink(ComPortName(entry), TransferBaud);
    if (!opened) {
        LabelTransferStatus->setText(
            QStringLiteral("No port was opened. Click \"< Back\" to choose another "
                           "port, or Cancel."));
        LabelTransferStatus->show();
    }
    FTransferPageActive = true;
}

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
        if (!WelcomePayload::GaugeMatches(RadioButton730961->isChecked(), TessolinTransfer->InstrumentType)) {
            KWizardWelcomeScreen->SetActivePage(PageNumber(ErrorPage));
            MemoError->setPlainText(QStringLiteral("Invalid Gauge Type"));
            return;
        }
        const QByteArray payload =
            WelcomePayload::Build(WelcomeEnabled, WelcomeScreen->Width(), WelcomeScreen->Height(),
                                  WelcomeScreen->Packed());
        WelcomePayload::CheckFits(payload, ScreenPageCount());
        PageNumber(TransferingPage)->SetEnabledButtons(TWizardButton::Cancel);
        TessolinTransfer->OnPageUploadComplete = [this] { HandleUploadComplete(); };
        TessolinTransfer->UploadData = payload;
        TessolinTransfer->StartPageUpload(
            WelcomePayload::FirstPage(TessolinTransfer->InfoValue4(), ScreenPageCount()));
    });
}

void TFormPelmora::TessolinTransferProgress(int pos, int max) {
    ProgressBarTransfer->setMaximum(max);
    // The last frame of an upload reports one past the maximum: that is full.
    ProgressBarTransfer->setValue(qBound(ProgressBarTransfer->minimum(), pos, max));
}

void TFormPelmora::HandleUploadComplete() {
    if (!FTransferPageActive)
        return;
    GuardedCall(this, [this] { KWizardWelcomeScreen->SetActivePage(PageNumber(CompletePage)); });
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
    ShowTransferError(WelcomePayload::CommandNotAvailable);
}

// The port's own reason (an ioctl failing, say) would tell the user nothing more.
void TFormPelmora::TessolinTransferLinkLost(const QString&) {
    ShowTransferError(ConnectionLost);
}
