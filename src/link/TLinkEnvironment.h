#pragma once

#include "TLinkTimer.h"
#include "TSerialPort.h"

#include <QString>
#include <functional>
#include <memory>

// Everything the link takes from its surroundings: ports, timers, the
// millisecond clock and the event loop. Tests supply virtual time.
class TLinkEnvironment {
  public:
    virtual ~TLinkEnvironment() = default;

    virtual std::unique_ptr<TSerialPort> CreatePort() = 0;
    // True when the device could be opened right now.
    virtual bool IsPortFree(const QString& systemName) = 0;

    // A disabled timer calling onTick every intervalMs while enabled.
    virtual std::unique_ptr<TLinkTimer> CreateTimer(int intervalMs,
                                                    std::function<void()> onTick) = 0;
    virtual qint64 NowMs() = 0;
    // Lets pending events (port data, timer ticks, input) run for at most maxWaitMs.
    virtual void ProcessEvents(int maxWaitMs) = 0;
};
