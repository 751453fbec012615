/*
 * Settles command-line and environment questions before the program's QApplication exists:
 * answering --help and --version, recognising Qt's own options so a caller can skip them,
 * reporting usage errors and a missing display. Translated texts come from a short-lived
 * QCoreApplication made on the spot when none exists. TStartText only supplies tr() under the
 * ProgramStart context for those lookups.
 */
#include "InfoOptions.h"

#include "ProgramExit.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

class TStartText {
    Q_DECLARE_TR_FUNCTIONS(ProgramStart)
};

// Qt's own command-line options (QGuiApplication and QApplication), by the
// number of values each takes.
const char* const QtOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-display",       "-style",  "-stylesheet",
    "-session",     "-geometry",           "-title"};
// Flags take no value; "-qmljsdebugger=" is matched in IsQtOption by prefix because its value is
// attached.
const char* const QtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    // An empty value counts as unset, so "DISPLAY=" behaves like no DISPLAY at all.
    return value && *value;
}

bool Among(const char* argument, const char* const* first, const char* const* last) {
    for (const char* const* option = first; option != last; ++option)
        if (std::strcmp(argument, *option) == 0)
            return true;
    return false;
}

} // namespace

namespace {

// The help in the user's language: a plain core application (no display
// needed) lets the program's catalogs install themselves for the lookup.
QByteArray TranslatedHelp(int argc, char** argv, const char* context, const char* help,
                          const char* helpEnd) {
    // Destroyed when the function returns, so the program can still create its own application
    // afterwards.
    const QCoreApplication application(argc, argv);
    QString text = QCoreApplication::translate(context, help);
    if (helpEnd)
        text += QLatin1Char('\n') + QCoreApplication::translate(context, helpEnd);
    return text.toUtf8();
}

} // namespace

bool AnswerInfoOption(int argc, char** argv, const char* name, const char* version,
                      const char* help, const char* helpEnd) {
    if (argc < 2)
        return false;
    const char* first = argv[1];
    // Only argv[1] is compared, so "prog file --help" is left to the program.
    if (std::strcmp(first, "--version") == 0) {
        std::printf("%s %s\n", name, version);
    } else if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        std::fputs(TranslatedHelp(argc, argv, name, help, helpEnd).constData(), stdout);
    } else {
        return false;
    }
    // Flushed so the text is out before the caller ends the program.
    std::fflush(stdout);
    return true;
}

bool IsQtOption(int argc, char** argv, int index, int& count) {
    const char* argument = argv[index];
    if (std::strncmp(argument, "--", 2) == 0)
        ++argument; // Qt takes "--style" as "-style"
    if (Among(argument, std::begin(QtOptionsWithValue), std::end(QtOptionsWithValue))) {
        // A value option at the very end of argv counts as one argument, so the caller never steps
        // past argc; with argc 3 and index 2 the count is 1.
        count = index + 1 < argc ? 2 : 1;
        return true;
    }
    if (Among(argument, std::begin(QtFlags), std::end(QtFlags)) ||
        std::strncmp(argument, "-qmljsdebugger=", std::strlen("-qmljsdebugger=")) == 0) {
        count = 1;
        return true;
    }
    return false;
}

namespace {

// These lines come before the program's application exists: a plain core
// application for the moment (no display needed) installs the catalogs of
// the user's language, as for the help.
template <class Line> void PrintTranslated(const char* name, Line line) {
    // With an application already present its catalogs are in place, and a second QCoreApplication
    // must not be created.
    if (QCoreApplication::instance()) {
        std::fprintf(stderr, "%s\n", line().toLocal8Bit().constData());
        return;
    }
    int argc = 1;
    // A minimal argv holding only the program name, with argv[argc] null as QCoreApplication
    // expects.
    char* argv[] = {const_cast<char*>(name), nullptr};
    const QCoreApplication application(argc, argv);
    std::fprintf(stderr, "%s\n", line().toLocal8Bit().constData());
}

} // namespace

int ReportUsageError(const char* name, const char* message, const char* argument) {
    PrintTranslated(name, [&] {
        // With name "prog", message "unknown option %1" and argument "-x" this gives "prog:
        // unknown option -x (see prog --help)" before translation.
        return TStartText::tr("%1: %2 (see %1 --help)")
            .arg(QString::fromLocal8Bit(name),
                 TStartText::tr(message).arg(QString::fromLocal8Bit(argument)));
    });
    return ExitCode::Usage;
}

bool ReportMissingDisplay(int argc, char** argv, const char* name) {
    // Any one of these lets Qt choose a platform, so nothing is reported.
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"))
        return false;
    // Only the separate form "-platform NAME" is recognised here, not "-platform=NAME".
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    PrintTranslated(name, [name] {
        return TStartText::
            tr("%1: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); pelmora-cli "
               "works without one (see pelmora-cli --help)")
                .arg(QString::fromLocal8Bit(name));
    });
    return true;
}
