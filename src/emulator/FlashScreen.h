#pragma once

#include "TGaugeEmulator.h"

#include <QString>

// The welcome screen held in a flash file, as the gauge would show it when
// switched on: one character a pixel, '#' on and '.' off, one line a row.
// The screen sits 2 x its page count below Info4 (4 pages for a 128x64
// model, 8 for the 807). False with a reason in text when there is none.
bool FlashScreenText(const TGaugeOptions& options, QString& text);
