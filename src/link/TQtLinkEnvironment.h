#pragma once

#include "TLinkEnvironment.h"

#include <QElapsedTimer>

// The real surroundings: QSerialPort, QTimer, the monotonic clock and the
// calling thread's event loop.
class TQtLinkEnvironment : public TLinkEnvironment {
  public:
    TQtLinkEnvironment();

    std::unique_ptr<TSerialPort> CreatePort() override;
    bool IsPortFree(const QString& systemName) override;
    std::unique_ptr<TLinkTimer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
    qint64 NowMs() override;
    void ProcessEvents(int maxWaitMs) override;

  private:
    QElapsedTimer FClock;
};
