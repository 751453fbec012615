#include "InfoOptions.h"

#include <cstdio>
#include <cstring>

bool AnswerInfoOption(int argc, char** argv, const char* name, const char* version, const char* help) {
    if (argc < 2)
        return false;
    const char* first = argv[1];
    if (std::strcmp(first, "--version") == 0) {
        std::printf("%s %s\n", name, version);
    } else if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        std::fputs(help, stdout);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}
