#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class TTessolinTransfer;
struct TWelcomeUpload;

// Reading flash pages back after an upload, the one check that catches a
// page written with the wrong data (the protocol has no frame numbers).
namespace FlashReadBack {
extern const QString CannotReadBack;

int PagesFor(int bytes);
// Where read differs from expected, as "page P, offset O: ..."; nothing when
// the first expected.size() bytes agree. Bytes past expected do not count.
std::optional<QString> FirstDifference(const QByteArray& expected, const QByteArray& read, int firstPage);

// Reads back the pages the upload wrote; false when nothing could be sent.
bool Start(TTessolinTransfer& link, const TWelcomeUpload& upload);
// After the read-back: nothing when the pages hold the payload, else what differs.
std::optional<QString> Check(const TTessolinTransfer& link, const TWelcomeUpload& upload);
// After a refusal (BEL) during the read-back: true when not even the first
// page came, so the gauge cannot read back at all; otherwise it stopped midway.
bool RefusedAtFirstPage(const TTessolinTransfer& link);
// The message for a read-back that the gauge stopped midway.
QString RefusedMidway(const TTessolinTransfer& link);
} // namespace FlashReadBack
