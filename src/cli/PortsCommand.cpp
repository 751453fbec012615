/*
 * Lists serial ports, either those the --port patterns expand to or the full list from
 * ListComPorts. Each entry is printed with an indented line below it, taken from DescribePorts.
 */
#include "CliCommand.h"

#include "ComPortScan.h"
#include "PortDetails.h"
#include "PortScan.h"
#include "PrintableText.h"

int RunPorts(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption only(
        QStringLiteral("port"),
        TCli::tr("Show only the ports that match PATTERN: a name, a path or a glob "
                 "such as '/dev/pts/*' (may be given more than once)."),
        QStringLiteral("PATTERN"));
    parser.addOption(only);
    Cli::Parse(
        parser, arguments,
        TCli::tr("Lists the serial ports a gauge can be connected to, as the wizard offers them,\n"
                 "each with an indented line under it: whether it is free, in use by another\n"
                 "program (named), or out of reach, and what the system tells of the adapter.\n"
                 "A port's first line, or the name in its brackets, can be given to --port."),
        {only.names().constFirst()});
    Cli::NoPositional(parser);
    QStringList entries;
    if (parser.isSet(only))
        entries = PortScan::Expand(parser.values(only));
    else
        ListComPorts(entries);
    for (const TPortDetails& port : DescribePorts(entries))
        Cli::Out() << PrintableText(port.Entry) << "\n    " << PrintableText(PortDetailsText(port))
                   << "\n";
    Cli::Out().flush();
    return 0;
}
