#pragma once

#include <QString>

class TScreen730;

// A converted picture that turns no pixel on: a white logo on a transparent
// background, or a very light picture. Both programs say so, in the same words.
bool ScreenIsBlank(const TScreen730& screen);
// "the converted screen is blank: ..." (lower case, to follow a prefix).
QString BlankScreenWarning();
