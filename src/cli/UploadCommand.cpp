/*
 * Uploads a setup's welcome screen to gauges. RunUpload resolves the verify policy and the
 * recording options, then sends several ports or watch mode to RunMultiUpload. A single port goes
 * through UploadToOnePort, which runs the same TWatchEngine once with a TOnePortReport. That
 * listener draws a progress bar on a terminal and keeps the final result, which is turned into
 * output, an error or an interruption.
 */
#include "CliCommand.h"

#include "CliLink.h"
#include "CliRecords.h"
#include "MultiUpload.h"
#include "PrintableText.h"
#include "SetupFile.h"
#include "TAppError.h"
#include "TUploadSession.h"
#include "UploadReport.h"
#include "WatchEngine.h"

#include <QCoreApplication>
#include <unistd.h>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(UploadCommand)
};

// One gauge on one port, run by the same engine as several ports: this only
// draws its bar on a terminal and keeps its result.
class TOnePortReport : public TProductionListener {
  public:
    // Identification is treated as a progress change, so a bar can appear as soon as uploading
    // begins.
    void Identified(const TJobStatus& job) override { ProgressChanged(job); }
    void ProgressChanged(const TJobStatus& job) override {
        // The bar is drawn only while uploading, with a positive total, and when stderr is a
        // terminal, so redirected output gets no carriage returns.
        if (job.State != TUploadSession::TState::Uploading || job.ProgressTotal <= 0 || !FTerminal)
            return;
        // The carriage return redraws the bar on the same line.
        Cli::Err() << "\r" << ProgressBar(job.ProgressWritten, job.ProgressTotal);
        Cli::Err().flush();
        FBarShown = true;
    }
    void Finished(const TJobResult& result) override {
        // Ends the bar's line so the next message starts on a new line.
        if (FBarShown)
            Cli::Err() << "\n";
        FBarShown = false;
        Result = result;
    }
    void Skipped(const TJobResult& result) override { Result = result; }
    void Note(const QString&, TPortEvent, const QString&) override {}

    // Set by Finished or Skipped and read by UploadToOnePort after the engine returns.
    TJobResult Result;

  private:
    // The terminal test is made once, when the report is created.
    const bool FTerminal = ::isatty(STDERR_FILENO);
    bool FBarShown = false;
};

int UploadToOnePort(const QString& portName, const TUploadSetup& setup,
                    TUploadSession::TVerify verify) {
    TOnePortReport report;
    TWatchEngine engine(setup, report, verify, false);
    // Starts a single job on the one port.
    engine.StartOnce({portName}, false);
    engine.RunUntilDone();
    const TJobResult& result = report.Result;
    // A stop signal wins over the result: the message is still printed, then TInterrupted carries
    // the signal number.
    if (const int signal = engine.StopSignal()) {
        // The link is closed; what the gauge holds is still to be said.
        Cli::Err() << "pelmora-cli: " << PrintableText(result.Message) << "\n";
        throw TInterrupted(signal);
    }
    if (result.Kind != TResultKind::Ok)
        throw TAppError(result.Message);
    Cli::Out() << Text::tr("Welcome screen uploaded to pages %1 to %2")
                      .arg(result.FirstPage)
                      .arg(result.LastPage)
               << "\n";
    // Three outcomes: verified, skipped by --no-verify, or attempted but not confirmed. The last
    // is only a warning on stderr, since under the default policy a failed read-back does not fail
    // the upload.
    if (result.Verified)
        Cli::Out() << Text::tr(
                          "Verified: the pages read back hold the welcome screen byte for byte")
                   << "\n";
    else if (verify == TUploadSession::TVerify::Skip)
        Cli::Out() << Text::tr("Not verified: the pages were not read back (--no-verify)") << "\n";
    else
        Cli::Err() << "pelmora-cli: " << Text::tr("warning: %1").arg(PrintableText(result.Message))
                   << "\n";
    Cli::Out().flush();
    Cli::Err().flush();
    return 0;
}

} // namespace

int RunUpload(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    parser.addOption(port);
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    Text::tr("Fail when the pages cannot be read back (they are "
                                             "read back and compared by default)."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      Text::tr("Do not read the pages back afterwards."));
    parser.addOptions({verify, noVerify});
    const TMultiUploadOptions multi(parser);
    const TCliRecordsOptions records(parser, true);
    parser.addPositionalArgument(QStringLiteral("SETUP.gsu"),
                                 Text::tr("The setup to put into the gauge."));
    // Several --port: one gauge on each, all at once.
    Cli::Parse(parser, arguments, Text::tr("Uploads a setup's welcome screen to the gauge."),
               {port.names().constFirst()});
    Cli::RefuseTogether(parser, {verify, noVerify});
    // --force is accepted only together with --watch.
    if (parser.isSet(multi.Force) && !parser.isSet(multi.Watch))
        throw TUsageError(
            Text::tr("--force only applies to --watch (the other uploads always write)"));
    const QString fileName = Cli::OnePositional(parser, Text::tr("setup file"));
    // The default is Try, --verify gives Require and --no-verify gives Skip. The two flags are
    // refused together above.
    const TUploadSession::TVerify policy = parser.isSet(noVerify) ? TUploadSession::TVerify::Skip
                                           : parser.isSet(verify) ? TUploadSession::TVerify::Require
                                                                  : TUploadSession::TVerify::Try;
    const TCliRecording recording(records.Resolve(parser));
    // Several ports or watch mode are handed off whole, and the single-port path below is not
    // used.
    if (multi.Wanted(parser, port))
        return RunMultiUpload(parser, multi, port, fileName, policy, recording);
    const QString portName = CliLink::RequiredPort(parser, port);
    TUploadSetup setup;
    // The loaded setup has the recording details applied before the upload starts.
    LoadSetupFile(fileName, setup.WelcomeEnabled, setup.GaugeType, setup.Screen730);
    recording.Apply(setup, fileName);
    return UploadToOnePort(portName, setup, policy);
}
