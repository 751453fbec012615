#pragma once

#include "ProgramExit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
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

// The translation context of the command-line tool's own texts.
class TCli {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

namespace Cli {
QTextStream& Out();
QTextStream& Err();
// Parses the arguments, handles --help; throws TUsageError on unknown options,
// a missing value and an option of one value given more than once, unless it
// is named in repeatable.
void Parse(QCommandLineParser& parser, const QStringList& arguments, const QString& description,
           const QStringList& repeatable = {});
// The single positional argument named what, or a TUsageError naming it.
QString OnePositional(const QCommandLineParser& parser, const QString& what);
// A TUsageError when arguments that are no option were given to a command
// that takes none.
void NoPositional(const QCommandLineParser& parser);
// A TUsageError when more than one of the options is given.
void RefuseTogether(const QCommandLineParser& parser, const QList<QCommandLineOption>& options);
// The lines --help ends with: what the exit codes mean.
QString ExitCodesHelp();
} // namespace Cli

// Subcommands, one file each.
int RunShow(const QStringList& arguments);
int RunPorts(const QStringList& arguments);
int RunIdentify(const QStringList& arguments);
int RunUpload(const QStringList& arguments);
int RunConvert(const QStringList& arguments);
int RunReadFlash(const QStringList& arguments);
int RunReadBatches(const QStringList& arguments);
int RunRecords(const QStringList& arguments);
