#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

// SIGINT and SIGTERM delivered on the event loop (through a self-pipe), for
// as long as the object lives; the previous handlers come back afterwards.
class TStopSignals {
public:
    explicit TStopSignals(std::function<void(int signal)> onSignal);
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    std::function<void(int)> FOnSignal;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
