/*
 * Folds a job result into one of four outcomes and holds every wording, symbol and colour the
 * station shows for outcomes, job states and gauges, plus the hourly rate. OutcomeOf is the one
 * place that maps result kinds to outcomes. WhatToDo starts from it, and callers pass its outcome
 * to the title, symbol and colour functions, so one result reads the same everywhere it is shown.
 */
#include "StationTexts.h"

#include <QCoreApplication>

namespace {
struct Text {
    Q_DECLARE_TR_FUNCTIONS(StationTexts)
};
// The shortest run, in milliseconds, that GaugesPerHour gives a rate for.
constexpr qint64 MinRateMs = 60000;
} // namespace

TOutcome OutcomeOf(const TJobResult& result) {
    switch (result.Kind) {
    case TResultKind::Ok:
        return result.Verified ? TOutcome::Verified : TOutcome::NotVerified;
    case TResultKind::Unchanged:
        return TOutcome::Unchanged;
    case TResultKind::Failed:
    // Skipped counts as a failure, and any kind not returned inside the switch ends as Failed.
    case TResultKind::Skipped:
        break;
    }
    return TOutcome::Failed;
}

namespace StationTexts {

QString OutcomeTitle(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::Verified:
        return Text::tr("Programmed and verified");
    case TOutcome::NotVerified:
        return Text::tr("Programmed, not verified");
    case TOutcome::Unchanged:
        return Text::tr("Unchanged: holds this screen");
    case TOutcome::Failed:
        break;
    }
    return Text::tr("FAILED");
}

QString OutcomeSymbol(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::Verified:
        return QStringLiteral("\u2714"); // heavy check mark
    case TOutcome::NotVerified:
        return QStringLiteral("\u2714?");
    case TOutcome::Unchanged:
        return QStringLiteral("=");
    case TOutcome::Failed:
        break;
    }
    return QStringLiteral("\u2716"); // heavy multiplication x
}

QColor OutcomeColour(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::Verified:
        return QColor(0x2e, 0x7d, 0x32); // green
    case TOutcome::NotVerified:
        return QColor(0xb2, 0x6a, 0x00); // amber, dark enough for white text
    case TOutcome::Unchanged:
        return QColor(0x15, 0x65, 0xc0); // blue
    case TOutcome::Failed:
        break;
    }
    return QColor(0xc6, 0x28, 0x28); // red
}

QString WhatToDo(const TJobResult& result) {
    using F = TUploadSession::TFailure;
    switch (OutcomeOf(result)) {
    case TOutcome::Verified:
    case TOutcome::Unchanged:
        return QString();
    case TOutcome::NotVerified:
        return Text::tr("Look at the welcome screen on the gauge before it leaves the line.");
    case TOutcome::Failed:
        break;
    }
    // A port that could not be opened gets its own advice, ahead of the failure kind, whatever
    // that kind is.
    if (result.PortOpenFailed)
        return Text::tr(
            "Close the program that holds the port, or check the adapter and your access to "
            "it; the station tries again by itself.");
    switch (result.Failure) {
    case F::WrongGauge:
    case F::NoRoom:
    case F::TooBig:
        return Text::tr("Put this gauge aside: the setup is not made for its model.");
    case F::Refused:
        return Text::tr("Put this gauge aside: it does not take a welcome screen.");
    case F::ReadBackDiffers:
    case F::RefusedMidway:
        return Text::tr(
            "Unplug the gauge and plug it in again to program it once more; if it fails again, "
            "put it aside.");
    case F::Interrupted:
        return Text::tr(
            "The upload was stopped: program this gauge again before it leaves the line.");
    // These kinds, and any kind not listed, get the general advice below about the cable and
    // plugging the gauge in again.
    case F::None:
    case F::NoAnswer:
    case F::GaveUp:
    case F::LinkLost:
    case F::RestartedTooOften:
        break;
    }
    return Text::tr("Check the cable and the gauge, then unplug it and plug it in again to program "
                    "it once more.");
}

QString StateText(const TJobStatus& status) {
    using S = TUploadSession::TState;
    switch (status.State) {
    case S::Looking:
        return LookingText();
    case S::Checking:
        return Text::tr("Checking what the gauge holds");
    case S::Uploading:
        // Percent is truncated: 399 of 1000 gives 39. A total of 0 shows no number, so there is no
        // division by zero.
        if (status.ProgressTotal > 0)
            return Text::tr("Uploading: %1%")
                .arg(status.ProgressWritten * 100 / status.ProgressTotal);
        return Text::tr("Uploading");
    case S::Verifying:
        return Text::tr("Verifying");
    // Done, and any state the switch does not return, reads as waiting for the next gauge.
    case S::Done:
        break;
    }
    return WaitingText();
}

QString WaitingText() {
    return Text::tr("Waiting for a gauge");
}
QString LookingText() {
    return Text::tr("Looking for the gauge");
}

QString GaugeText(const QString& model, const QString& firmware) {
    // Without a model nothing is shown, even when a firmware is known; both parts are trimmed.
    if (model.trimmed().isEmpty())
        return QString();
    if (firmware.trimmed().isEmpty())
        return model.trimmed();
    return Text::tr("%1, firmware %2").arg(model.trimmed(), firmware.trimmed());
}

} // namespace StationTexts

int GaugesPerHour(int gauges, qint64 elapsedMs) {
    if (elapsedMs < MinRateMs)
        return -1;
    // Adding half the divisor rounds to the nearest hour rate. 1 gauge in 66000 ms gives (3600000
    // + 33000) / 66000 = 55, where plain division gives 54. The qint64 keeps gauges * 3600000 from
    // overflowing int past about 596 gauges.
    return int((qint64(gauges) * 3600000 + elapsedMs / 2) / elapsedMs);
}
