/*
 * Tests that GuardedCall runs a handler, catches what it throws and reports it through the dialogs
 * that TScriptedDialogs records. GuardedCall returns false on failure and true otherwise. main
 * runs the tests under TGuardedApplication so that the last test can send an event to an object
 * whose handler throws. That test then checks that one error box is shown and that a later event
 * to the same object adds nothing.
 */
#include "GuardedCall.h"
#include "TAppError.h"
#include "TGuardedApplication.h"
#include "TScriptedDialogs.h"

#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

// An object whose event handler fails.
class TThrowingObject : public QObject {
  public:
    // Throws only for QEvent::User. Every other event goes on to QObject::event, so a later plain
    // event records no second message.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw TAppError(QStringLiteral("Handler failed"));
        return QObject::event(event);
    }
};

} // namespace

// Errors escaping a handler reach the error box, not Qt's frames.
class TestGuardedCall : public QObject {
    Q_OBJECT
  private slots:
    void errorReachesTheBox_data();
    void errorReachesTheBox();
    void handlerWithoutErrorShowsNothing();
    void applicationGoesOnAfterAFailingEvent();
};

void TestGuardedCall::errorReachesTheBox_data() {
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("shown");
    // The shown text gains a full stop. The second row shows that one already present is not
    // doubled, and the third shows that a standard exception's what() text is treated the same
    // way.
    QTest::newRow("application error")
        << std::function<void()>([] { throw TAppError(QStringLiteral("Invalid file format")); })
        << "Invalid file format.";
    QTest::newRow("full stop kept")
        << std::function<void()>([] { throw TAppError(QStringLiteral("Done.")); }) << "Done.";
    QTest::newRow("other exception")
        << std::function<void()>([] { throw std::runtime_error("out of range"); })
        << "out of range.";
}

void TestGuardedCall::errorReachesTheBox() {
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, shown);
    TScriptedDialogs dialogs;
    // A null parent gives the box no owner window, and false tells the caller that the handler
    // failed.
    QVERIFY(!GuardedCall(nullptr, handler));
    QCOMPARE(dialogs.Messages.size(), 1);
    QCOMPARE(dialogs.Messages[0].Text, shown);
    QCOMPARE(dialogs.Messages[0].MessageKind, TDialogs::Kind::Error);
    QCOMPARE(dialogs.Messages[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestGuardedCall::handlerWithoutErrorShowsNothing() {
    TScriptedDialogs dialogs;
    bool ran = false;
    QVERIFY(GuardedCall(nullptr, [&ran] { ran = true; }));
    QVERIFY(ran);
    QVERIFY(dialogs.Messages.isEmpty());
}

void TestGuardedCall::applicationGoesOnAfterAFailingEvent() {
    TScriptedDialogs dialogs;
    TThrowingObject object;
    QEvent failing(QEvent::User);
    // The throw does not leave sendEvent: sendEvent returns false and exactly one error box is
    // recorded.
    QVERIFY(!QCoreApplication::sendEvent(&object, &failing));
    QCOMPARE(dialogs.Messages.size(), 1);
    QCOMPARE(dialogs.Messages[0].Text, QStringLiteral("Handler failed."));
    // QEvent::None reaches QObject::event without throwing, and the unchanged count shows that the
    // object and the application still work.
    QEvent plain(QEvent::None);
    QCoreApplication::sendEvent(&object, &plain);
    QCOMPARE(dialogs.Messages.size(), 1);
}

int main(int argc, char** argv) {
    // Created before the tests run, since the event test needs this application class to catch
    // what an event handler throws.
    TGuardedApplication application(argc, argv);
    TestGuardedCall test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedcall.moc"
