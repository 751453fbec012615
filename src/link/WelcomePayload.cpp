/*
 * Builds and checks the welcome-screen block for the gauge's flash. Build lays out three header
 * bytes and the image. PageCount and FirstPage place the block below the gauge's field 4, while
 * CheckFits and GaugeMatches refuse what the gauge cannot take.
 */
#include "WelcomePayload.h"

#include "TAppError.h"
#include "UnitScreenTransfer730.h"

#include <QCoreApplication>

namespace WelcomePayload {

QByteArray Build(bool enabled, int width, int height, const QByteArray& packed) {
    // Height counts in 8-row bands: 128 by 64 gives 8 bands, 1024 image bytes and a 1027-byte
    // payload. A disabled screen is padded with that many zeros, whatever packed holds.
    const int imageSize = width * (height / 8);
    if (enabled && packed.size() != imageSize)
        throw TAppError(QCoreApplication::translate("WelcomePayload",
                                                    "The packed screen has %1 bytes instead of %2")
                            .arg(packed.size())
                            .arg(imageSize));
    QByteArray payload;
    payload.reserve(3 + imageSize);
    payload.append(enabled ? EnabledFlag : DisabledFlag);
    payload.append(char(width));
    payload.append(char(height / 8));
    payload.append(enabled ? packed : QByteArray(imageSize, '\0'));
    return payload;
}

int PageCount(int height) {
    return height > 64 ? 8 : 4;
}

// With field 4 at 100 and 4 pages, the screen starts at page 92.
qint64 FirstPage(qint32 infoValue4, int pageCount) {
    return qint64(infoValue4) - 2 * qint64(pageCount);
}

void CheckFits(const QByteArray& payload, int pageCount) {
    if (payload.size() > qint64(pageCount) * TTessolinTransfer::PageSize)
        throw TAppError(QCoreApplication::translate("WelcomePayload",
                                                    "Invalid number of pages for welcome screen"));
}

bool GaugeMatches(bool family730, TInstrumentType model) {
    if (family730)
        return model == it730 || model == it582 || model == it961;
    return model == it807;
}

} // namespace WelcomePayload
