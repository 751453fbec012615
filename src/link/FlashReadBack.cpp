/*
 * Checks flash pages read back against the bytes that were written, and reports the first byte
 * that differs by its page and offset.
 */
#include "FlashReadBack.h"

#include "UnitScreenTransfer730.h"

#include <QCoreApplication>

namespace FlashReadBack {

int PagesFor(int bytes) {
    // Rounds up: one byte past a whole page takes one more page, and 0 bytes take none.
    return (bytes + TTessolinTransfer::PageSize - 1) / TTessolinTransfer::PageSize;
}

std::optional<QString> FirstDifference(const QByteArray& expected, const QByteArray& read,
                                       int firstPage) {
    for (int i = 0; i < expected.size(); ++i) {
        // A read that is shorter than expected fails at its first missing byte.
        if (i < read.size() && read[i] == expected[i])
            continue;
        // Byte i lies on page firstPage + i / PageSize, at offset i % PageSize.
        const QString where = QCoreApplication::translate("FlashReadBack", "page %1, offset %2")
                                  .arg(firstPage + i / TTessolinTransfer::PageSize)
                                  .arg(i % TTessolinTransfer::PageSize);
        const auto hex = [](char c) {
            return QStringLiteral("%1").arg(uint8_t(c), 2, 16, QChar('0')).toUpper();
        };
        if (i >= read.size())
            return QCoreApplication::translate("FlashReadBack", "%1: nothing was read back")
                .arg(where);
        return QCoreApplication::translate("FlashReadBack", "%1: wrote %2, read %3")
            .arg(where, hex(expected[i]), hex(read[i]));
    }
    return std::nullopt;
}

} // namespace FlashReadBack
