#include "FlashReadBack.h"

#include "UnitScreenTransfer730.h"
#include "WelcomeUpload.h"

namespace FlashReadBack {

const QString CannotReadBack = QStringLiteral("The gauge cannot read back its flash pages");

int PagesFor(int bytes) {
    return (bytes + TTessolinTransfer::PageSize - 1) / TTessolinTransfer::PageSize;
}

std::optional<QString> FirstDifference(const QByteArray& expected, const QByteArray& read, int firstPage) {
    for (int i = 0; i < expected.size(); ++i) {
        if (i < read.size() && read[i] == expected[i])
            continue;
        const QString where = QStringLiteral("page %1, offset %2")
                                  .arg(firstPage + i / TTessolinTransfer::PageSize)
                                  .arg(i % TTessolinTransfer::PageSize);
        const auto hex = [](char c) { return QStringLiteral("%1").arg(uint8_t(c), 2, 16, QChar('0')).toUpper(); };
        if (i >= read.size())
            return QStringLiteral("%1: nothing was read back").arg(where);
        return QStringLiteral("%1: wrote %2, read %3").arg(where, hex(expected[i]), hex(read[i]));
    }
    return std::nullopt;
}

bool Start(TTessolinTransfer& link, const TWelcomeUpload& upload) {
    return link.StartPageDownload(upload.FirstPage, PagesFor(int(upload.Payload.size())));
}

std::optional<QString> Check(const TTessolinTransfer& link, const TWelcomeUpload& upload) {
    if (const std::optional<QString> difference = FirstDifference(upload.Payload, link.UploadData, upload.FirstPage))
        return QStringLiteral("The welcome screen read back differs from what was written at ") + *difference;
    return std::nullopt;
}

bool RefusedAtFirstPage(const TTessolinTransfer& link) {
    return link.UploadData.isEmpty();
}

QString RefusedMidway(const TTessolinTransfer& link) {
    return QStringLiteral("The gauge refused to read back page %1 after sending the pages before it")
        .arg(link.CurrentPage());
}

} // namespace FlashReadBack
