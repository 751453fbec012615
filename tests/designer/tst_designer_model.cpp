// The designer's parts that need no window: snapshots and history, the saved
// bitmap, the command-line size.
#include "DesignBitmap.h"
#include "ScreenSizeArguments.h"
#include "ScreenTestKit.h"
#include "TDesignHistory.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Reads a little-endian field at a byte offset, as BMP headers store them; offset + 4 must lie
// within bytes, which the size check at 420 comes before.
quint32 U32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}
quint16 U16(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}
// Returns the byte as 0 to 255, because QByteArray's operator[] gives a char that may be signed.
int Byte(const QByteArray& bytes, int offset) {
    return uchar(bytes[offset]);
}

} // namespace

class TestDesignerModel : public QObject {
    Q_OBJECT
  private slots:
    void SnapshotRestoresEveryPixel_data();
    void SnapshotRestoresEveryPixel();
    void SnapshotReadsStrayBytesAsOff();
    void SixtyFifthSnapshotDropsTheOldest();
    void UndoAndRedoRestoreEveryPixel();
    void UndoRestoresTheFlagOfItsDesign();
    void NewUndoForgetsRedo();
    void EmptyHistoryChangesNothing();

    void BmpFields_data();
    void BmpFields();
    void BmpReadBackByTheImport();

    void CommandLine_data();
    void CommandLine();
};

// The rows cover a width that is not a multiple of 8 and a single pixel, where bit packing has
// edges, and 2048 x 2048 for size.
void TestDesignerModel::SnapshotRestoresEveryPixel_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("128x64") << 128 << 64;
    QTest::newRow("128x128") << 128 << 128;
    QTest::newRow("width not a multiple of 8") << 13 << 7;
    QTest::newRow("one pixel") << 1 << 1;
    QTest::newRow("2048x2048") << 2048 << 2048;
}

void TestDesignerModel::SnapshotRestoresEveryPixel() {
    QFETCH(int, width);
    QFETCH(int, height);
    TScreen730 original;
    original.SetSize(width, height);
    Scribble(original, 7);
    // A snapshot packs one bit per pixel, with each row rounded up to whole bytes. 13 x 7 takes
    // (13 + 7) / 8 = 2 bytes per row, 14 bytes in all; 128 x 64 takes 16 x 64 = 1024.
    const TScreenSnapshot snapshot = TScreenSnapshot::Take(original);
    QCOMPARE(snapshot.ByteSize(), qsizetype((width + 7) / 8) * height);

    TScreen730 other;
    other.SetSize(width, height);
    // The target is scribbled differently first, so a restore that missed any pixel would show in
    // the compare.
    Scribble(other, 8);
    snapshot.RestoreTo(other);
    QCOMPARE(other.Bitmap(), original.Bitmap());
}

void TestDesignerModel::SnapshotReadsStrayBytesAsOff() {
    TScreen730 screen;
    screen.SetSize(4, 1);
    // The bitmap keeps one byte per pixel, its palette index, so byte 2 is pixel (2, 0). It is
    // given a value that is neither the on nor the off index.
    screen.Bitmap().scanLine(0)[2] = 7; // from drawing on the picture
    screen.SetPixel(0, 0, true);
    TScreenSnapshot::Take(screen).RestoreTo(screen);
    QCOMPARE(screen.Bitmap().constScanLine(0)[0], TScreen730::OnIndex);
    QCOMPARE(screen.Bitmap().constScanLine(0)[2], TScreen730::OffIndex);
}

// The history keeps at most 64 undo steps. AddUndo for k = 0 to 64 stores states 0 to 64, and the
// 65th call drops state 0. Undo then restores 64 down to 1. After that Undo fails and the screen
// keeps state 1.
void TestDesignerModel::SixtyFifthSnapshotDropsTheOldest() {
    TScreen730 screen;
    screen.SetSize(128, 64);
    TDesignHistory history;
    // State k has pixel (k, 0) on and nothing else.
    for (int k = 0; k < 65; ++k) {
        // The screen is cleared each time so that state k holds its one pixel only.
        screen.Clear();
        screen.SetPixel(k, 0, true);
        history.AddUndo(screen);
    }
    QCOMPARE(history.UndoCount(), 64);
    screen.Clear();
    for (int k = 64; k >= 1; --k) {
        QVERIFY(history.Undo(screen));
        QVERIFY2(screen.GetPixel(k, 0), qPrintable(QString::number(k)));
    }
    QVERIFY(!history.CanUndo());
    QCOMPARE(history.RedoCount(), 64);
    QVERIFY(!history.Undo(screen));
    QVERIFY(screen.GetPixel(1, 0)); // state 0 was dropped
}

