#include "CliCommand.h"

#include "CliLink.h"
#include "LinkLogging.h"
#include "TAppError.h"

#include <QGuiApplication>
#include <iterator>

namespace {

// Each new subcommand adds its row here.
const TCliCommand Commands[] = {
    {"show", "Print a setup file's gauge type, state and picture", RunShow},
    {"ports", "List the serial ports", RunPorts},
    {"identify", "Find the gauge on a port and print its identification", RunIdentify},
    {"upload", "Upload a setup's welcome screen to the gauge", RunUpload},
    {"convert", "Convert a picture into a setup file", RunConvert},
    {"read-flash", "Read flash pages from the gauge into a file", RunReadFlash},
    {"read-batches", "Read the gauge's stored batches and readings", RunReadBatches},
};

// Qt's and the image decoders' warnings would break the one-line error
// contract on stderr; failures reach the user as exceptions instead.
// The link's trace is asked for (--trace or QT_LOGGING_RULES) and passes.
void DropQtWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        Cli::Err() << message << "\n";
    } else if (context.category && QByteArray(context.category).startsWith("pelmora.link")) {
        Cli::Err() << context.category << ": " << message << "\n";
        Cli::Err().flush();
    }
}

void PrintUsage(QTextStream& stream) {
    stream << "Usage: pelmora-cli [--trace] COMMAND [OPTIONS]\n       pelmora-cli --version\n\nCommands:\n";
    qsizetype width = 0;
    for (const TCliCommand& command : Commands)
        width = qMax(width, qsizetype(qstrlen(command.Name)));
    for (const TCliCommand& command : Commands)
        stream << "  " << QString::fromLatin1(command.Name).leftJustified(width + 2) << command.Summary << "\n";
    stream << "\n  " << QStringLiteral("--trace").leftJustified(width + 2)
           << "Print every byte to and from the gauge on stderr\n";
    stream << "\nRun 'pelmora-cli COMMAND --help' for a command's options.\n";
    stream.flush();
}

const TCliCommand* FindCommand(const QString& name) {
    for (const TCliCommand& command : Commands)
        if (name == QLatin1String(command.Name))
            return &command;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    // Playing a metafile's text needs fonts, hence a GUI application; it
    // never shows a window, so it needs no display.
    qInstallMessageHandler(DropQtWarnings);
    // Answered before any platform is loaded, whatever QT_QPA_PLATFORM says.
    int firstIndex = 1;
    while (firstIndex < argc && qstrcmp(argv[firstIndex], "--trace") == 0)
        ++firstIndex;
    if (firstIndex >= argc) {
        PrintUsage(Cli::Err());
        return 2;
    }
    const QString first = QString::fromLocal8Bit(argv[firstIndex]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        PrintUsage(Cli::Out());
        return 0;
    }
    if (first == QLatin1String("--version")) {
        Cli::Out() << "pelmora-cli " << PELMORA_VERSION << "\n";
        Cli::Out().flush();
        return 0;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-cli"));
    QStringList arguments = QCoreApplication::arguments();
    // A global switch, before or after the command.
    if (arguments.removeAll(QStringLiteral("--trace")) > 0)
        EnableLinkTrace();
    if (arguments.size() < 2) { // only Qt's own options were given
        PrintUsage(Cli::Err());
        return 2;
    }
    const QString name = arguments.at(1);
    const TCliCommand* command = FindCommand(name);
    if (!command) {
        Cli::Err() << "pelmora-cli: unknown command '" << name << "' (see pelmora-cli --help)\n";
        return 2;
    }
    arguments.removeAt(1);
    arguments[0] = QStringLiteral("pelmora-cli ") + name;
    try {
        const int code = command->Run(arguments);
        if (const int signalNumber = CliLink::PendingSignal())
            return 128 + signalNumber; // it came while the link was closing
        return code;
    } catch (const TInterrupted& interrupted) {
        Cli::Out().flush();
        Cli::Err() << "pelmora-cli: interrupted; the port is closed\n";
        return 128 + interrupted.Signal;
    } catch (const TAppError& error) {
        Cli::Out().flush();
        Cli::Err() << "pelmora-cli: " << error.Message() << "\n";
        return 1;
    }
}
