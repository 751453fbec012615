#pragma once

#include "TAppError.h"
#include "UnitScreenTransfer730.h"
#include "UploadJob.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <functional>
#include <memory>

// SIGINT, SIGTERM or SIGHUP arrived while a link command ran; the link is
// closed.
class TInterrupted : public TAppError {
  public:
    explicit TInterrupted(int signalNumber)
        : TAppError(QStringLiteral("interrupted")), Signal(signalNumber) {}
    int Signal;
};

// What the link commands share: the real link, the --port option and the
// command texts given on the command line.
namespace CliLink {

// With no byte from the gauge for this long, a command gives up.
constexpr int IdleLimitMs = TUploadJob::IdleLimitMs;

QCommandLineOption PortOption();
QString RequiredPort(const QCommandLineParser& parser, const QCommandLineOption& option);
std::unique_ptr<TTessolinTransfer> NewLink();
// Opens at 19200 as the wizard does; throws TAppError when no port opens.
// From here on SIGINT, SIGTERM and SIGHUP end the command through Wait.
void Open(TTessolinTransfer& link, const QString& port);
// Runs the event loop until ended() holds. With no byte from the gauge for
// IdleLimitMs it sets failure, naming what the link was waiting for. On
// SIGINT, SIGTERM or SIGHUP it closes the link (end-of-communications byte, port and
// its lock released) and throws TInterrupted.
void Wait(TTessolinTransfer& link, const std::function<bool()>& ended, QString& failure);
// The signal that arrived, or 0 (a hang-up counts as SIGTERM).
int PendingSignal();
// Gives the stop signals back to their previous handlers; before the
// application object ends.
void ReleaseSignals();
// Keeps the link's failure, worded as every host words it, in failure.
void KeepFailure(TTessolinTransfer& link, QString& failure);
// A gauge command text given on the command line: '|' separates its fields.
QByteArray CommandText(const QString& text);
} // namespace CliLink
