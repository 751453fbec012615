#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

// SIGINT, SIGTERM and SIGHUP delivered on the event loop (through a
// self-pipe), for as long as the object lives; the previous handlers come
// back afterwards. A hang-up (the terminal or SSH session closed) is reported
// as SIGTERM: it asks the program to end just the same, so it ends the same
// way and with the same exit code. One object at a time.
class TStopSignals {
  public:
    explicit TStopSignals(std::function<void(int signal)> onSignal);
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // The signals handled, as the process receives them.
    static const int Handled[3];

  private:
    std::function<void(int)> FOnSignal;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
