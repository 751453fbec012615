/*
 * Entry point of the station program. It answers --help and --version, parses its own arguments
 * before any GUI exists, and exits when no display is available; then it builds the application
 * and the station window. The command-line options are applied over the remembered choices, a run
 * may start at once, and stop signals are routed to the window. A signal's exit code from the
 * window wins over the event loop's.
 */
#include "InfoOptions.h"
#include "ProgramExit.h"
#include "StationOptions.h"
#include "StopSignals.h"
#include "TGuardedApplication.h"
#include "TStationWindow.h"

#include <QIcon>
#include <cstdio>

namespace {

// Marked with QT_TRANSLATE_NOOP under the "PelmoraStation" context so a catalog can translate it;
// AnswerInfoOption prints it.
const char* const Help = QT_TRANSLATE_NOOP(
    "PelmoraStation",
    "Usage: PelmoraStation [SETUP.gsu] [--port PATTERN]... [--all] [--verify | --no-verify]\n"
    "                      [--force] [--start] [--interval MS] [--records FILE] [--records-server "
    "URL]\n"
    "\n"
    "The production station: programs every gauge plugged into the line's ports\n"
    "and shows one tile per port, the totals and a log of every result.\n"
    "\n"
    "  SETUP.gsu             The setup to upload. Given, the command line states the\n"
    "                        whole batch as pelmora-cli upload --watch takes it;\n"
    "                        otherwise the remembered choices stay and the options\n"
    "                        given change them.\n"
    "  --port PATTERN        A port or a pattern (/dev/ttyUSB*); repeat for more.\n"
    "  --all                 Every serial port of the system.\n"
    "  --verify              Fail a gauge that cannot read its pages back.\n"
    "  --no-verify           Do not read the pages back.\n"
    "  --force               Write also gauges that hold the screen already.\n"
    "  --start               Start watching at once (needs SETUP.gsu).\n"
    "  --interval MS         How often the ports are looked at (1000).\n"
    "  --records FILE        Where production records go (remembered).\n"
    "  --records-server URL  The shared records server (remembered).\n"
    "  -h, --help            Show this help and exit.\n"
    "  --version             Show the version and exit.\n");
const char* const HelpExitCodes = QT_TRANSLATE_NOOP(
    "PelmoraStation", "Exit codes: 0 closed, 1 no display, 2 usage error,\n"
                      "130 ended by SIGINT, 143 ended by SIGTERM or a hang-up.\n");

// The arguments that are not Qt's own, without the program's name.
QStringList OwnArguments(int argc, char** argv) {
    // Starts at 1 to skip the program name.
    QStringList own;
    for (int i = 1; i < argc;) {
        int count = 1;
        // IsQtOption sets count to the number of argv entries the option spans, so a Qt option and
        // its value are skipped together.
        if (!IsQtOption(argc, argv, i, count))
            own << QString::fromLocal8Bit(argv[i]);
        i += count;
    }
    return own;
}

// Read before any window exists, with the user's catalogs for the message.
int ReadOptions(int argc, char** argv, TStationOptions& options) {
    // Destroyed when ReadOptions returns, before the GUI application is made, since only one
    // application object may exist at a time.
    const QCoreApplication reader(argc, argv);
    try {
        options = StationOptions::Parse(OwnArguments(argc, argv));
    } catch (const TUsageError& error) {
        const QString line = QCoreApplication::translate("ProgramStart", "%1: %2 (see %1 --help)")
                                 .arg(QStringLiteral("PelmoraStation"), error.Message());
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        // The usage message reads "PelmoraStation: <message> (see PelmoraStation --help)", and the
        // exit code is the usage error, 2 in the help text.
        return ExitCode::Usage;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (AnswerInfoOption(argc, argv, "PelmoraStation", PELMORA_VERSION, Help, HelpExitCodes))
        return ExitCode::Success;
    TStationOptions options;
    // Nonzero only for a usage error.
    if (const int usage = ReadOptions(argc, argv, options))
        return usage;
    if (ReportMissingDisplay(argc, argv, "PelmoraStation"))
        return ExitCode::Failure;
    TGuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("PelmoraStation"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ostrevan.PelmoraStation"));
    QGuiApplication::setWindowIcon(
        QIcon(QStringLiteral(":/icons/org.ostrevan.PelmoraStation.svg")));
    // The window is declared before stopSignals, so the handler holding a reference to it is
    // destroyed first.
    TStationWindow window;
    // SIGINT, SIGTERM or a hang-up: as Stop, without the question; the
    // window closes once every link has ended.
    const TStopSignals stopSignals(
        [&window](int signalNumber) { window.StopBySignal(signalNumber); });
    // Applied after construction has loaded the remembered choices, so the options take precedence
    // over them.
    window.ApplyOptions(options);
    window.show();
    // A failed start has already shown its reason, and the window stays idle.
    if (options.Start)
        window.StartRun();
    const int code = application.exec();
    // The window's exit code is nonzero only after StopBySignal.
    return window.ExitCode() ? window.ExitCode() : code;
}
