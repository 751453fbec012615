#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What reading flash pages back needs on the command line.
namespace FlashReadBack {
extern const QString CannotReadBack;

int PagesFor(int bytes);
// Where read differs from expected, as "page P, offset O: ..."; nothing when
// the first expected.size() bytes agree. Bytes past expected do not count.
std::optional<QString> FirstDifference(const QByteArray& expected, const QByteArray& read, int firstPage);
} // namespace FlashReadBack
