#include "CliCommand.h"

#include "ComPortScan.h"

int RunPorts(const QStringList& arguments) {
    QCommandLineParser parser;
    Cli::Parse(parser, arguments,
               TCli::tr("Lists the serial ports a gauge can be connected to, as the wizard offers them.\n"
                         "A whole line, or the name in its brackets, can be given to --port."));
    Cli::NoPositional(parser);
    QStringList ports;
    ListComPorts(ports);
    for (const QString& entry : ports)
        Cli::Out() << entry << "\n";
    Cli::Out().flush();
    return 0;
}
