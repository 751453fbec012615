#include "TQtLinkEnvironment.h"

#include "TQtLinkTimer.h"
#include "TQtSerialPort.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

TQtLinkEnvironment::TQtLinkEnvironment() {
    FClock.start();
}

std::unique_ptr<TSerialPort> TQtLinkEnvironment::CreatePort() {
    return std::make_unique<TQtSerialPort>();
}

bool TQtLinkEnvironment::IsPortFree(const QString& systemName) {
    // Opening through QSerialPort also honours its lock files, so a port held
    // by another program using them reads as busy.
    const QFileInfo info(systemName);
    QSerialPort probe(info.exists() ? info.canonicalFilePath() : systemName);
    if (!probe.open(QIODevice::ReadWrite))
        return false;
    probe.close();
    return true;
}

std::unique_ptr<TLinkTimer> TQtLinkEnvironment::CreateTimer(int intervalMs, std::function<void()> onTick) {
    return std::make_unique<TQtLinkTimer>(intervalMs, std::move(onTick));
}

qint64 TQtLinkEnvironment::NowMs() {
    return FClock.elapsed();
}

void TQtLinkEnvironment::ProcessEvents(int maxWaitMs) {
    QEventLoop loop;
    QTimer::singleShot(qMax(0, maxWaitMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
