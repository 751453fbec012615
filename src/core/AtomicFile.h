#pragma once

#include <QByteArray>
#include <QString>

#include <unistd.h>

// The calls that end a write: they report whether the bytes reached the disk.
// Tests put failing ones in to see that every failure is reported.
struct TDiskCalls {
    int (*Sync)(int fd) = ::fdatasync;
    int (*Close)(int fd) = ::close;
};

// Replaces fileName with bytes, or leaves it exactly as it was: the bytes go
// to a temporary file in the same folder that is renamed over the old one
// only after every byte is known to be on disk (written, synced and closed
// without an error). A symbolic link is followed, so the file it names is
// replaced; an existing file keeps its permissions. Throws TAppError naming
// the file and the reason.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes,
                         const TDiskCalls& calls = TDiskCalls());
