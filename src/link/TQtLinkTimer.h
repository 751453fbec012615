#pragma once

#include "TLinkTimer.h"

#include <functional>
#include <memory>

class QTimer;

// TLinkTimer on a QTimer of the calling thread's event loop.
class TQtLinkTimer : public TLinkTimer {
  public:
    TQtLinkTimer(int intervalMs, std::function<void()> onTick);
    ~TQtLinkTimer() override;

    void SetEnabled(bool enabled) override;
    bool Enabled() const override;
    int Interval() const override;

  private:
    struct TTickState;
    std::unique_ptr<QTimer> FTimer; // released to deleteLater when dropped inside its own tick
    std::shared_ptr<TTickState> FTick;
};
