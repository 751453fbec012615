/*
 * Defines both link categories with warnings as their threshold, so their debug lines appear only
 * when logging rules enable them.
 */
#include "LinkLogging.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcLink, "pelmora.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLinkBytes, "pelmora.link.bytes", QtWarningMsg)

void TraceLinkBytes(TLinkDirection direction, qint32 baudRate, const QByteArray& bytes) {
    // Checked first, so that nothing (timestamp or hex) is formatted while the category is off.
    if (bytes.isEmpty() || !lcLinkBytes().isDebugEnabled())
        return;
    qCDebug(lcLinkBytes).noquote()
        << QStringLiteral("%1 %2 %3 baud %4 %5: %6")
               .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                    QLatin1String(direction == TLinkDirection::In ? "in" : "out"))
               .arg(baudRate)
               .arg(bytes.size())
               .arg(QLatin1String(bytes.size() == 1 ? "byte" : "bytes"),
                    QString::fromLatin1(bytes.toHex(' ')));
}

void EnableLinkTrace() {
    // This call replaces any rules set earlier through setFilterRules.
    QLoggingCategory::setFilterRules(
        QStringLiteral("pelmora.link.debug=true\npelmora.link.bytes.debug=true"));
}
