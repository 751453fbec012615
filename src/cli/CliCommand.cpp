/*
 * Shared parsing helpers for the subcommands of the command-line tool. Parse sets up --help,
 * parses, prints help and exits with 0 when asked, then refuses repeated single-value options.
 * After Parse, a subcommand checks its positional arguments with OnePositional or NoPositional and
 * mutually exclusive options with RefuseTogether. Every refusal throws TUsageError. Out and Err
 * are streams shared across all calls.
 */
#include "CliCommand.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

// Qt's help starts with its own "Usage: %1" naming the program's full path,
// translated by Qt's catalog when one is installed; the user typed
// "pelmora-cli COMMAND".
QString HelpText(const QCommandLineParser& parser, const QString& command) {
    // The usage line is rebuilt with the same translation that Qt uses, so it matches only when
    // both agree; when they don't, Qt's help is printed as it is.
    QString text = parser.helpText();
    const char* const usage = "Usage: %1";
    const QString program = QCoreApplication::arguments().constFirst();
    const QString qtLine = QCoreApplication::translate("QCommandLineParser", usage).arg(program);
    if (text.startsWith(qtLine))
        text.replace(0, qtLine.size(),
                     QCoreApplication::translate("QCommandLineParser", usage).arg(command));
    return text + QLatin1Char('\n') + Cli::ExitCodesHelp() + QLatin1Char('\n');
}

// Qt's parser ends its sentence; ours go on with where to look.
QString WithoutFullStop(QString text) {
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The last of repeated values would silently win, so "--gauge 807 --gauge
// 730" is refused.
void RefuseRepeatedValues(const QCommandLineParser& parser, const QStringList& repeatable) {
    QStringList seen;
    // A name given twice appears twice here, so seen makes sure each name is checked only once;
    // names in repeatable are never checked.
    for (const QString& name : parser.optionNames()) {
        if (seen.contains(name) || repeatable.contains(name))
            continue;
        seen.append(name);
        const QStringList values = parser.values(name);
        // For example, "--gauge 807 --gauge 730" gives "--gauge is given 2 times (807, 730)"; a
        // one-letter name gets a single dash.
        if (values.size() > 1)
            throw TUsageError(
                TCli::tr("%1%2 is given %3 times (%4); give it once")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name)
                    .arg(values.size())
                    .arg(values.join(QStringLiteral(", "))));
    }
}

} // namespace

namespace Cli {

// A function-local static is created on first use and lives for the whole process, so text can
// stay buffered across calls until it is flushed.
QTextStream& Out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& Err() {
    static QTextStream stream(stderr);
    return stream;
}

void Parse(QCommandLineParser& parser, const QStringList& arguments, const QString& description,
           const QStringList& repeatable) {
    parser.setApplicationDescription(description);
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments))
        throw TUsageError(WithoutFullStop(parser.errorText()));
    // std::exit skips the destructors of local objects, so the help is flushed first; without the
    // flush it could be lost.
    if (parser.isSet(help)) {
        Out() << HelpText(parser, arguments.constFirst());
        Out().flush();
        std::exit(0);
    }
    RefuseRepeatedValues(parser, repeatable);
}

QString OnePositional(const QCommandLineParser& parser, const QString& what) {
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        throw TUsageError(TCli::tr("expected exactly one %1").arg(what));
    return positional.first();
}

void NoPositional(const QCommandLineParser& parser) {
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty())
        throw TUsageError(TCli::tr("unexpected argument \"%1\"").arg(positional.constFirst()));
}

void RefuseTogether(const QCommandLineParser& parser, const QList<QCommandLineOption>& options) {
    QStringList given;
    for (const QCommandLineOption& option : options)
        if (parser.isSet(option))
            given << QStringLiteral("--") + option.names().constLast();
    if (given.size() > 1)
        throw TUsageError(TCli::tr("%1 exclude each other; give one of them")
                              .arg(given.join(QStringLiteral(" and "))));
}

QString ExitCodesHelp() {
    return TCli::tr("Exit codes: 0 success, 1 failure, 2 usage error, 130 interrupted (Ctrl+C),\n"
                    "143 ended by SIGTERM or a hang-up.");
}

} // namespace Cli
