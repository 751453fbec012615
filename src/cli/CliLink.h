#pragma once

#include "UnitScreenTransfer730.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <memory>

// What the link commands share: the real link, the --port option and the
// command texts given on the command line.
namespace CliLink {

QCommandLineOption PortOption();
QString RequiredPort(const QCommandLineParser& parser, const QCommandLineOption& option);
std::unique_ptr<TTessolinTransfer> NewLink();
// Opens at 19200 as the wizard does; throws TAppError when no port opens.
void Open(TTessolinTransfer& link, const QString& port);
// A gauge command text given on the command line: '|' separates its fields.
QByteArray CommandText(const QString& text);
} // namespace CliLink
