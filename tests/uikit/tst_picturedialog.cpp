/*
 * Tests the picture import dialog and the column sizing of Qt's non-native file dialogs. It covers
 * the static preview renderer, the preview that arrives after a selection, the filter built from
 * the picture loader's extensions, and the widths of the details columns. Helpers find the
 * dialog's tree view by object name, wait for its file system model to load the folder, and read
 * the folder's entries sorted. Settings paths are redirected before any dialog is built, so column
 * widths saved earlier cannot change the results.
 */
#include "TFileDialogSizer.h"
#include "TOpenPictureDialog.h"
#include "TPicture.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Qt's non-native file dialog names its details list "treeView".
QTreeView* DetailView(const QFileDialog& dialog) {
    return dialog.findChild<QTreeView*>("treeView");
}

// Shows the dialog and waits until its list holds the folder's entries.
bool ShowLoaded(QFileDialog& dialog) {
    auto* model = qobject_cast<QFileSystemModel*>(DetailView(dialog)->model());
    if (!model)
        return false;
    // The spy is connected before show, so a load that finishes during show is still counted. The
    // count check then avoids waiting for a signal that already came, and the wait gives up after
    // ten seconds.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    return loaded.count() > 0 || loaded.wait(10000);
}

QStringList Listed(const QFileDialog& dialog) {
    const QTreeView* view = DetailView(dialog);
    QStringList names;
    // Only rows under the root index are read, that is the shown folder's entries. They are sorted
    // so that the order in which the model loads them does not matter.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

} // namespace

// The preview of the import dialog: what it shows for the files a user can
// select.
class TestPictureDialog : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void preview_data();
    void preview();
    void selectingAFileShowsIt();
    void validGraphicsListsEveryPictureTheLoaderTakes();
    void columnsShowSizeAndDate_data();
    void columnsShowSizeAndDate();

  private:
    QString WritePicture(const QString& name);
    QTemporaryDir FDir;
    // Qt's file dialog keeps its column widths in the user's settings.
    QTemporaryDir FSettings;
};

void TestPictureDialog::initTestCase() {
    // Both formats point at the temporary folder, so no test reads or writes the user's real
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettings.path());
}

QString TestPictureDialog::WritePicture(const QString& name) {
    // A black picture twice as wide as high: fitted into a square it fills a
    // band across the middle.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString fileName = FDir.filePath(name);
    // QImage picks the format from the suffix, so the same pixels become a BMP or a PNG depending
    // on the name.
    image.save(fileName);
    return fileName;
}

void TestPictureDialog::preview_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("bitmap") << WritePicture("wide.bmp") << true << "64 x 32";
    QTest::newRow("png") << WritePicture("wide.png") << true << "64 x 32";
    // Begins like a bitmap but holds no valid image. The preview must then be null and the caption
    // must carry the loader's reason, which the "*" caption stands for as any non-empty text.
    QFile damaged(FDir.filePath("damaged.bmp"));
    damaged.open(QIODevice::WriteOnly);
    damaged.write("BM not a bitmap");
    damaged.close();
    QTest::newRow("damaged") << damaged.fileName() << false << "*";
    // A folder and a missing file yield neither a picture nor a caption.
    QTest::newRow("folder") << FDir.path() << false << "";
    QTest::newRow("missing") << FDir.filePath("missing.bmp") << false << "";
}

void TestPictureDialog::preview() {
    QFETCH(QString, fileName);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    QString text;
    // The caption comes back through the text argument and gives the original's width and height,
    // not those of the 100 x 100 result.
    const QImage image = TOpenPictureDialog::Preview(fileName, QSize(100, 100), text);
    QCOMPARE(!image.isNull(), shown);
    if (caption == "*")
        QVERIFY(!text.isEmpty()); // the loader's reason
    else
        QCOMPARE(text, caption);
    if (!shown)
        return;
    // A 64 x 32 picture fitted into 100 x 100 becomes 100 x 50, covering rows 25 to 74. So (50,50)
    // is black, while (50,10) and (50,90) lie on the white background.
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
    // Emitting currentChanged directly starts the preview without clicking in the list.
    emit dialog.currentChanged(fileName);
    // Drawn off the GUI thread: it arrives through the event loop.
    QTRY_COMPARE(caption->text(), QStringLiteral("64 x 32"));
    QVERIFY(!picture->pixmap().isNull());
}

