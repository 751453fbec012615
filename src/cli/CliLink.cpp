#include "CliLink.h"

#include "CliCommand.h"
#include "TAppError.h"
#include "TQtLinkEnvironment.h"
#include "ComPortList.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace CliLink {

QCommandLineOption PortOption() {
    return QCommandLineOption(QStringLiteral("port"),
                              QStringLiteral("The gauge's serial port (for example ttyUSB0 or /dev/ttyUSB0)."),
                              QStringLiteral("PORT"));
}

QString RequiredPort(const QCommandLineParser& parser, const QCommandLineOption& option) {
    // A line of 'ports' ("description (ttyUSB0)") names the port in its brackets.
    const QString value = parser.value(option).trimmed();
    const QString port = QFileInfo::exists(value) ? value : ComPortName(value);
    if (port.isEmpty())
        throw TAppError(QStringLiteral("--port is required (see 'pelmora-cli ports')"));
    return port;
}

std::unique_ptr<TTessolinTransfer> NewLink() {
    auto link = std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    link->OnBatchDateInvalid = [](const QString& message) {
        Cli::Err() << "pelmora-cli: warning: " << message << "\n";
        Cli::Err().flush();
    };
    return link;
}

void Open(TTessolinTransfer& link, const QString& port) {
    // No port-selection dialog here: a port that cannot be opened is an error.
    if (!link.OpenLink(port, 19200))
        throw TAppError(link.LastError());
}

QByteArray CommandText(const QString& text) {
    return text.toLatin1().replace('|', LinkByte::FS);
}


} // namespace CliLink
