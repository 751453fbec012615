/*
 * Wraps a QTimer so that the link's tick handler can be cleared, and the timer destroyed, even
 * from inside its own tick.
 */
#include "TQtLinkTimer.h"

#include <QTimer>

struct TQtLinkTimer::TTickState {
    std::function<void()> OnTick;
    int Depth = 0;
};

TQtLinkTimer::TQtLinkTimer(int intervalMs, std::function<void()> onTick)
    : FTimer(std::make_unique<QTimer>()), FTick(std::make_shared<TTickState>()) {
    FTick->OnTick = std::move(onTick);
    FTimer->setInterval(intervalMs);
    FTimer->setTimerType(Qt::PreciseTimer);
    std::shared_ptr<TTickState> tick = FTick;
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [tick] {
        if (!tick->OnTick)
            return;
        ++tick->Depth;
        // A copy, so that clearing OnTick inside the handler does not destroy the function that is
        // running.
        const std::function<void()> handler = tick->OnTick;
        handler();
        --tick->Depth;
    });
}

TQtLinkTimer::~TQtLinkTimer() {
    FTick->OnTick = nullptr;
    FTimer->stop();
    // Inside a tick the QTimer is still emitting its signal, so it is left to deleteLater.
    if (FTick->Depth > 0)
        FTimer.release()->deleteLater();
}

void TQtLinkTimer::SetEnabled(bool enabled) {
    if (enabled && !FTimer->isActive())
        FTimer->start();
    else if (!enabled)
        FTimer->stop();
}

bool TQtLinkTimer::Enabled() const {
    return FTimer->isActive();
}

int TQtLinkTimer::Interval() const {
    return FTimer->interval();
}
