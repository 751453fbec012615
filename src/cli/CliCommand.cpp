#include "CliCommand.h"

#include "TAppError.h"

#include <cstdlib>

namespace Cli {

QTextStream& Out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& Err() {
    static QTextStream stream(stderr);
    return stream;
}

void Parse(QCommandLineParser& parser, const QStringList& arguments, const QString& description) {
    parser.setApplicationDescription(description);
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments))
        throw TAppError(parser.errorText());
    if (parser.isSet(help)) {
        Out() << parser.helpText();
        Out().flush();
        std::exit(0);
    }
}

QString OnePositional(const QCommandLineParser& parser, const QString& what) {
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        throw TAppError(QStringLiteral("expected exactly one %1").arg(what));
    return positional.first();
}

} // namespace Cli
