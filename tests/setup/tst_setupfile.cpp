/*
 * Checks the setup file format through SaveSetupFile, LoadSetupFile and SetupFile's Serialize,
 * Parse and FileSize. The format is a 9-byte header followed by the packed screen: a little-endian
 * version 1, one enabled byte, then a 4-byte gauge type. Round trips feed the loader what the
 * saver wrote, while Parse is also given hand-made and truncated byte arrays. Failure cases check
 * that the TAppError message names the path and that a refused load leaves the caller's variables
 * as they were. Tests that touch disk write into the one temporary directory FDir, each under its
 * own file name.
 */
#include "SetupFile.h"
#include "TAppError.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// non-empty content.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes raw bytes with no format checks, so a test can hand the loader a deliberately bad file.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a 128-wide screen with one set pixel per row at (i, i); heights of 64 and 128 keep every
// such point inside the width, so the image is never blank.
TScreen730 Pattern(int height) {
    TScreen730 screen;
    screen.SetSize(128, height);
    for (int i = 0; i < height; ++i)
        screen.SetPixel(i, i, true);
    return screen;
}

} // namespace

class TestSetupFile : public QObject {
    Q_OBJECT
  private slots:
    void savedBytes_data();
    void savedBytes();
    void loadRestoresValues_data();
    void loadRestoresValues();
    void nonZeroGaugeTypeMeans807();
    void wrongVersionRefused_data();
    void wrongVersionRefused();
    void truncatedFileRefused_data();
    void truncatedFileRefused();
    void failedSaveKeepsOldFile();
    void unreadableFileNamesIt();
    void notRegularFileRefused_data();
    void notRegularFileRefused();

  private:
    QTemporaryDir FDir;
};

// Gauge type 0 gets a 64-row screen and type 1 a 128-row one. Expected size is the 9 header bytes
// plus the packed screen: 128*64/8 = 1024 gives 1033, and 128*128/8 = 2048 gives 2057.
void TestSetupFile::savedBytes_data() {
    QTest::addColumn<int>("gaugeType");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("size");
    QTest::newRow("730 enabled") << 0 << true << 1033;
    QTest::newRow("730 disabled") << 0 << false << 1033;
    QTest::newRow("807 enabled") << 1 << true << 2057;
    QTest::newRow("807 disabled") << 1 << false << 2057;
}

void TestSetupFile::savedBytes() {
    QFETCH(int, gaugeType);
    QFETCH(bool, enabled);
    QFETCH(int, size);
    const TScreen730 screen = Pattern(gaugeType ? 128 : 64);
    const QString path = FDir.filePath(QStringLiteral("saved.gsu"));
    SaveSetupFile(path, enabled, gaugeType, screen);
    const QByteArray bytes = ReadAll(path);
    QCOMPARE(bytes.size(), size);
    // Bytes 0-3 hold version 1 low byte first, byte 4 the enabled flag as 0 or 1, bytes 5-8 the
    // gauge type, and the packed screen runs from byte 9 to the end.
    QCOMPARE(bytes.left(4), QByteArray::fromHex("01000000"));
    QCOMPARE(int(bytes[4]), enabled ? 1 : 0);
    QCOMPARE(bytes.mid(5, 4), QByteArray::fromHex(gaugeType ? "01000000" : "00000000"));
    QCOMPARE(bytes.mid(9), screen.Packed());
}

void TestSetupFile::loadRestoresValues_data() {
    // Reuses the save rows; the size column is simply not fetched by the load test.
    savedBytes_data();
}

void TestSetupFile::loadRestoresValues() {
    QFETCH(int, gaugeType);
    QFETCH(bool, enabled);
    const TScreen730 screen = Pattern(gaugeType ? 128 : 64);
    const QString path = FDir.filePath(QStringLiteral("load.gsu"));
    SaveSetupFile(path, enabled, gaugeType, screen);
    // Each output starts at the opposite value, so a load that never writes it cannot pass.
    bool readEnabled = !enabled;
    int readType = 1 - gaugeType;
    TScreen730 readScreen;
    LoadSetupFile(path, readEnabled, readType, readScreen);
    QCOMPARE(readEnabled, enabled);
    QCOMPARE(readType, gaugeType);
    QCOMPARE(readScreen.Height(), gaugeType ? 128 : 64);
    QCOMPARE(readScreen.Packed(), screen.Packed());
}

void TestSetupFile::nonZeroGaugeTypeMeans807() {
    // The enabled byte is 5 and the gauge type is 7, neither of them 0 or 1: a nonzero enabled
    // byte reads as true, and a nonzero type reads as 1, which selects the 128-row screen filled
    // by the 2048 bytes that follow.
    QByteArray bytes = QByteArray::fromHex("01000000"
                                           "05"
                                           "07000000") +
                       QByteArray(2048, '\x01');
    const TSetupFileContents contents = SetupFile::Parse(bytes);
    QVERIFY(contents.WelcomeEnabled);
    QCOMPARE(contents.GaugeType, 1);
    QCOMPARE(contents.Screen.Height(), 128);
    QVERIFY(contents.Screen.GetPixel(0, 0));
    QVERIFY(!contents.Screen.GetPixel(0, 1));
}

