#include "AtomicFile.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <sys/stat.h>

namespace {

// QSaveFile::commit() can report success after a short write (seen with a
// file size limit), so the size on disk is checked before the rename.
bool AllBytesWritten(QSaveFile& file, qint64 expected) {
    if (!file.flush())
        return false;
    struct stat info {};
    return fstat(file.handle(), &info) == 0 && info.st_size == expected;
}

} // namespace

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                    AllBytesWritten(file, bytes.size());
    if (!ok) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw TAppError(QCoreApplication::translate("AtomicFile", "Cannot write \"%1\": %2")
                            .arg(fileName, reason));
    }
    if (!file.commit())
        throw TAppError(QCoreApplication::translate("AtomicFile", "Cannot write \"%1\": %2")
                            .arg(fileName, file.errorString()));
}
