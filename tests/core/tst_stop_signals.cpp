/*
 * Checks that a live TStopSignals turns a raised SIGINT, SIGTERM or SIGHUP into a later call of
 * its callback from the event loop, with SIGHUP reported as SIGTERM. It also checks that leaving
 * the object's scope puts back the handler that was installed before it.
 */
#include "StopSignals.h"

#include <QtTest>
#include <csignal>

namespace {

volatile std::sig_atomic_t PreviousHandlerGot = 0;

void PreviousHandler(int signalNumber) {
    PreviousHandlerGot = signalNumber;
}

} // namespace

class TestStopSignals : public QObject {
    Q_OBJECT
  private slots:
    // A closed terminal or SSH session ends a command as SIGTERM does.
    void deliveredOnTheEventLoop_data() {
        QTest::addColumn<int>("raised");
        QTest::addColumn<int>("delivered");
        QTest::newRow("SIGINT") << int(SIGINT) << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM) << int(SIGTERM);
        QTest::newRow("SIGHUP as SIGTERM") << int(SIGHUP) << int(SIGTERM);
    }
    void deliveredOnTheEventLoop() {
        QFETCH(int, raised);
        QFETCH(int, delivered);
        // A plain handler is installed first so that its return can be observed, while saved keeps
        // the runner's own handler to restore at the end.
        struct sigaction previous {};
        previous.sa_handler = PreviousHandler;
        sigemptyset(&previous.sa_mask);
        struct sigaction saved {};
        QCOMPARE(::sigaction(raised, &previous, &saved), 0);
        QList<int> got;
        {
            const TStopSignals stopSignals([&got](int signalNumber) { got << signalNumber; });
            QCOMPARE(::raise(raised), 0);
            // raise returns after the handler has run, so an empty list here shows that the
            // callback waits for the event loop.
            QVERIFY(got.isEmpty()); // not from inside the handler
            // QTRY spins the event loop for up to 10 seconds until the callback has recorded the
            // signal once.
            QTRY_COMPARE_WITH_TIMEOUT(got, QList<int>{delivered}, 10000);
        }
        // The handler from before the scope is back.
        PreviousHandlerGot = 0;
        QCOMPARE(::raise(raised), 0);
        QCOMPARE(int(PreviousHandlerGot), raised);
        // The second raise must not reach the callback again, because the object is gone.
        QCOMPARE(got, QList<int>{delivered});
        ::sigaction(raised, &saved, nullptr);
    }
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stop_signals.moc"
