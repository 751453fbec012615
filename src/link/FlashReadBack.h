#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Comparing flash pages read back with what was written: the one check that
// catches a page written with the wrong data (the protocol has no frame numbers).
namespace FlashReadBack {
int PagesFor(int bytes);
// Where read differs from expected, as "page P, offset O: ..."; nothing when
// the first expected.size() bytes agree. Bytes past expected do not count.
std::optional<QString> FirstDifference(const QByteArray& expected, const QByteArray& read,
                                       int firstPage);
} // namespace FlashReadBack
