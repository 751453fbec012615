/*
 * Waits on a condition by spinning nested 5 ms event loops, checking the condition between them.
 */
#include "RunEventsUntil.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

bool RunEventsUntil(const std::function<bool()>& done, int capMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < capMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}
