#include "CliCommand.h"

#include "CliLink.h"
#include "RunEventsUntil.h"
#include "FlashReadBack.h"
#include "MultiUpload.h"
#include "SetupFile.h"
#include "TAppError.h"
#include "WelcomePayload.h"

#include <unistd.h>

namespace {


void ShowProgress(int pos, int max) {
    if (max <= 0 || !::isatty(STDERR_FILENO))
        return;
    const int shown = qBound(0, pos, max); // the last frame reports one past the end
    const int width = 40;
    const int filled = shown * width / max;
    Cli::Err() << "\r[" << QString(filled, QChar('#')) << QString(width - filled, QChar('.')) << "] "
               << shown * 100 / max << "%";
    Cli::Err().flush();
}

// One upload as the wizard runs it, driven by the link's events.
struct TUpload {
    bool WelcomeEnabled = true;
    int GaugeType = 0;
    TScreen730 Screen;
    bool Verify = false;
    bool Verifying = false;
    QByteArray Payload;
    int FirstPage = 0;
    int EndPage = 0; // one past the last page written
    bool Done = false;
    QString Failure;
    QString Warning;

    void Start(TTessolinTransfer& link) {
        Verifying = false;
        if (!WelcomePayload::GaugeMatches(GaugeType == 0, link.InstrumentType)) {
            Failure = QStringLiteral("Invalid Gauge Type");
            return;
        }
        const int pageCount = WelcomePayload::PageCount(Screen.Height());
        QByteArray payload;
        try {
            payload = WelcomePayload::Build(WelcomeEnabled, Screen.Width(), Screen.Height(), Screen.Packed());
            WelcomePayload::CheckFits(payload, pageCount);
        } catch (const TAppError& error) {
            Failure = error.Message(); // no exception may leave the link's handler
            return;
        }
        Payload = payload;
        link.UploadData = payload;
        link.StartPageUpload(WelcomePayload::FirstPage(link.InfoValue4(), pageCount));
    }
    void Uploaded(TTessolinTransfer& link) {
        FirstPage = link.FirstPage();
        EndPage = link.CurrentPage();
        if (!Verify) {
            Done = true;
            return;
        }
        Verifying = true;
        link.StartPageDownload(FirstPage, FlashReadBack::PagesFor(int(Payload.size())));
    }
    void ReadBack(const TTessolinTransfer& link) {
        if (const std::optional<QString> difference = FlashReadBack::FirstDifference(Payload, link.UploadData, FirstPage))
            Failure = QStringLiteral("The welcome screen read back differs from what was written at ") + *difference;
        else
            Done = true;
    }
    void Refused() {
        if (!Verifying) {
            Failure = WelcomePayload::CommandNotAvailable;
            return;
        }
        Warning = FlashReadBack::CannotReadBack + QStringLiteral(": the welcome screen was uploaded but not verified");
        Done = true;
    }
    bool Ended() const { return Done || !Failure.isEmpty(); }
};

} // namespace

int RunUpload(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    parser.addOption(port);
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("Read the pages back afterwards and compare them byte for byte."));
    parser.addOption(verify);
    const TMultiUploadOptions multi(parser);
    parser.addPositionalArgument(QStringLiteral("SETUP.gsu"), QStringLiteral("The setup to put into the gauge."));
    Cli::Parse(parser, arguments, QStringLiteral("Uploads a setup's welcome screen to the gauge."));
    const QString fileName = Cli::OnePositional(parser, QStringLiteral("setup file"));
    if (multi.Wanted(parser, port)) // every gauge there is verified by read-back
        return RunMultiUpload(parser, multi, port, fileName);
    const QString portName = CliLink::RequiredPort(parser, port);

    TUpload upload;
    upload.Verify = parser.isSet(verify);
    LoadSetupFile(fileName, upload.WelcomeEnabled, upload.GaugeType, upload.Screen);

    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    // Again after a gauge reset, but not once the outcome is known.
    link->OnInstrumentConnect = [&] {
        if (!upload.Ended())
            upload.Start(*link);
    };
    link->OnProgress = ShowProgress;
    link->OnPageUploadComplete = [&] { upload.Uploaded(*link); };
    link->OnPageDownloadComplete = [&] { upload.ReadBack(*link); };
    link->OnTimeout = [&] { upload.Failure = WelcomePayload::GaugeFailedToRespond; };
    link->OnCommandNotAvailable = [&] { upload.Refused(); };
    link->OnLinkLost = [&](const QString& message) { upload.Failure = message; };
    CliLink::Open(*link, portName);
    if (!RunEventsUntil([&] { return upload.Ended(); }, 300000))
        upload.Failure = QStringLiteral("The upload did not finish within 300 seconds");
    link->CloseLink();
    if (::isatty(STDERR_FILENO))
        Cli::Err() << "\n";
    if (!upload.Done)
        throw TAppError(upload.Failure);
    Cli::Out() << "Welcome screen uploaded to pages " << upload.FirstPage << " to " << upload.EndPage - 1 << "\n";
    if (!upload.Warning.isEmpty())
        Cli::Err() << "pelmora-cli: warning: " << upload.Warning << "\n";
    else if (upload.Verify)
        Cli::Out() << "Verified: the pages read back hold the welcome screen byte for byte\n";
    Cli::Out().flush();
    Cli::Err().flush();
    return 0;
}
