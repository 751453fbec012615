#include "InfoOptions.h"
#include "ProgramExit.h"
#include "StopSignals.h"
#include "TAppError.h"
#include "TDemoGauge.h"
#include "TDialogs.h"
#include "TGuardedApplication.h"
#include "UnitFormLicense.h"
#include "UnitFormPelmora.h"

#include <QIcon>
#include <cstring>
#include <memory>

namespace {

// "--demo [EMULATOR OPTIONS]" starts a gauge emulator to transfer to.
std::unique_ptr<TDemoGauge> StartDemoGauge(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1) != QLatin1String("--demo"))
        return nullptr;
    try {
        return std::make_unique<TDemoGauge>(QCoreApplication::applicationDirPath(),
                                            arguments.mid(2));
    } catch (const TAppError& error) {
        ShowErrorBox(nullptr, error.Message());
        return nullptr;
    }
}

// Pelmora takes Qt's own options and --demo, after which everything belongs
// to the emulator; answers the exit code of a usage error, or 0.
int CheckArguments(int argc, char** argv) {
    for (int i = 1; i < argc;) {
        if (std::strcmp(argv[i], "--demo") == 0)
            return 0;
        int count = 1;
        if (!IsQtOption(argc, argv, i, count))
            return ReportUsageError(
                "Pelmora", QT_TRANSLATE_NOOP("ProgramStart", "unknown argument \"%1\""), argv[i]);
        i += count;
    }
    return 0;
}

} // namespace

const char* const Help = QT_TRANSLATE_NOOP(
    "Pelmora", "Usage: Pelmora [--demo [EMULATOR OPTIONS]]\n"
               "\n"
               "The wizard that puts a welcome screen into the gauge.\n"
               "\n"
               "  --demo      Start a gauge emulator on a pseudo-terminal and list it first\n"
               "              among the ports; the options after it go to the emulator\n"
               "              (see the manual page gauge-emulator(1)).\n"
               "  -h, --help  Show this help and exit.\n"
               "  --version   Show the version and exit.\n");
const char* const HelpExitCodes =
    QT_TRANSLATE_NOOP("Pelmora", "Exit codes: 0 closed, 1 no display or a failure, 2 usage error,\n"
                                 "143 ended by SIGTERM or a hang-up.\n");

int main(int argc, char** argv) {
    if (AnswerInfoOption(argc, argv, "Pelmora", PELMORA_VERSION, Help, HelpExitCodes))
        return ExitCode::Success;
    if (const int usage = CheckArguments(argc, argv))
        return usage;
    if (ReportMissingDisplay(argc, argv, "Pelmora"))
        return ExitCode::Failure;
    TGuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Pelmora"));
    application.setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    // No display name: the window system would append it to every title
    // ("Software License — Pelmora"); message boxes take the name instead.
    // The desktop entry's name, so that docks and task bars show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ostrevan.Pelmora"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.ostrevan.Pelmora.svg")));
    // SIGINT, SIGTERM or a hang-up ends the link as closing the window does,
    // and the demo gauge and its folder go with the objects below. Taken from
    // the start: they are delivered once the event loop runs.
    TFormPelmora* window = nullptr;
    const TStopSignals stopSignals([&window](int signalNumber) {
        if (window)
            window->CloseWithoutQuestion();
        QCoreApplication::exit(ExitCode::SignalBase + signalNumber);
    });
    // Declared first so the gauge outlives the wizard's link.
    const std::unique_ptr<TDemoGauge> demoGauge = StartDemoGauge(application.arguments());
    TFormPelmora formPelmora;
    if (demoGauge)
        formPelmora.ExtraComPorts.append(demoGauge->Entry());
    TFormLicense formLicense;
    formPelmora.FormLicense = &formLicense;
    window = &formPelmora;
    formPelmora.show();
    const int code = application.exec();
    window = nullptr;
    return code;
}
