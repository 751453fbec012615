#pragma once

// "--help" and "--version" of a GUI program, answered on stdout before its
// QApplication exists, so that they need no display. Only the first argument
// counts: later ones belong to the program (Pelmora's --demo passes them on).
// The help is looked up in the catalogs under the context name (mark it
// with QT_TRANSLATE_NOOP(name, ...)).
// Returns true when one was answered and the program should end with 0.
bool AnswerInfoOption(int argc, char** argv, const char* name, const char* version, const char* help);
