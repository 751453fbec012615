#include "SetupPrint.h"

#include "CliCommand.h"
#include "ScreenText.h"

namespace {

QString GaugeName(int gaugeType) {
    return gaugeType == 0 ? QStringLiteral("730, 582 or 961 (128x64 pixels)")
                          : QStringLiteral("807 (128x128 pixels)");
}

} // namespace

namespace Cli {

void PrintSetup(bool welcomeEnabled, int gaugeType, const TScreen730& screen) {
    Out() << "Gauge type: " << GaugeName(gaugeType) << "\n"
          << "Welcome screen: "
          << (welcomeEnabled ? "enabled" : "disabled (the gauge does not show the picture below)") << "\n"
          << ScreenToText(screen);
    Out().flush();
}

} // namespace Cli
