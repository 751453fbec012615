/*
 * Backs the link's environment with Qt: ports are TQtSerialPort, timers are TQtLinkTimer, and
 * whether a port is free comes from a full ProbePort.
 */
#include "TQtLinkEnvironment.h"

#include "PortProbe.h"
#include "TQtLinkTimer.h"
#include "TQtSerialPort.h"

#include <QEventLoop>
#include <QTimer>

TQtLinkEnvironment::TQtLinkEnvironment() {
    // NowMs counts from this construction.
    FClock.start();
}

std::unique_ptr<TSerialPort> TQtLinkEnvironment::CreatePort() {
    return std::make_unique<TQtSerialPort>();
}

bool TQtLinkEnvironment::IsPortFree(const QString& systemName) {
    // Opens and closes the device on each call.
    return ProbePort(systemName).State == TPortState::Free;
}

std::unique_ptr<TLinkTimer> TQtLinkEnvironment::CreateTimer(int intervalMs,
                                                            std::function<void()> onTick) {
    return std::make_unique<TQtLinkTimer>(intervalMs, std::move(onTick));
}

qint64 TQtLinkEnvironment::NowMs() {
    return FClock.elapsed();
}

void TQtLinkEnvironment::ProcessEvents(int maxWaitMs) {
    QEventLoop loop;
    // A negative wait counts as zero, and a precise timer keeps the wait close to maxWaitMs.
    QTimer::singleShot(qMax(0, maxWaitMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
