#include "LinkLogging.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcLink, "pelmora.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLinkBytes, "pelmora.link.bytes", QtWarningMsg)

void TraceLinkBytes(TLinkDirection direction, qint32 baudRate, const QByteArray& bytes) {
    if (bytes.isEmpty() || !lcLinkBytes().isDebugEnabled())
        return;
    qCDebug(lcLinkBytes).noquote()
        << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)
        << (direction == TLinkDirection::In ? "in " : "out") << baudRate << "baud"
        << bytes.size() << (bytes.size() == 1 ? "byte: " : "bytes:") << bytes.toHex(' ');
}

void EnableLinkTrace() {
    QLoggingCategory::setFilterRules(QStringLiteral("pelmora.link.debug=true\npelmora.link.bytes.debug=true"));
}
