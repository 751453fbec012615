#pragma once

#include <QString>

// Text for a terminal: control characters (C0, DEL, C1) shown as escapes
// ("\n", "\t", "\x1b", "\u009b") so that text a gauge or a file supplies
// cannot move the cursor, clear the screen or retitle the window. Backslashes
// stay as they are: paths and messages read as typed.
QString PrintableText(const QString& text);
