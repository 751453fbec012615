/*
 * Runs the checks before a welcome-screen upload and then starts it, filling a TWelcomeUpload with
 * the outcome. The checks go in order: model match, then payload size, then the page range below
 * InfoValue4. The link's UploadData is set and StartPageUpload called only when all of them pass.
 * A payload that is too large throws from CheckFits instead of returning an outcome.
 */
#include "WelcomeUpload.h"

#include "FlashReadBack.h"
#include "WelcomePayload.h"

#include <limits>

QString GaugeMismatch(bool family730, const QString& model) {
    // A blank or spaces-only model name gets its own wording.
    const QString gauge = model.trimmed().isEmpty()
                              ? QStringLiteral("The gauge did not name its model")
                              : QStringLiteral("The gauge is a %1").arg(model.trimmed());
    return QStringLiteral("%1; this setup is for the %2.")
        .arg(gauge, family730 ? QStringLiteral("730 family") : QStringLiteral("807"));
}

TWelcomeUpload StartWelcomeUpload(TTessolinTransfer& link, bool family730, bool enabled, int width, int height,
                                  const QByteArray& packed) {
    TWelcomeUpload upload;
    if (!WelcomePayload::GaugeMatches(family730, link.InstrumentType)) {
        upload.Outcome = TWelcomeUpload::WrongGauge;
        upload.Message = QStringLiteral("Invalid Gauge Type: ") + GaugeMismatch(family730, link.InstrumentTypeString);
        return upload;
    }
    // The pages the chosen gauge family reserves, whatever the screen's size:
    // a screen too big for them fails the check below.
    const int pageCount = WelcomePayload::PageCount(family730 ? 64 : 128);
    const QByteArray payload = WelcomePayload::Build(enabled, width, height, packed);
    WelcomePayload::CheckFits(payload, pageCount);
    // In 64 bits: field 4 is whatever the gauge sent, up to the top of the 32-bit range.
    const qint64 first = WelcomePayload::FirstPage(link.InfoValue4(), pageCount);
    // last is the final page the payload actually fills, which may come before the reserved range
    // ends.
    const qint64 last = first + FlashReadBack::PagesFor(int(payload.size())) - 1;
    // With field 4 at 5 and 4 pages, first is -3 and the upload reports no room; last must also
    // stay below field 4 and within 32 bits.
    if (first < 0 || last >= link.InfoValue4() || last > std::numeric_limits<qint32>::max()) {
        upload.Outcome = TWelcomeUpload::NoRoom;
        upload.Message = QStringLiteral("The gauge reports no room for the welcome screen: it places it below "
                                        "page %1, which leaves no room for its %2 pages")
                             .arg(link.InfoValue4())
                             .arg(2 * pageCount);
        return upload;
    }
    upload.Payload = payload;
    upload.FirstPage = int(first);
    upload.LastPage = int(last);
    // Handed to the link before the upload starts.
    link.UploadData = payload;
    if (!link.StartPageUpload(upload.FirstPage)) { // not reached after the checks above
        upload.Outcome = TWelcomeUpload::NoRoom;
        upload.Message = QStringLiteral("The gauge reports no room for the welcome screen");
    }
    return upload;
}
