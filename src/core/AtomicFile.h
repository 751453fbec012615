#pragma once

#include <QByteArray>
#include <QString>

// Replaces fileName with bytes, or leaves it exactly as it was: the bytes go
// to a temporary file in the same folder that is renamed over the old one
// only after every byte is known to be on disk. Throws TAppError naming the
// file and the reason.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
