/*
 * Prints a setup's gauge type, welcome-screen state and picture as text to standard output, using
 * translated labels.
 */
#include "SetupPrint.h"

#include "CliCommand.h"
#include "ScreenText.h"
#include <QCoreApplication>

namespace {

// Type 0 names the 128x64 gauges, and any other value names the 807.
QString GaugeName(int gaugeType) {
    return gaugeType == 0
               ? QCoreApplication::translate("SetupPrint", "730, 582 or 961 (128x64 pixels)")
               : QCoreApplication::translate("SetupPrint", "807 (128x128 pixels)");
}

} // namespace

namespace Cli {

// The disabled state still prints the picture, with a note that the gauge does not show it.
void PrintSetup(bool welcomeEnabled, int gaugeType, const TScreen730& screen) {
    Out() << QCoreApplication::translate("SetupPrint", "Gauge type: %1").arg(GaugeName(gaugeType))
          << "\n"
          << (welcomeEnabled
                  ? QCoreApplication::translate("SetupPrint", "Welcome screen: enabled")
                  : QCoreApplication::translate(
                        "SetupPrint",
                        "Welcome screen: disabled (the gauge does not show the picture below)"))
          << "\n"
          << ScreenToText(screen);
    Out().flush();
}

} // namespace Cli