// AddUndo snapshots the screen before a change. Undo puts that snapshot back and keeps the current
// state for Redo, so Redo brings `second` back. The counts end at one undo and no redo.
void TestDesignerModel::UndoAndRedoRestoreEveryPixel() {
    TScreen730 screen;
    screen.SetSize(128, 128);
    Scribble(screen, 1);
    const QImage first = screen.Bitmap().copy();
    TDesignHistory history;
    history.AddUndo(screen);
    Scribble(screen, 2);
    const QImage second = screen.Bitmap().copy();

    QVERIFY(history.Undo(screen));
    QCOMPARE(screen.Bitmap(), first);
    QVERIFY(history.Redo(screen));
    QCOMPARE(screen.Bitmap(), second);
    QCOMPARE(history.UndoCount(), 1);
    QCOMPARE(history.RedoCount(), 0);
}

// The snapshot carries the Modified flag with the pixels. Undo brings back the true of the unsaved
// state, and Redo brings back the false the cleared screen had when it was undone.
void TestDesignerModel::UndoRestoresTheFlagOfItsDesign() {
    TScreen730 screen;
    screen.SetSize(16, 16);
    screen.SetPixel(1, 1, true);
    screen.Modified = true; // unsaved work
    TDesignHistory history;
    history.AddUndo(screen); // as Clear does
    screen.Clear();
    screen.Modified = false;
    QVERIFY(history.Undo(screen));
    QVERIFY(screen.GetPixel(1, 1));
    QVERIFY(screen.Modified); // the unsaved work is back and counts as unsaved
    QVERIFY(history.Redo(screen));
    QVERIFY(!screen.Modified);
}

// Counts: two adds give 2, the undo leaves 1, and the add after it gives 2 again and empties redo.
// Clear then empties both lists.
void TestDesignerModel::NewUndoForgetsRedo() {
    TScreen730 screen;
    TDesignHistory history;
    history.AddUndo(screen);
    history.AddUndo(screen);
    QVERIFY(history.Undo(screen));
    QVERIFY(history.CanRedo());
    history.AddUndo(screen);
    QVERIFY(!history.CanRedo());
    QCOMPARE(history.UndoCount(), 2);
    history.Clear();
    QVERIFY(!history.CanUndo());
    QVERIFY(!history.CanRedo());
}

// On an empty history Undo and Redo return false and leave every pixel as it was.
void TestDesignerModel::EmptyHistoryChangesNothing() {
    TScreen730 screen;
    Scribble(screen, 3);
    const QImage before = screen.Bitmap().copy();
    TDesignHistory history;
    QVERIFY(!history.Undo(screen));
    QVERIFY(!history.Redo(screen));
    QCOMPARE(screen.Bitmap(), before);
    QCOMPARE(history.RedoCount(), 0);
}

// stride is the bytes per row, padded to a multiple of 4: 13 rounds up to 16 and 1 to 4, while 128
// is already aligned.
void TestDesignerModel::BmpFields_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    QTest::newRow("128x64") << 128 << 64 << 128;
    QTest::newRow("128x128") << 128 << 128 << 128;
    QTest::newRow("padded rows 13x5") << 13 << 5 << 16;
    QTest::newRow("1x1") << 1 << 1 << 4;
}

void TestDesignerModel::BmpFields() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    TScreen730 screen;
    screen.SetSize(width, height);
    Scribble(screen, 5);
    // Gives pixel (0, 0) an index that is neither on nor off, so the palette-index check at 442
    // must find 1, the off value.
    screen.Bitmap().scanLine(0)[0] = 9; // a stray byte is saved as off
    const QByteArray bmp = EncodeDesignBmp(screen);

    // A 14-byte file header, a 40-byte info header and 256 palette entries of 4 bytes from offset
    // 54 give 14 + 40 + 1024 = 1078, where the pixel rows begin. For 13 x 5 that makes 1078 + 16 x
    // 5 = 1158 bytes.
    QCOMPARE(bmp.size(), 1078 + stride * height);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(U32(bmp, 2), quint32(bmp.size()));
    QCOMPARE(U32(bmp, 6), 0u);
    QCOMPARE(U32(bmp, 10), 1078u);
    QCOMPARE(U32(bmp, 14), 40u);
    QCOMPARE(U32(bmp, 18), quint32(width));
    QCOMPARE(int(U32(bmp, 22)), height); // positive: bottom-up
    QCOMPARE(U16(bmp, 26), quint16(1));
    QCOMPARE(U16(bmp, 28), quint16(8));
    QCOMPARE(U32(bmp, 30), 0u); // uncompressed
    QCOMPARE(U32(bmp, 34), quint32(stride * height));
    QCOMPARE(U32(bmp, 46), 256u);
    // Entry 0 is black and all 255 others are white, each with a zero fourth byte, so any index
    // other than 0 shows as white, like off.
    for (int entry = 0; entry < 256; ++entry) {
        const int level = entry == 0 ? 0 : 255;
        for (int channel = 0; channel < 3; ++channel)
            QCOMPARE(Byte(bmp, 54 + 4 * entry + channel), level);
        QCOMPARE(Byte(bmp, 54 + 4 * entry + 3), 0);
    }
    // Rows are stored bottom-up, so screen row y sits at file row height - 1 - y. On pixels are
    // index 0 and off pixels index 1, and the padding bytes are zero.
    for (int y = 0; y < height; ++y) {
        const int rowStart = 1078 + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x)
            QCOMPARE(Byte(bmp, rowStart + x), screen.GetPixel(x, y) ? 0 : 1);
        for (int pad = width; pad < stride; ++pad)
            QCOMPARE(Byte(bmp, rowStart + pad), 0);
    }
}

