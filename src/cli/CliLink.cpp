#include "CliLink.h"

#include "CliCommand.h"
#include "ComPortList.h"
#include "PrintableText.h"
#include "RunEventsUntil.h"
#include "StopSignals.h"
#include "TAppError.h"
#include "TQtLinkEnvironment.h"
#include "TUploadSession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

int ReceivedSignal = 0;

// The waits notice the signal on their next pass of the event loop and close
// the link before the program ends, so that the gauge hears the end of
// communications and the port's lock is removed.
std::unique_ptr<TStopSignals> Signals;

} // namespace

namespace CliLink {

QCommandLineOption PortOption() {
    return QCommandLineOption(
        QStringLiteral("port"),
        TCli::tr("The gauge's serial port (for example ttyUSB0 or /dev/ttyUSB0)."),
        QStringLiteral("PORT"));
}

QString RequiredPort(const QCommandLineParser& parser, const QCommandLineOption& option) {
    // A line of 'ports' ("description (ttyUSB0)") names the port in its brackets.
    const QString value = parser.value(option).trimmed();
    const QString port = QFileInfo::exists(value) ? value : ComPortName(value);
    if (port.isEmpty())
        throw TUsageError(TCli::tr("--port is required; 'pelmora-cli ports' lists the ports"));
    return port;
}

std::unique_ptr<TTessolinTransfer> NewLink() {
    auto link = std::make_unique<TTessolinTransfer>(std::make_unique<TQtLinkEnvironment>());
    link->OnBatchDateInvalid = [](const QString& message) {
        Cli::Err() << "pelmora-cli: " << TCli::tr("warning: %1").arg(PrintableText(message))
                   << "\n";
        Cli::Err().flush();
    };
    return link;
}

void Open(TTessolinTransfer& link, const QString& port) {
    if (!Signals)
        Signals =
            std::make_unique<TStopSignals>([](int signalNumber) { ReceivedSignal = signalNumber; });
    // No port-selection dialog here: a port that cannot be opened is an error.
    if (!link.OpenLink(port, 19200))
        throw TAppError(link.LastError());
}

void ReleaseSignals() {
    Signals.reset();
}

int PendingSignal() {
    return ReceivedSignal;
}

void KeepFailure(TTessolinTransfer& link, QString& failure) {
    link.OnFailure = [&link, &failure](TLinkFailure kind, const QString& message) {
        failure = TUploadSession::LinkFailureText(link, kind, message);
    };
}

void Wait(TTessolinTransfer& link, const std::function<bool()>& ended, QString& failure) {
    while (!ended()) {
        if (const int signalNumber = ReceivedSignal) {
            link.CloseLink();
            throw TInterrupted(signalNumber);
        }
        if (link.MsSinceLastByte() > IdleLimitMs) {
            failure = TUploadJob::IdleMessage(link);
            return;
        }
        RunEventsUntil([] { return false; }, 5);
    }
}

QByteArray CommandText(const QString& text) {
    return text.toLatin1().replace('|', LinkByte::FS);
}

} // namespace CliLink
