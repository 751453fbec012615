#include "CliCommand.h"

#include "CliLink.h"
#include "PrintableText.h"
#include "WelcomePayload.h"
#include "TAppError.h"

namespace {

const char* const TypeNames[] = {"it730", "it582", "it961", "it807", "itUnknown"};

} // namespace

int RunIdentify(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    parser.addOption(port);
    Cli::Parse(parser, arguments, TCli::tr("Finds the gauge on a port and prints its identification."));
    Cli::NoPositional(parser);
    const QString portName = CliLink::RequiredPort(parser, port);

    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    bool connected = false;
    qint32 rate = 0;
    QString failure;
    link->OnInstrumentConnect = [&] {
        connected = true;
        rate = link->CurrentBaudRate();
    };
    link->OnTimeout = [&] { failure = CliLink::NoAnswer(*link); };
    link->OnLinkLost = [&](const QString& message) { failure = message; };
    CliLink::Open(*link, portName);
    // Polling ends by itself after about 5.25 s.
    CliLink::Wait(*link, [&] { return connected || !failure.isEmpty(); }, failure);
    link->CloseLink();
    if (!connected)
        throw TAppError(failure);

    // The fields are the gauge's own bytes.
    Cli::Out() << "Model: " << PrintableText(link->InstrumentTypeString) << " (" << TypeNames[link->InstrumentType] << ")\n"
               << "Firmware: " << PrintableText(link->FirmwareVersion()) << "\n"
               << "InfoValue2: " << link->InfoValue2() << "\n"
               << "InfoValue3: " << link->InfoValue3() << "\n"
               << "InfoValue4: " << link->InfoValue4() << "\n"
               << "InfoValue5: " << link->InfoValue5() << "\n"
               << "Baud rate: " << rate << "\n";
    Cli::Out().flush();
    return 0;
}
