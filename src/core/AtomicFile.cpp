/*
 * Replaces a file through a temporary file in the same folder. The temporary gets a unique hidden
 * name and the target's permission bits; it is then written, synced, closed and renamed over the
 * target, and the folder is synced last. TTemporaryFile owns the descriptor and the path, so a
 * throw from Fail at any step closes and unlinks the temporary. Release after the rename stops
 * that unlink. Every failure becomes a TAppError naming the file and the system's reason.
 */
#include "AtomicFile.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// How often a fresh temporary name is tried when one already exists.
constexpr int TemporaryNameAttempts = 16;
constexpr mode_t NewFileMode = 0666; // narrowed by the umask
constexpr mode_t PermissionBits = 07777;

[[noreturn]] void Fail(const QString& fileName, int error) {
    throw TAppError(QCoreApplication::translate("AtomicFile", "Cannot write \"%1\": %2")
                        .arg(fileName, qt_error_string(error)));
}

// The temporary file: closed and removed unless Release()d after the rename.
class TTemporaryFile {
  public:
    // For a target "/data/a.cfg" the name is "/data/.a.cfg.tmp-" plus a random base-36 number.
    // O_EXCL refuses an existing file, and only EEXIST leads to another try, at most 16 in all.
    TTemporaryFile(const QString& fileName, const QString& target) : FFileName(fileName) {
        const QFileInfo info(target);
        const QByteArray prefix = QFile::encodeName(info.absolutePath() + QLatin1String("/.") +
                                                    info.fileName() + QLatin1String(".tmp-"));
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            FPath = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            FFd = ::open(FPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
            if (FFd >= 0 || errno != EEXIST)
                break;
        }
        if (FFd < 0) {
            // errno is saved before the path is cleared. The path is cleared so the destructor
            // does not unlink a file this object never created.
            const int error = errno;
            FPath.clear();
            Fail(FFileName, error);
        }
    }
    ~TTemporaryFile() {
        if (FFd >= 0)
            ::close(FFd);
        if (!FPath.isEmpty())
            ::unlink(FPath.constData());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    int Fd() const { return FFd; }
    const QByteArray& Path() const { return FPath; }
    // Closing gives up the descriptor whatever the result.
    int Close(const TDiskCalls& calls) {
        const int fd = FFd;
        FFd = -1;
        return calls.Close(fd);
    }
    void Release() { FPath.clear(); }

  private:
    QString FFileName;
    QByteArray FPath;
    int FFd = -1;
};

// A short write continues from where it stopped, and EINTR retries. A write of zero bytes sets
// EIO, so Fail has a reason to report.
bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes,
                         const TDiskCalls& calls) {
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QByteArray targetPath = QFile::encodeName(target);

    TTemporaryFile temporary(fileName, target);
    // Permissions are copied only from an existing regular file. A new file keeps 0666 narrowed by
    // the umask.
    struct stat existing {};
    if (::stat(targetPath.constData(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(temporary.Fd(), existing.st_mode & PermissionBits) != 0)
        Fail(fileName, errno);
    if (!WriteAll(temporary.Fd(), bytes))
        Fail(fileName, errno);
    if (calls.Sync(temporary.Fd()) != 0)
        Fail(fileName, errno);
    if (temporary.Close(calls) != 0)
        Fail(fileName, errno);
    if (::rename(temporary.Path().constData(), targetPath.constData()) != 0)
        Fail(fileName, errno);
    // After the rename the temporary path names the target, so it must no longer be unlinked.
    temporary.Release();

    // The rename itself is on disk only once the folder is.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        Fail(fileName, errno);
    // errno is read straight after fsync, before close can change it.
    const int synced = ::fsync(folderFd);
    const int syncError = errno;
    ::close(folderFd);
    // Some file systems cannot sync a folder; that is no failure of ours.
    if (synced != 0 && syncError != EINVAL && syncError != EROFS)
        Fail(fileName, syncError);
}
