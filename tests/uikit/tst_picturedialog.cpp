#include "TOpenPictureDialog.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// The preview of the import dialog: what it shows for the files a user can
// select.
class TestPictureDialog : public QObject {
    Q_OBJECT
private slots:
    void preview_data();
    void preview();
    void selectingAFileShowsIt();

private:
    QString WritePicture(const QString& name);
    QTemporaryDir FDir;
};

QString TestPictureDialog::WritePicture(const QString& name) {
    // A black picture twice as wide as high: fitted into a square it fills a
    // band across the middle.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString fileName = FDir.filePath(name);
    image.save(fileName);
    return fileName;
}

void TestPictureDialog::preview_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("bitmap") << WritePicture("wide.bmp") << true << "64 x 32";
    QTest::newRow("png") << WritePicture("wide.png") << true << "64 x 32";
    QFile damaged(FDir.filePath("damaged.bmp"));
    damaged.open(QIODevice::WriteOnly);
    damaged.write("BM not a bitmap");
    damaged.close();
    QTest::newRow("damaged") << damaged.fileName() << false << "*";
    QTest::newRow("folder") << FDir.path() << false << "";
    QTest::newRow("missing") << FDir.filePath("missing.bmp") << false << "";
}

void TestPictureDialog::preview() {
    QFETCH(QString, fileName);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    QString text;
    const QImage image = TOpenPictureDialog::Preview(fileName, QSize(100, 100), text);
    QCOMPARE(!image.isNull(), shown);
    if (caption == "*")
        QVERIFY(!text.isEmpty()); // the loader's reason
    else
        QCOMPARE(text, caption);
    if (!shown)
        return;
    QCOMPARE(image.size(), QSize(100, 100));
    QCOMPARE(image.pixel(50, 50), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(50, 10), qRgb(255, 255, 255)); // above the band
    QCOMPARE(image.pixel(50, 90), qRgb(255, 255, 255)); // below it
}

void TestPictureDialog::selectingAFileShowsIt() {
    const QString fileName = WritePicture("chosen.bmp");
    TOpenPictureDialog dialog(nullptr, "Import Graphic", FDir.path(), "Bitmaps (*.bmp)");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import Graphic"));
    auto* caption = dialog.findChild<QLabel*>("LabelPreviewCaption");
    auto* picture = dialog.findChild<QLabel*>("LabelPreviewPicture");
    QVERIFY(caption && picture);
    emit dialog.currentChanged(fileName);
    QCOMPARE(caption->text(), QStringLiteral("64 x 32"));
    QVERIFY(!picture->pixmap().isNull());
}

QTEST_MAIN(TestPictureDialog)
#include "tst_picturedialog.moc"
