#include "DesignerTestKit.h"
#include "HostileMetafiles.h"
#include "ScreenTestKit.h"
#include "TDesignHistory.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

// Import Graphic loads and converts off the GUI thread; Cancel on its
// progress dialog leaves the design, the histories and the modified flag as
// a refused file does.
class TestImportCancel : public QObject {
    Q_OBJECT
  private slots:
    void cancelChangesNothing();
};

void TestImportCancel::cancelChangesNothing() {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("slow.emf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Under every limit, yet seconds of work: 125,000 characters of text,
    // all on the screen.
    file.write(HostileMetafiles::Text(125, 1000, true));
    file.close();

    TMainFixture f;
    f.Click(f.Centre(1, 1));
    const QImage before = f.Form.Screen().Bitmap().copy();
    f.Dialogs.FileNames << file.fileName();
    f.AnswerModal(QDialog::Accepted);

    bool shown = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (shown || !dialog || !dialog->isVisible())
            return;
        shown = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    poll.start();
    f.Form.ActionImportGraphic->trigger();

    QVERIFY(shown);
    QCOMPARE(f.Form.Screen().Bitmap(), before);
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(f.Form.Screen().Modified);
    QVERIFY(f.Dialogs.Messages.isEmpty());
}

QTEST_MAIN(TestImportCancel)
#include "tst_import_cancel.moc"
