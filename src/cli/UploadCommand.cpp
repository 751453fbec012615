#include "CliCommand.h"

#include "CliLink.h"
#include "SetupFile.h"
#include "TAppError.h"
#include "WelcomePayload.h"

#include <unistd.h>

namespace {

bool GaugeMatches(int gaugeType, TInstrumentType model) {
    if (gaugeType == 0)
        return model == it730 || model == it582 || model == it961;
    return model == it807;
}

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
    bool Done = false;
    QString Failure;

    void Start(TTessolinTransfer& link) {
        if (!GaugeMatches(GaugeType, link.InstrumentType)) {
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
        link.UploadData = payload;
        link.StartPageUpload(WelcomePayload::FirstPage(link.InfoValue4(), pageCount));
    }
    bool Ended() const { return Done || !Failure.isEmpty(); }
};

} // namespace

int RunUpload(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    parser.addOption(port);
    parser.addPositionalArgument(QStringLiteral("SETUP.gsu"), QStringLiteral("The setup to put into the gauge."));
    Cli::Parse(parser, arguments, QStringLiteral("Uploads a setup's welcome screen to the gauge."));
    const QString fileName = Cli::OnePositional(parser, QStringLiteral("setup file"));
    const QString portName = CliLink::RequiredPort(parser, port);

    TUpload upload;
    LoadSetupFile(fileName, upload.WelcomeEnabled, upload.GaugeType, upload.Screen);

    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    link->OnInstrumentConnect = [&] { upload.Start(*link); }; // again after a gauge reset
    link->OnProgress = ShowProgress;
    link->OnPageUploadComplete = [&] { upload.Done = true; };
    link->OnTimeout = [&] { upload.Failure = CliLink::GaugeFailedToRespond; };
    link->OnCommandNotAvailable = [&] {
        upload.Failure = QStringLiteral("The gauge does not support downloading welcome screens");
    };
    link->OnLinkLost = [&](const QString& message) { upload.Failure = message; };
    CliLink::Open(*link, portName);
    if (!CliLink::RunUntil([&] { return upload.Ended(); }, 300000))
        upload.Failure = QStringLiteral("The upload did not finish within 300 seconds");
    link->CloseLink();
    if (::isatty(STDERR_FILENO))
        Cli::Err() << "\n";
    if (!upload.Done)
        throw TAppError(upload.Failure);
    Cli::Out() << "Welcome screen uploaded to pages " << link->FirstPage() << " to " << link->CurrentPage() - 1
               << "\n";
    Cli::Out().flush();
    return 0;
}
