#pragma once

#include "ProductionEvents.h"

#include <QColor>
#include <QString>

// How a result shows on a tile and in the log: words, a symbol and a
// colour, so that it reads without telling colours apart. One place for
// every wording of the station.
enum class TOutcome { Verified, NotVerified, Unchanged, Failed };

TOutcome OutcomeOf(const TJobResult& result);

namespace StationTexts {
QString OutcomeTitle(TOutcome outcome);
// A glyph every font of the desktop draws.
QString OutcomeSymbol(TOutcome outcome);
QColor OutcomeColour(TOutcome outcome);
// What the operator does next, in words; empty when nothing.
QString WhatToDo(const TJobResult& result);
// A job's state as the tile says it ("Uploading: 40%").
QString StateText(const TJobStatus& status);
QString WaitingText();
QString LookingText();
// The gauge in a few words: "730, firmware 207", or empty.
QString GaugeText(const QString& model, const QString& firmware);
} // namespace StationTexts

// Gauges an hour over a run of elapsedMs, or -1 while the run is too short
// for a rate that means anything (a minute).
int GaugesPerHour(int gauges, qint64 elapsedMs);
