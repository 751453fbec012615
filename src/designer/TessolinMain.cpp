#include "InfoOptions.h"
#include "ProgramExit.h"
#include "TGuardedApplication.h"
#include "UnitFormMain.h"

#include "ScreenSizeArguments.h"

#include <QFile>
#include <QIcon>
#include <QScreen>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char* const Help = QT_TRANSLATE_NOOP(
    "Tessolin", "Usage: Tessolin [--print-saved] [WIDTH HEIGHT]\n"
                "\n"
                "The pixel editor for the gauge's welcome screen.\n"
                "\n"
                "  WIDTH HEIGHT   The screen's size in pixels, each from 1 to 4096\n"
                "                 (128 64 unless given; the wizard's Design button\n"
                "                 gives 128 64 or 128 128).\n"
                "  --print-saved  Print the full path of every design saved on\n"
                "                 standard output, one a line.\n"
                "  -h, --help     Show this help and exit.\n"
                "  --version      Show the version and exit.\n");
const char* const HelpExitCodes =
    QT_TRANSLATE_NOOP("Tessolin", "Exit codes: 0 closed, 1 no display, 2 usage error.\n");

const char* const PrintSaved = "--print-saved";

// An option that is neither ours nor Qt's, or a size that is not two whole
// numbers in range, is a usage error.
int CheckArguments(int argc, char** argv) {
    QStringList sides;
    const char* firstSide = nullptr;
    for (int i = 1; i < argc;) {
        int count = 1;
        const char* argument = argv[i];
        const bool option = argument[0] == '-' && !(argument[1] >= '0' && argument[1] <= '9');
        if (option && std::strcmp(argument, PrintSaved) != 0 && !IsQtOption(argc, argv, i, count))
            return ReportUsageError(
                "Tessolin", QT_TRANSLATE_NOOP("ProgramStart", "unknown option \"%1\""), argument);
        if (!option) {
            bool number = false;
            const int side = QString::fromLocal8Bit(argument).toInt(&number, 10);
            if (!number)
                return ReportUsageError(
                    "Tessolin",
                    QT_TRANSLATE_NOOP("ProgramStart",
                                      "the width and height are whole numbers, not \"%1\""),
                    argument);
            if (side < 1 || side > TScreenSizeArguments::MaxSide)
                return ReportUsageError(
                    "Tessolin",
                    QT_TRANSLATE_NOOP("ProgramStart",
                                      "the width and height must each be from 1 to 4096, not %1"),
                    argument);
            sides.append(QString::fromLocal8Bit(argument));
            if (!firstSide)
                firstSide = argument;
        }
        i += count;
    }
    if (sides.size() != 0 && sides.size() != 2)
        return ReportUsageError(
            "Tessolin",
            QT_TRANSLATE_NOOP("ProgramStart",
                              "give both the width and the height, or neither: \"%1\""),
            qPrintable(sides.join(QLatin1Char(' '))));
    return 0;
}

// Our own option out of the list the window gets.
QStringList WindowParameters(const QStringList& arguments) {
    QStringList parameters = arguments.mid(1);
    parameters.removeAll(QString::fromLatin1(PrintSaved));
    return parameters;
}

bool Asked(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (AnswerInfoOption(argc, argv, "Tessolin", TESSOLIN_VERSION, Help, HelpExitCodes))
        return ExitCode::Success;
    {
        // The catalogs install with an application object: these lines are
        // then in the user's language too.
        int earlyArgc = argc;
        const QCoreApplication early(earlyArgc, argv);
        if (const int usage = CheckArguments(argc, argv))
            return usage;
        if (ReportMissingDisplay(argc, argv, "Tessolin"))
            return ExitCode::Failure;
    }
    const bool printSaved = Asked(argc, argv, PrintSaved);
#ifdef SIGPIPE
    // The reader may be gone (the wizard closed first): the editor carries on.
    if (printSaved)
        std::signal(SIGPIPE, SIG_IGN);
#endif
    TGuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolin"));
    // No display name: the window system would append it to every title
    // ("Text — Tessolin"); message boxes take the name instead.
    QApplication::setApplicationVersion(QStringLiteral(TESSOLIN_VERSION));
    // The desktop entry's name, so that docks and task bars show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ostrevan.Tessolin"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.ostrevan.Tessolin.svg")));

    TFormMain formMain(WindowParameters(QApplication::arguments()));
    if (printSaved)
        formMain.OnSaved = [](const QString& fileName) {
            // One a line: a name with a line break in it could not be read back.
            if (fileName.contains(QLatin1Char('\n')))
                return;
            std::fputs((QFile::encodeName(fileName) + '\n').constData(), stdout);
            std::fflush(stdout);
        };
    formMain.move(formMain.screen()->availableGeometry().center() - formMain.rect().center());
    formMain.show();
    return application.exec();
}