// The wizard imports the design through the ordinary picture path.
void TestDesignerModel::BmpReadBackByTheImport() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The same file name is used on each pass; WriteOnly truncates, so the second size replaces
    // the first.
    for (const QSize size : {QSize(128, 64), QSize(128, 128)}) {
        TScreen730 design;
        design.SetSize(size.width(), size.height());
        Scribble(design, 11);
        const QString fileName = folder.filePath(QStringLiteral("design.bmp"));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(EncodeDesignBmp(design));
        file.close();

        // The BMP is read through TPicture and converted at its own size, with and without keeping
        // the aspect. Since no scaling is needed, both must give back exactly the packed bits that
        // were saved.
        const TPicture picture = TPicture::LoadFromFile(fileName);
        QCOMPARE(picture.Width(), size.width());
        QCOMPARE(picture.Height(), size.height());
        for (const bool keepAspect : {true, false}) {
            TScreen730 imported;
            imported.SetSize(size.width(), size.height());
            ConvertPicture(picture, size.width(), size.height(), keepAspect, imported);
            QCOMPARE(imported.Packed(), design.Packed());
        }
    }
}

// Anything other than two parameters keeps 128 x 64 without a refusal. A part that is not a number
// keeps the default for that part only, and 99999999999, which does not fit an int, is read the
// same way. A number outside 1 to 4096 refuses the pair and keeps 128 x 64, as with 0, -5, 4097
// and 100000.
void TestDesignerModel::CommandLine_data() {
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("refused");
    QTest::newRow("none") << QStringList() << 128 << 64 << false;
    QTest::newRow("one") << QStringList{"200"} << 128 << 64 << false;
    QTest::newRow("three") << QStringList{"200", "100", "50"} << 128 << 64 << false;
    QTest::newRow("128 128") << QStringList{"128", "128"} << 128 << 128 << false;
    QTest::newRow("abc 100") << QStringList{"abc", "100"} << 128 << 100 << false;
    QTest::newRow("200 x") << QStringList{"200", "x"} << 200 << 64 << false;
    QTest::newRow("1 1") << QStringList{"1", "1"} << 1 << 1 << false;
    QTest::newRow("2048 2048") << QStringList{"2048", "2048"} << 2048 << 2048 << false;
    QTest::newRow("4096 largest") << QStringList{"4096", "16"} << 4096 << 16 << false;
    QTest::newRow("0 width") << QStringList{"0", "64"} << 128 << 64 << true;
    QTest::newRow("negative height") << QStringList{"128", "-5"} << 128 << 64 << true;
    QTest::newRow("too large") << QStringList{"4097", "64"} << 128 << 64 << true;
    QTest::newRow("beyond int") << QStringList{"99999999999", "64"} << 128 << 64 << false;
    QTest::newRow("huge both") << QStringList{"100000", "100000"} << 128 << 64 << true;
}

void TestDesignerModel::CommandLine() {
    QFETCH(QStringList, parameters);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, refused);
    const TScreenSizeArguments size = TScreenSizeArguments::Parse(parameters);
    QCOMPARE(size.Width, width);
    QCOMPARE(size.Height, height);
    // An empty Refusal means the size was accepted.
    QCOMPARE(!size.Refusal.isEmpty(), refused);
    if (refused) {
        // The refusal quotes both parameters as given and names the default of 128 x 64 that is
        // used instead.
        QVERIFY(size.Refusal.contains(QStringLiteral("%1 x %2").arg(parameters[0], parameters[1])));
        QVERIFY(size.Refusal.contains(QStringLiteral("128 x 64")));
    }
}

QTEST_GUILESS_MAIN(TestDesignerModel)
#include "tst_designer_model.moc"