void TestPictureDialog::validGraphicsListsEveryPictureTheLoaderTakes() {
    const QString filter = TOpenPictureDialog::ValidGraphicsFilter();
    // The combined entry comes first and the fixed categories come last. The middle depends on the
    // loader's extensions and is checked through the listing below.
    QVERIFY(filter.startsWith(QStringLiteral("All Valid Graphics (*.bmp *.wmf *.emf")));
    QVERIFY(filter.endsWith(
        QStringLiteral(";;Bitmaps (*.bmp);;Meta Files (*.wmf *.emf);;All Files (*)")));
    QTemporaryDir folder;
    QStringList pictures;
    for (const QString& extension : TPicture::Extensions())
        pictures << QStringLiteral("picture.") + extension;
    // notes.txt and setup.gsu must be filtered out, so the expected list holds only the picture
    // names.
    pictures << QStringLiteral("CAMERA.JPG"); // the loader ignores case, so does the list
    for (const QString& name : pictures + QStringList{"notes.txt", "setup.gsu"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TOpenPictureDialog dialog(nullptr, "Import Graphic", folder.path(), filter);
    QVERIFY(ShowLoaded(dialog));
    pictures.sort();
    // Retried until it matches, since the model may add entries after its first load signal.
    QTRY_COMPARE(Listed(dialog), pictures);
}

void TestPictureDialog::columnsShowSizeAndDate_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("open") << "open";
    QTest::newRow("save") << "save";
    QTest::newRow("picture import") << "picture";
}

// The size ("175.78 KiB"), type and date of a file are shown whole, and all
// four columns fit in the list without scrolling sideways.
void TestPictureDialog::columnsShowSizeAndDate() {
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("welcome-design.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 180000 bytes is 180000 / 1024 = 175.78 KiB, one of the longer size texts the Size column
    // must fit.
    file.write(QByteArray(180000, 'x'));
    file.close();
    std::unique_ptr<QFileDialog> dialog;
    if (kind == QLatin1String("picture")) {
        dialog = std::make_unique<TOpenPictureDialog>(nullptr, "Import Graphic", folder.path(),
                                                      TOpenPictureDialog::ValidGraphicsFilter());
    } else {
        dialog = std::make_unique<QFileDialog>(nullptr, "Select setup filename", folder.path(),
                                               "All Files (*)");
        // The non-native dialog is forced because only it has the tree view inspected here.
        // TFileDialogSizer is attached so that these rows test its sizing on plain open and save
        // dialogs.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setAcceptMode(kind == QLatin1String("save") ? QFileDialog::AcceptSave
                                                            : QFileDialog::AcceptOpen);
        TFileDialogSizer::Attach(*dialog);
    }
    QVERIFY(ShowLoaded(*dialog));
    QTreeView* view = DetailView(*dialog);
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
    const QModelIndex name = view->model()->index(0, 0, view->rootIndex());
    const QFontMetrics metrics(view->font());
    // An item view keeps this margin on both sides of a cell's text.
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // Columns 1 to 3 hold size, type and date. Each must be at least its text's width plus the
    // margins. For example, a text 70 pixels wide with a focus frame margin of 2 needs 70 + 2 * (2
    // + 1) = 76 pixels.
    for (int column : {1, 2, 3}) {
        const QString text = name.siblingAtColumn(column).data().toString();
        QVERIFY(!text.isEmpty());
        QVERIFY2(view->header()->sectionSize(column) >= metrics.horizontalAdvance(text) + margins,
                 qPrintable(QStringLiteral("\"%1\" in %2 pixels")
                                .arg(text)
                                .arg(view->header()->sectionSize(column))));
    }
    // The header's total length must fit the viewport, so the date column is visible without
    // horizontal scrolling.
    QVERIFY2(view->header()->length() <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2")
                            .arg(view->header()->length())
                            .arg(view->viewport()->width())));
}

// QTEST_MAIN creates a QApplication, which the dialogs need.
QTEST_MAIN(TestPictureDialog)
#include "tst_picturedialog.moc"
