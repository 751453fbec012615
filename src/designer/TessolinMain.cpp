#include "InfoOptions.h"
#include "ProgramExit.h"
#include "TGuardedApplication.h"
#include "UnitFormMain.h"

#include <QIcon>
#include <QScreen>

namespace {

const char* const Help =
    "Usage: Tessolin [WIDTH HEIGHT]\n"
    "\n"
    "The pixel editor for the gauge's welcome screen.\n"
    "\n"
    "  WIDTH HEIGHT  The screen's size in pixels (128 64 unless given; the\n"
    "                wizard's Design button gives 128 64 or 128 128).\n"
    "  -h, --help    Show this help and exit.\n"
    "  --version     Show the version and exit.\n";
const char* const HelpExitCodes = QT_TRANSLATE_NOOP("Tessolin", "Exit codes: 0 closed, 1 no display, 2 usage error.\n");

// WIDTH and HEIGHT are taken leniently (the editor says what it refused);
// an option that is neither ours nor Qt's is a usage error.
int CheckArguments(int argc, char** argv) {
    for (int i = 1; i < argc;) {
        int count = 1;
        const char* argument = argv[i];
        const bool option = argument[0] == '-' && !(argument[1] >= '0' && argument[1] <= '9');
        if (option && !IsQtOption(argc, argv, i, count))
            return ReportUsageError("Tessolin", QT_TRANSLATE_NOOP("ProgramStart", "unknown option \"%1\""),
                                    argument);
        i += count;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (AnswerInfoOption(argc, argv, "Tessolin", TESSOLIN_VERSION, Help, HelpExitCodes))
        return ExitCode::Success;
    if (const int usage = CheckArguments(argc, argv))
        return usage;
    if (ReportMissingDisplay(argc, argv, "Tessolin"))
        return ExitCode::Failure;
    TGuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolin"));
    // No display name: the window system would append it to every title
    // ("Text — Tessolin"); message boxes take the name instead.
    QApplication::setApplicationVersion(QStringLiteral(TESSOLIN_VERSION));
    // The desktop entry's name, so that docks and task bars show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ostrevan.Tessolin"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.ostrevan.Tessolin.svg")));

    TFormMain formMain(QApplication::arguments().mid(1));
    formMain.move(formMain.screen()->availableGeometry().center() - formMain.rect().center());
    formMain.show();
    return application.exec();
}
