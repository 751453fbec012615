#include "CliCommand.h"

#include "CliLink.h"
#include "LinkLogging.h"
#include "PrintableText.h"
#include "TAppError.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <iterator>

namespace {

// Each new subcommand adds its row here.
const TCliCommand Commands[] = {
    {"show", QT_TRANSLATE_NOOP("Cli", "Print a setup file's gauge type, state and picture"),
     RunShow},
    {"ports", QT_TRANSLATE_NOOP("Cli", "List the serial ports"), RunPorts},
    {"identify", QT_TRANSLATE_NOOP("Cli", "Find the gauge on a port and print its identification"),
     RunIdentify},
    {"upload", QT_TRANSLATE_NOOP("Cli", "Upload a setup's welcome screen to the gauge"), RunUpload},
    {"convert", QT_TRANSLATE_NOOP("Cli", "Convert a picture into a setup file"), RunConvert},
    {"read-flash", QT_TRANSLATE_NOOP("Cli", "Read flash pages from the gauge into a file"),
     RunReadFlash},
    {"read-batches", QT_TRANSLATE_NOOP("Cli", "Read the gauge's stored batches and readings"),
     RunReadBatches},
    {"records", QT_TRANSLATE_NOOP("Cli", "List, count or forward the production records"),
     RunRecords},
};

// Qt's and the image decoders' warnings would break the one-line error
// contract on stderr; failures reach the user as exceptions instead.
// The link's trace is asked for (--trace or QT_LOGGING_RULES) and passes.
void DropQtWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        Cli::Err() << PrintableText(message) << "\n";
    } else if (context.category && (QByteArray(context.category).startsWith("pelmora.link") ||
                                    QByteArray(context.category).startsWith("pelmora.records"))) {
        Cli::Err() << context.category << ": " << PrintableText(message) << "\n";
        Cli::Err().flush();
    }
}

void PrintUsage(QTextStream& stream) {
    stream << TCli::tr("Usage: pelmora-cli [--trace] COMMAND [OPTIONS]\n       pelmora-cli "
                       "--version\n\nCommands:\n");
    qsizetype width = 0;
    for (const TCliCommand& command : Commands)
        width = qMax(width, qsizetype(qstrlen(command.Name)));
    for (const TCliCommand& command : Commands)
        stream << "  " << QString::fromLatin1(command.Name).leftJustified(width + 2)
               << TCli::tr(command.Summary) << "\n";
    stream << "\n  " << QStringLiteral("--trace").leftJustified(width + 2)
           << TCli::tr("Print every byte to and from the gauge on stderr") << "\n";
    stream << "\n" << TCli::tr("Run 'pelmora-cli COMMAND --help' for a command's options.") << "\n";
    stream << "\n" << Cli::ExitCodesHelp() << "\n";
    stream.flush();
}

// The usage is answered before the GUI application exists; a plain
// application object for its time installs the user's catalogs.
void PrintTranslatedUsage(int argc, char** argv, QTextStream& stream) {
    const QCoreApplication application(argc, argv);
    PrintUsage(stream);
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
        PrintTranslatedUsage(argc, argv, Cli::Err());
        return ExitCode::Usage;
    }
    const QString first = QString::fromLocal8Bit(argv[firstIndex]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("help")) {
        PrintTranslatedUsage(argc, argv, Cli::Out());
        return ExitCode::Success;
    }
    if (first == QLatin1String("--version")) {
        Cli::Out() << "pelmora-cli " << PELMORA_VERSION << "\n";
        Cli::Out().flush();
        return ExitCode::Success;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    QStringList arguments = QCoreApplication::arguments();
    // A global switch, before or after the command.
    if (arguments.removeAll(QStringLiteral("--trace")) > 0)
        EnableLinkTrace();
    if (arguments.size() < 2) { // only Qt's own options were given
        PrintUsage(Cli::Err());
        return ExitCode::Usage;
    }
    const QString name = arguments.at(1);
    const TCliCommand* command = FindCommand(name);
    if (!command) {
        Cli::Err()
            << "pelmora-cli: "
            << TCli::tr("unknown command '%1' (see pelmora-cli --help)").arg(PrintableText(name))
            << "\n";
        return ExitCode::Usage;
    }
    arguments.removeAt(1);
    arguments[0] = QStringLiteral("pelmora-cli ") + name;
    // The stop signals go back before the application object ends.
    const auto releaseSignals = qScopeGuard([] { CliLink::ReleaseSignals(); });
    try {
        const int code = command->Run(arguments);
        if (const int signalNumber = CliLink::PendingSignal())
            return ExitCode::SignalBase + signalNumber; // it came while the link was closing
        return code;
    } catch (const TInterrupted& interrupted) {
        Cli::Out().flush();
        Cli::Err() << "pelmora-cli: " << TCli::tr("interrupted; the port is closed") << "\n";
        return ExitCode::SignalBase + interrupted.Signal;
    } catch (const TUsageError& error) {
        Cli::Out().flush();
        Cli::Err() << "pelmora-cli: " << PrintableText(error.Message()) << " "
                   << TCli::tr("(see '%1 --help')").arg(arguments.constFirst()) << "\n";
        return ExitCode::Usage;
    } catch (const TAppError& error) {
        Cli::Out().flush();
        // The message may carry what the gauge or a file said.
        Cli::Err() << "pelmora-cli: " << PrintableText(error.Message()) << "\n";
        return ExitCode::Failure;
    }
}
