#pragma once

class TScreen730;

namespace Cli {
// Prints a setup as show and convert report it: gauge type, state, picture.
void PrintSetup(bool welcomeEnabled, int gaugeType, const TScreen730& screen);
} // namespace Cli
