#include "CliCommand.h"

#include <QSerialPortInfo>
#include <algorithm>

int RunPorts(const QStringList& arguments) {
    QCommandLineParser parser;
    Cli::Parse(parser, arguments, QStringLiteral("Lists the serial ports a gauge can be connected to."));
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.systemLocation() < b.systemLocation();
    });
    // Described ports as "description (port)", the others by their plain name.
    for (const QSerialPortInfo& port : ports) {
        if (port.description().isEmpty())
            Cli::Out() << port.systemLocation() << "\n";
        else
            Cli::Out() << QStringLiteral("%1 (%2)").arg(port.description(), port.systemLocation()) << "\n";
    }
    Cli::Out().flush();
    return 0;
}
