#include "CliCommand.h"

#include "CliLink.h"
#include "CliRecords.h"
#include "PrintableText.h"
#include "MultiUpload.h"
#include "UploadJob.h"
#include "SetupFile.h"
#include "TAppError.h"
#include "TUploadSession.h"

#include <QCoreApplication>
#include <unistd.h>

namespace {

constexpr int BarWidth = 40;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(UploadCommand)
};

void ShowProgress(int written, int total) {
    if (total <= 0 || !::isatty(STDERR_FILENO))
        return;
    const int filled = written * BarWidth / total;
    Cli::Err() << "\r[" << QString(filled, QChar('#')) << QString(BarWidth - filled, QChar('.')) << "] "
               << written * 100 / total << "%";
    Cli::Err().flush();
}

// One gauge on one port: the session runs the road, this only prints it.
int UploadToOnePort(const QString& portName, const TUploadSetup& setup, TUploadSession::TVerify verify) {
    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    TUploadSession session(*link, setup.Screen());
    session.Verify = verify;
    session.OnProgress = ShowProgress;
    CliLink::Open(*link, portName);
    QString idle;
    try {
        CliLink::Wait(*link, [&session] { return session.Finished(); }, idle);
    } catch (const TInterrupted&) {
        // The link is closed; what the gauge holds is still to be said.
        session.End(TUploadSession::TFailure::Interrupted);
        if (::isatty(STDERR_FILENO))
            Cli::Err() << "\n";
        Cli::Err() << "pelmora-cli: " << PrintableText(session.Message()) << "\n";
        throw;
    }
    if (!idle.isEmpty())
        session.End(TUploadSession::TFailure::NoAnswer, idle);
    link->CloseLink();
    if (::isatty(STDERR_FILENO))
        Cli::Err() << "\n";
    if (!session.Succeeded())
        throw TAppError(session.Message());
    Cli::Out() << Text::tr("Welcome screen uploaded to pages %1 to %2").arg(session.FirstPage()).arg(session.LastPage())
               << "\n";
    if (session.Result() == TUploadSession::TResult::Verified)
        Cli::Out() << Text::tr("Verified: the pages read back hold the welcome screen byte for byte") << "\n";
    else if (verify == TUploadSession::TVerify::Skip)
        Cli::Out() << Text::tr("Not verified: the pages were not read back (--no-verify)") << "\n";
    else
        Cli::Err() << "pelmora-cli: " << Text::tr("warning: %1").arg(PrintableText(session.Message())) << "\n";
    Cli::Out().flush();
    Cli::Err().flush();
    return 0;
}

} // namespace

int RunUpload(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    parser.addOption(port);
    const QCommandLineOption verify(
        QStringLiteral("verify"),
        Text::tr("Fail when the pages cannot be read back (they are read back and compared by default)."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"), Text::tr("Do not read the pages back afterwards."));
    parser.addOptions({verify, noVerify});
    const TMultiUploadOptions multi(parser);
    const TCliRecordsOptions records(parser, true);
    parser.addPositionalArgument(QStringLiteral("SETUP.gsu"), Text::tr("The setup to put into the gauge."));
    // Several --port: one gauge on each, all at once.
    Cli::Parse(parser, arguments, Text::tr("Uploads a setup's welcome screen to the gauge."), {port.names().constFirst()});
    Cli::RefuseTogether(parser, {verify, noVerify});
    if (parser.isSet(multi.Force) && !parser.isSet(multi.Watch))
        throw TUsageError(Text::tr("--force only applies to --watch (the other uploads always write)"));
    const QString fileName = Cli::OnePositional(parser, Text::tr("setup file"));
    const TUploadSession::TVerify policy = parser.isSet(noVerify) ? TUploadSession::TVerify::Skip
                                           : parser.isSet(verify) ? TUploadSession::TVerify::Require
                                                                  : TUploadSession::TVerify::Try;
    const TCliRecording recording(records.Resolve(parser));
    if (multi.Wanted(parser, port))
        return RunMultiUpload(parser, multi, port, fileName, policy, recording);
    const QString portName = CliLink::RequiredPort(parser, port);
    TUploadSetup setup;
    LoadSetupFile(fileName, setup.WelcomeEnabled, setup.GaugeType, setup.Screen730);
    recording.Apply(setup, fileName);
    return UploadToOnePort(portName, setup, policy);
}
