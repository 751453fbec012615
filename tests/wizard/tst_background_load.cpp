#include "BackgroundWork.h"
#include "PictureWorker.h"
#include "TCancelScope.h"
#include "TPicture.h"
#include "UnitScreen730.h"
#include "WizardFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QThread>

namespace {

// A load that lasts until it is cancelled, as a long one does on any
// machine; bounded, so that a lost Cancel fails the test rather than hanging it.
constexpr int SlowLoadLimitMs = 60000;

PictureWorker::TDrawnPicture
LoadUntilCancelled(const QString& fileName,
                   const std::vector<PictureWorker::TDrawRequest>& requests) {
    const QDeadlineTimer limit(SlowLoadLimitMs);
    while (!TCancelScope::Cancelled() && !limit.hasExpired())
        QThread::msleep(5);
    TCancelScope::ThrowIfCancelled();
    return PictureWorker::Draw(fileName, requests);
}

// Clicks Cancel on the progress dialog as soon as it shows; counts how
// often the event loop ran before that.
struct TCanceller {
    QTimer Poll;
    int Ticks = 0;
    bool Shown = false;
    qint64 ShownAfterMs = -1;
    QElapsedTimer Clock;

    TCanceller() {
        Clock.start();
        Poll.setInterval(20);
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            ++Ticks;
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || Shown)
                return;
            Shown = true;
            ShownAfterMs = Clock.elapsed();
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        });
        Poll.start();
    }
};

} // namespace

class TestBackgroundLoad : public QObject {
    Q_OBJECT
  private slots:
    void init() { F = std::make_unique<TWizardFixture>(); }
    void cleanup() { F.reset(); }
    void cancelLeavesTheWizardAsAFailedLoad();
    void picturesStillLoadAndConvert();

  private:
    void WalkToImport(const QString& picture) {
        F->Create();
        F->Widget<QLineEdit>("EditFilenameImport")->setText(picture);
        F->Check("RadioButtonImportWelcomeScreen");
        F->Check("RadioButtonWelcomeImport");
        for (int page = F->Page(); page < 6; page = F->Page())
            F->Next();
        QCOMPARE(F->Page(), 6);
    }
    std::unique_ptr<TWizardFixture> F;
};

void TestBackgroundLoad::cancelLeavesTheWizardAsAFailedLoad() {
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QVERIFY(picture.save(F->File("slow.png")));
    WalkToImport(F->File("slow.png"));
    F->Form->LoadPicture = LoadUntilCancelled;
    F->Form->WelcomeScreen->SetPixel(3, 3, true);
    const QByteArray before = F->Form->WelcomeScreen->Packed();

    TCanceller canceller;
    F->Next();
    // The window kept its event loop running: the poll ran while the
    // picture loaded, and the dialog came only after the delay.
    QVERIFY(canceller.Shown);
    QVERIFY(canceller.Ticks > 5);
    QVERIFY(canceller.ShownAfterMs >= BackgroundWork::DialogDelayMs);
    QCOMPARE(F->Page(), 6);
    QCOMPARE(F->Form->WelcomeScreen->Packed(), before);
    QCOMPARE(F->Form->ImportedPicture->Size.width(), 0);
    QVERIFY(F->Dialogs.Messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestBackgroundLoad::picturesStillLoadAndConvert() {
    QImage black(64, 32, QImage::Format_RGB32);
    black.fill(Qt::black);
    QVERIFY(black.save(F->File("black.png")));
    WalkToImport(F->File("black.png"));
    F->Check("RadioButtonStretchGraphic");
    F->Next();
    QCOMPARE(F->Page(), 7);
    QCOMPARE(F->Form->WelcomeScreen->Packed(), QByteArray(1024, char(0xFF)));
    QCOMPARE(F->Form->ImportedPicture->Size.width(), 64);
}

QTEST_MAIN(TestBackgroundLoad)
#include "tst_background_load.moc"
