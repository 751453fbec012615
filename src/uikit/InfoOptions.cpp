#include "InfoOptions.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

// The help in the user's language: a plain core application (no display
// needed) lets the program's catalogs install themselves for the lookup.
QByteArray TranslatedHelp(int argc, char** argv, const char* context, const char* help) {
    const QCoreApplication application(argc, argv);
    return QCoreApplication::translate(context, help).toUtf8();
}

} // namespace

bool AnswerInfoOption(int argc, char** argv, const char* name, const char* version, const char* help) {
    if (argc < 2)
        return false;
    const char* first = argv[1];
    if (std::strcmp(first, "--version") == 0) {
        std::printf("%s %s\n", name, version);
    } else if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        std::fputs(TranslatedHelp(argc, argv, name, help).constData(), stdout);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}
