// The wizard's text views that take the keyboard focus show it: their
// frame changes to the highlight colour, and their contents stay put.
#include "WizardFixture.h"

#include <QAbstractScrollArea>
#include <QStackedWidget>

class TestFocusFrame : public QObject {
    Q_OBJECT
  private slots:
    void focusIsVisible_data();
    void focusIsVisible();
};

void TestFocusFrame::focusIsVisible_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("view");
    QTest::newRow("terms") << "KWizardInteriorPageTransferAsk"
                           << "IpHtmlPanelMain";
    QTest::newRow("error text") << "KWizardInteriorPageError"
                                << "MemoError";
}

void TestFocusFrame::focusIsVisible() {
    QFETCH(QString, page);
    QFETCH(QString, view);
    TWizardFixture fixture;
    fixture.Create();
    TFormPelmora& form = *fixture.Form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The page is shown as it is, without running the flow that leads to it.
    auto* pageWidget = fixture.Widget<QWidget>(page);
    qobject_cast<QStackedWidget*>(pageWidget->parentWidget())->setCurrentWidget(pageWidget);
    auto* scrollArea = fixture.Widget<QAbstractScrollArea>(view);
    QVERIFY(scrollArea->isVisible());
    QVERIFY(scrollArea->focusPolicy() & Qt::TabFocus);

    fixture.Widget<QWidget>(QStringLiteral("ButtonCancel"))->setFocus();
    QVERIFY(!scrollArea->hasFocus());
    const QImage unfocused = scrollArea->grab().toImage();
    scrollArea->setFocus(Qt::OtherFocusReason);
    QVERIFY(scrollArea->hasFocus());
    const QImage focused = scrollArea->grab().toImage();

    QCOMPARE(focused.size(), unfocused.size());
    QVERIFY(focused != unfocused);
    // The frame, on every side, is in the highlight colour only with the focus.
    const QColor highlight = scrollArea->palette().color(QPalette::Highlight);
    const int w = focused.width(), h = focused.height();
    for (const QPoint& edge : {QPoint(0, h / 2), QPoint(1, h / 2), QPoint(w - 1, h / 2),
                               QPoint(w / 2, 0), QPoint(w / 2, h - 1)}) {
        QCOMPARE(focused.pixelColor(edge), highlight);
        QVERIFY(unfocused.pixelColor(edge) != highlight);
    }
    // Inside the frame nothing moved.
    const QRect inside = focused.rect().adjusted(2, 2, -2, -2);
    QCOMPARE(focused.copy(inside), unfocused.copy(inside));
}

QTEST_MAIN(TestFocusFrame)
#include "tst_focus_frame.moc"