void TestSetupFile::wrongVersionRefused_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("reason");
    // A version no program could have written is damage, not a newer format.
    const QString damaged =
        QStringLiteral("is damaged or not a setup file (it does not start with a version)");
    QTest::newRow("zero") << QByteArray::fromHex("00000000") << damaged;
    QTest::newRow("two") << QByteArray::fromHex("02000000")
                         << QStringLiteral("is of version 2 (this program reads version 1)");
    QTest::newRow("the last plausible")
        << QByteArray::fromHex("ff000000")
        << QStringLiteral("is of version 255 (this program reads version 1)");
    // Read little-endian this is 256, one past the highest version still reported by its number,
    // so it gets the damaged message.
    QTest::newRow("past the last plausible") << QByteArray::fromHex("00010000") << damaged;
    // Read little-endian these bytes are 16777216, so a big-endian 1 is refused as damage rather
    // than taken for a newer version.
    QTest::newRow("big endian one") << QByteArray::fromHex("00000001") << damaged;
    QTest::newRow("minus one") << QByteArray::fromHex("ffffffff") << damaged;
    QTest::newRow("-534876898") << QByteArray::fromHex("1e6d1ee0") << damaged;
}

void TestSetupFile::wrongVersionRefused() {
    QFETCH(QByteArray, version);
    QFETCH(QString, reason);
    const QString path = FDir.filePath(QStringLiteral("version.gsu"));
    // The version plus 1029 zero bytes makes 1033, the exact 730 size, so only the version can
    // cause the refusal.
    WriteAll(path, version + QByteArray(1029, '\0'));
    bool enabled = false;
    int gaugeType = 1;
    TScreen730 screen;
    screen.SetPixel(2, 2, true);
    try {
        LoadSetupFile(path, enabled, gaugeType, screen);
        QFAIL("accepted a wrong version");
    } catch (const TAppError& error) {
        QCOMPARE(error.Message(),
                 QStringLiteral("Invalid file format: \"%1\" %2").arg(path, reason));
    }
    // A refused load must leave all three outputs untouched: a default TScreen730 is 16 wide here,
    // and the pixel set at (2, 2) must survive.
    QCOMPARE(enabled, false);
    QCOMPARE(gaugeType, 1);
    QCOMPARE(screen.Width(), 16);
    QVERIFY(screen.GetPixel(2, 2));
}

void TestSetupFile::truncatedFileRefused_data() {
    QTest::addColumn<int>("gaugeType");
    QTest::newRow("730") << 0;
    QTest::newRow("807") << 1;
}

void TestSetupFile::truncatedFileRefused() {
    QFETCH(int, gaugeType);
    const QByteArray full = SetupFile::Serialize(true, gaugeType, Pattern(gaugeType ? 128 : 64));
    QCOMPARE(full.size(), SetupFile::FileSize(gaugeType));
    // Every prefix from 0 bytes up to one short of the full file must be refused with the setup
    // message, which covers cuts inside the header and inside the screen.
    for (int length = 0; length < full.size(); ++length) {
        // A copy of exactly this length, so a read past it would be caught by ASan.
        const QByteArray cut(full.constData(), length);
        bool threw = false;
        try {
            SetupFile::Parse(cut);
        } catch (const TAppError& error) {
            threw = error.Message().startsWith(QLatin1String("Invalid file format: the setup is "));
        }
        if (!threw)
            QFAIL(qPrintable(QStringLiteral("length %1 not refused").arg(length)));
    }
    // The uncut bytes still parse and give back the screen from offset 9, so the loop's refusals
    // came from length alone.
    QCOMPARE(SetupFile::Parse(full).Screen.Packed(), full.mid(9));
}

void TestSetupFile::failedSaveKeepsOldFile() {
    const QString path = FDir.filePath(QStringLiteral("keep.gsu"));
    SaveSetupFile(path, true, 0, Pattern(64));
    const QByteArray before = ReadAll(path);
    // A file size limit makes the write fail part way, also for root.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // 600 bytes is below the 2057 bytes of the 807 file saved next, so that save cannot complete.
    small.rlim_cur = 600;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        SaveSetupFile(path, false, 1, Pattern(128));
    } catch (const TAppError& error) {
        threw = error.Message().contains(path);
    }
    // The old limit is restored before any check runs, so a failing QVERIFY does not leave the
    // process limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(threw);
    QCOMPARE(ReadAll(path), before);
    // Only keep.gsu itself may remain; no partial or extra file whose name starts with keep.gsu
    // may be left beside it.
    QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("keep.gsu*")}, QDir::Files),
             QStringList{QStringLiteral("keep.gsu")});
}

void TestSetupFile::unreadableFileNamesIt() {
    // The parent folder does not exist, so both reading and writing this path must fail.
    const QString path = FDir.filePath(QStringLiteral("missing/none.gsu"));
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    QVERIFY_THROWS_EXCEPTION(TAppError, LoadSetupFile(path, enabled, gaugeType, screen));
    try {
        // The load is called a second time only to inspect the message, which must contain the
        // path.
        LoadSetupFile(path, enabled, gaugeType, screen);
    } catch (const TAppError& error) {
        QVERIFY(error.Message().contains(path));
    }
    QVERIFY_THROWS_EXCEPTION(TAppError, SaveSetupFile(path, true, 0, screen));
}

void TestSetupFile::notRegularFileRefused_data() {
    QTest::addColumn<bool>("pipe");
    QTest::newRow("folder") << false;
    QTest::newRow("named pipe") << true;
}

// Opening a pipe would wait for a writer for ever.
void TestSetupFile::notRegularFileRefused() {
    QFETCH(bool, pipe);
    const QString path =
        FDir.filePath(pipe ? QStringLiteral("pipe.gsu") : QStringLiteral("folder.gsu"));
    if (pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(path));
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    // Both the folder and the FIFO must be refused with a message that names the path and says it
    // is not a regular file.
    try {
        LoadSetupFile(path, enabled, gaugeType, screen);
        QFAIL("accepted");
    } catch (const TAppError& error) {
        QVERIFY2(error.Message().contains(path) &&
                     error.Message().contains(QStringLiteral("not a regular file")),
                 qPrintable(error.Message()));
    }
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
