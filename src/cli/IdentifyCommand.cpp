/*
 * Runs an upload session in identify-only mode on one port and waits until it finishes or the link
 * goes idle. It then closes the link and prints the gauge's identification fields with the baud
 * rate that was in use when the session finished.
 */
#include "CliCommand.h"

#include "CliLink.h"
#include "PrintableText.h"
#include "TAppError.h"
#include "TUploadSession.h"

namespace {

// Indexed directly with link->InstrumentType, so the order follows that value's numbering.
const char* const TypeNames[] = {"it730", "it582", "it961", "it807", "itUnknown"};

} // namespace

int RunIdentify(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    parser.addOption(port);
    Cli::Parse(parser, arguments,
               TCli::tr("Finds the gauge on a port and prints its identification."));
    Cli::NoPositional(parser);
    const QString portName = CliLink::RequiredPort(parser, port);

    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    // The upload session only looking: its failures read as an upload's do.
    TUploadSession session(*link, TUploadScreen());
    session.IdentifyOnly = true;
    qint32 rate = 0;
    // The rate is captured while the link is still open, since the link is closed before anything
    // is printed.
    session.OnFinished = [&] { rate = link->CurrentBaudRate(); };
    CliLink::Open(*link, portName);
    // Polling ends by itself after about 5.25 s.
    QString idle;
    CliLink::Wait(
        *link, [&] { return session.Finished(); }, idle);
    // An idle text ends the session as NoAnswer with that text, so the error thrown below comes
    // from the session's message.
    if (!idle.isEmpty())
        session.End(TUploadSession::TFailure::NoAnswer, idle);
    link->CloseLink();
    if (!session.Succeeded())
        throw TAppError(session.Message());

    // The fields are the gauge's own bytes.
    Cli::Out() << "Model: " << PrintableText(link->InstrumentTypeString) << " ("
               << TypeNames[link->InstrumentType] << ")\n"
               << "Firmware: " << PrintableText(link->FirmwareVersion()) << "\n"
               << "InfoValue2: " << link->InfoValue2() << "\n"
               << "InfoValue3: " << link->InfoValue3() << "\n"
               << "InfoValue4: " << link->InfoValue4() << "\n"
               << "InfoValue5: " << link->InfoValue5() << "\n"
               << "Baud rate: " << rate << "\n";
    Cli::Out().flush();
    return 0;
}
