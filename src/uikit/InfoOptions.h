#pragma once

// What a GUI program settles from its command line and environment before
// its QApplication exists, so that it needs no display for it.

// "--help" and "--version", answered on stdout. Only the first argument
// counts: later ones belong to the program (Pelmora's --demo passes them on).
// The help is looked up in the catalogs under the context name (mark it
// with QT_TRANSLATE_NOOP(name, ...)); helpEnd, when given, is looked up
// the same way and follows it after an empty line, so that a catalog that
// lacks one of them still translates the other.
// Returns true when one was answered and the program should end with 0.
bool AnswerInfoOption(int argc, char** argv, const char* name, const char* version,
                      const char* help, const char* helpEnd = nullptr);

// True when an option of Qt's own ("-platform xcb", "-style fusion") begins
// at argv[index]; count gets the number of arguments it takes up.
bool IsQtOption(int argc, char** argv, int index, int& count);

// A usage error: "NAME: MESSAGE (see NAME --help)" on stderr. Answers the
// exit code for usage errors.
int ReportUsageError(const char* name, const char* message, const char* argument);

// With neither DISPLAY nor WAYLAND_DISPLAY set and no platform asked for
// (QT_QPA_PLATFORM or -platform), Qt would abort; this says so in one line of
// our own on stderr, pointing to pelmora-cli, and returns true: the program
// then ends with exit code 1.
bool ReportMissingDisplay(int argc, char** argv, const char* name);
