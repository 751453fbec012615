#include "CliCommand.h"

#include "CliLink.h"
#include "PrintableText.h"
#include "FlashReadBack.h"
#include "MultiUpload.h"
#include "SetupFile.h"
#include "TAppError.h"
#include "UploadCommand.h"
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

} // namespace

void TCliUpload::Start(TTessolinTransfer& link) {
    Verifying = false;
    try {
        Started = StartWelcomeUpload(link, GaugeType == 0, WelcomeEnabled, Screen.Width(), Screen.Height(),
                                     Screen.Packed());
    } catch (const TAppError& error) {
        Failure = error.Message(); // no exception may leave the link's handler
        return;
    }
    if (Started.Outcome != TWelcomeUpload::Started)
        Failure = Started.Message;
}

void TCliUpload::Uploaded(TTessolinTransfer& link) {
    if (Verify == TVerify::No) {
        Done = true;
        return;
    }
    Verifying = true;
    if (!FlashReadBack::Start(link, Started))
        Failure = QStringLiteral("The pages just written cannot be read back");
}

void TCliUpload::ReadBack(const TTessolinTransfer& link) {
    if (const std::optional<QString> difference = FlashReadBack::Check(link, Started))
        Failure = *difference;
    else
        Done = Verified = true;
}

void TCliUpload::Refused(const TTessolinTransfer& link) {
    if (!Verifying) {
        Failure = WelcomePayload::CommandNotAvailable;
        return;
    }
    if (!FlashReadBack::RefusedAtFirstPage(link)) {
        Failure = FlashReadBack::RefusedMidway(link);
        return;
    }
    const QString unverified = FlashReadBack::CannotReadBack + QStringLiteral(": the welcome screen was uploaded "
                                                                              "but could not be verified");
    // Asked for by name, a check that cannot be made is a failure.
    if (Verify == TVerify::Asked) {
        Failure = unverified;
        return;
    }
    Warning = unverified;
    Done = true;
}

void TCliUpload::Connect(TTessolinTransfer& link) {
    // Again after a gauge reset, but not once the outcome is known.
    link.OnInstrumentConnect = [this, &link] {
        if (!Ended())
            Start(link);
    };
    link.OnPageUploadComplete = [this, &link] { Uploaded(link); };
    link.OnPageDownloadComplete = [this, &link] { ReadBack(link); };
    link.OnTimeout = [this, &link] { Failure = CliLink::NoAnswer(link); };
    link.OnCommandNotAvailable = [this, &link] { Refused(link); };
    link.OnLinkLost = [this](const QString& message) { Failure = message; };
    link.OnGaveUp = [this](const QString& message) { Failure = message; };
}

void TCliUpload::Run(TTessolinTransfer& link, const QString& portName) {
    Connect(link);
    CliLink::Open(link, portName);
    CliLink::Wait(link, [this] { return Ended(); }, Failure);
    link.CloseLink();
}

int RunUpload(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    parser.addOption(port);
    const QCommandLineOption verify(
        QStringLiteral("verify"),
        QStringLiteral("Fail when the pages cannot be read back (they are read back and compared by default)."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Do not read the pages back afterwards."));
    parser.addOptions({verify, noVerify});
    const TMultiUploadOptions multi(parser);
    parser.addPositionalArgument(QStringLiteral("SETUP.gsu"), QStringLiteral("The setup to put into the gauge."));
    // Several --port: one gauge on each, all at once.
    Cli::Parse(parser, arguments, QStringLiteral("Uploads a setup's welcome screen to the gauge."),
               {port.names().constFirst()});
    const QString fileName = Cli::OnePositional(parser, QStringLiteral("setup file"));
    Cli::RefuseTogether(parser, {verify, noVerify});
    if (multi.Wanted(parser, port)) // every gauge there is verified by read-back
        return RunMultiUpload(parser, multi, port, fileName);
    const QString portName = CliLink::RequiredPort(parser, port);

    TCliUpload upload;
    upload.Verify = parser.isSet(noVerify) ? TCliUpload::TVerify::No
                    : parser.isSet(verify) ? TCliUpload::TVerify::Asked
                                           : TCliUpload::TVerify::ByDefault;
    LoadSetupFile(fileName, upload.WelcomeEnabled, upload.GaugeType, upload.Screen);

    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    link->OnProgress = ShowProgress;
    upload.Run(*link, portName);
    if (::isatty(STDERR_FILENO))
        Cli::Err() << "\n";
    if (!upload.Done)
        throw TAppError(upload.Failure);
    Cli::Out() << "Welcome screen uploaded to pages " << upload.Started.FirstPage << " to "
               << upload.Started.LastPage << "\n";
    if (!upload.Warning.isEmpty())
        Cli::Err() << "pelmora-cli: warning: " << PrintableText(upload.Warning) << "\n";
    else if (upload.Verified)
        Cli::Out() << "Verified: the pages read back hold the welcome screen byte for byte\n";
    Cli::Out().flush();
    Cli::Err().flush();
    return 0;
}
