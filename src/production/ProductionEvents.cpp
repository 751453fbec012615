/*
 * Turns production events and results into words. Port events become translated text for the user,
 * and port states and result failures become stable English names for traces and JSON. It also
 * defines the logging category that the engine writes to.
 */
#include "ProductionEvents.h"

#include <QCoreApplication>

// At QtWarningMsg, the engine's debug lines stay silent unless the category is enabled.
Q_LOGGING_CATEGORY(lcProduction, "pelmora.production", QtWarningMsg)

namespace {
struct Text {
    // Gives tr() the translation context "WatchEngine".
    Q_DECLARE_TR_FUNCTIONS(WatchEngine)
};
} // namespace

QString PortEventText(TPortEvent event, const QString& detail) {
    switch (event) {
    case TPortEvent::PluggedIn:
        return Text::tr("plugged in");
    case TPortEvent::Unplugged:
        return Text::tr("unplugged");
    case TPortEvent::NoGaugeYet:
        return Text::tr("no gauge answers; waiting for one");
    case TPortEvent::StoppedAnswering:
        return Text::tr("the gauge stopped answering; waiting for the next");
    case TPortEvent::SameDevice:
        return Text::tr("the same device as %1").arg(detail);
    case TPortEvent::Busy:
        return Text::tr("%1; waiting for it to be free").arg(detail);
    case TPortEvent::OtherGauge:
        return Text::tr("another gauge answers");
    }
    // An out-of-range event value gives an empty text.
    return QString();
}

const char* PortStateName(TPortState state) {
    switch (state) {
    case TPortState::Free:
        return nullptr;
    case TPortState::Held:
        return "portHeld";
    case TPortState::NoAccess:
        return "portNoAccess";
    case TPortState::Missing:
        return "portMissing";
    case TPortState::Unusable:
        return "portUnusable";
    }
    return nullptr;
}

// A port that did not open, or a skipped port, reports its port state: a skipped Held port gives
// "portHeld". Otherwise the session's failure name is used, or null when the failure is None.
const char* ResultFailureName(const TJobResult& result) {
    if (result.PortOpenFailed || result.Kind == TResultKind::Skipped)
        return PortStateName(result.PortState);
    return result.Failure == TUploadSession::TFailure::None
               ? nullptr
               : TUploadSession::FailureName(result.Failure);
}
