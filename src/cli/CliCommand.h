#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

// One subcommand of pelmora-cli. Run gets the arguments after the
// subcommand's name (program name first, as QCommandLineParser wants) and
// answers the exit code; it throws TAppError for any failure.
struct TCliCommand {
    const char* Name;
    const char* Summary;
    int (*Run)(const QStringList& arguments);
};

namespace Cli {
QTextStream& Out();
QTextStream& Err();
// Parses the arguments, handles --help; throws TAppError on unknown options
// and on an option of one value given more than once, unless it is named in
// repeatable.
void Parse(QCommandLineParser& parser, const QStringList& arguments, const QString& description,
           const QStringList& repeatable = {});
// The single positional argument named what, or a TAppError naming it.
QString OnePositional(const QCommandLineParser& parser, const QString& what);
} // namespace Cli

// Subcommands, one file each.
int RunShow(const QStringList& arguments);
int RunPorts(const QStringList& arguments);
int RunIdentify(const QStringList& arguments);
int RunUpload(const QStringList& arguments);
int RunConvert(const QStringList& arguments);
int RunReadFlash(const QStringList& arguments);
int RunReadBatches(const QStringList& arguments);
