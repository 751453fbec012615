#include "CliCommand.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

// Qt's help starts "Usage: " and the program's full path; the user typed
// "pelmora-cli COMMAND".
QString HelpText(const QCommandLineParser& parser, const QString& command) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    const QString program = usage + QCoreApplication::arguments().constFirst();
    if (text.startsWith(program))
        text.replace(0, program.size(), usage + command);
    return text;
}

// The last of repeated values would silently win, so "--gauge 807 --gauge
// 730" is refused.
void RefuseRepeatedValues(const QCommandLineParser& parser, const QStringList& repeatable) {
    QStringList seen;
    for (const QString& name : parser.optionNames()) {
        if (seen.contains(name) || repeatable.contains(name))
            continue;
        seen.append(name);
        const QStringList values = parser.values(name);
        if (values.size() > 1)
            throw TAppError(QStringLiteral("%1%2 is given %3 times (%4); give it once")
                                .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name)
                                .arg(values.size())
                                .arg(values.join(QStringLiteral(", "))));
    }
}

} // namespace

namespace Cli {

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
        throw TAppError(parser.errorText());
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
        throw TAppError(QStringLiteral("expected exactly one %1").arg(what));
    return positional.first();
}

} // namespace Cli
