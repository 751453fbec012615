/*
 * Tests WriteFileAtomically against disk failures, existing permissions, symbolic links and a
 * missing folder, each test using its own file inside one shared temporary folder. Failures are
 * injected through TDiskCalls: its Sync or Close member is replaced by a function that makes the
 * real call and then reports EIO.
 */
#include "AtomicFile.h"
#include "TAppError.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The calls fail after doing their real work, as a disk that loses the
// bytes on the way does.
int FailingSync(int fd) {
    ::fdatasync(fd);
    // The data has already been flushed by this point, yet the error is still reported, so the
    // writer must treat the whole write as failed.
    errno = EIO;
    return -1;
}

int FailingClose(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
  private slots:
    void diskFailureKeepsOldFile_data();
    void diskFailureKeepsOldFile();
    void replacesFileKeepingItsPermissions();
    void followsSymbolicLink();
    void missingFolderNamed();

  private:
    QTemporaryDir FDir;
};

void TestAtomicFile::diskFailureKeepsOldFile_data() {
    QTest::addColumn<bool>("failSync");
    QTest::addColumn<bool>("failClose");
    QTest::newRow("sync fails") << true << false;
    QTest::newRow("close fails") << false << true;
}

// Each row expects the exact message with the EIO text, the old content left in place, and no file
// but keep.bin in the folder; listing hidden files as well catches a leftover temporary file whose
// name starts with a dot.
void TestAtomicFile::diskFailureKeepsOldFile() {
    QFETCH(bool, failSync);
    QFETCH(bool, failClose);
    const QString path = FDir.filePath(QStringLiteral("keep.bin"));
    WriteFileAtomically(path, "old bytes");
    TDiskCalls calls;
    if (failSync)
        calls.Sync = FailingSync;
    if (failClose)
        calls.Close = FailingClose;
    // The message stays empty when nothing is thrown, and the comparison below then fails.
    QString message;
    try {
        WriteFileAtomically(path, "new bytes, longer", calls);
    } catch (const TAppError& error) {
        message = error.Message();
    }
    QCOMPARE(message, QStringLiteral("Cannot write \"%1\": %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(EIO))));
    QCOMPARE(ReadAll(path), QByteArray("old bytes"));
    QCOMPARE(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("keep.bin")});
}

void TestAtomicFile::replacesFileKeepingItsPermissions() {
    const QString path = FDir.filePath(QStringLiteral("mode.bin"));
    WriteFileAtomically(path, "first");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    WriteFileAtomically(path, "second");
    QCOMPARE(ReadAll(path), QByteArray("second"));
    // The mask 0x7077 keeps the owner, group and other bits of Qt's permission flags and drops the
    // user bits, which Qt reports for the current user, so only the mode set above is compared.
    QCOMPARE(QFile::permissions(path) & 0x7077,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// A settings file kept elsewhere through a link stays a link.
void TestAtomicFile::followsSymbolicLink() {
    const QString target = FDir.filePath(QStringLiteral("real.bin"));
    const QString link = FDir.filePath(QStringLiteral("link.bin"));
    WriteFileAtomically(target, "before");
    QVERIFY(QFile::link(target, link));
    WriteFileAtomically(link, "after");
    // The link must still be a link, and the new bytes must have gone to its target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadAll(target), QByteArray("after"));
}

void TestAtomicFile::missingFolderNamed() {
    const QString path = FDir.filePath(QStringLiteral("none/x.bin"));
    // Written twice: the first call checks the exception type, and the second catches it to
    // compare the message, which must carry the ENOENT text.
    QVERIFY_THROWS_EXCEPTION(TAppError, WriteFileAtomically(path, "x"));
    try {
        WriteFileAtomically(path, "x");
    } catch (const TAppError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Cannot write \"%1\": %2")
                                      .arg(path, QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
