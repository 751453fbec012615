/*
 * Builds the rows of the port lists. Each entry is probed through ProbePort and matched by device
 * path against the system's port enumeration. That match supplies the adapter's description,
 * maker, serial number and USB IDs. The text functions then turn a row into one line of state and
 * adapter details.
 */
#include "PortDetails.h"

#include "ComPortList.h"

#include <QCoreApplication>
#include <QSerialPortInfo>

namespace {

class TPortDetailsText {
    // Gives tr() the "PortDetails" translation context.
    Q_DECLARE_TR_FUNCTIONS(PortDetails)
};

QString Hex4(quint16 value) {
    // Four lowercase hex digits: 0x403 gives "0403".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

} // namespace

QList<TPortDetails> DescribePorts(const QStringList& entries) {
    const QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    QList<TPortDetails> result;
    for (const QString& entry : entries) {
        TPortDetails details;
        details.Entry = entry;
        const QString name = ComPortName(entry);
        details.Probe = ProbePort(name);
        for (const QSerialPortInfo& info : system) {
            // Matched on the resolved path, so a link or a relative name finds the same adapter. A
            // port the system does not list keeps empty details.
            if (info.systemLocation() != details.Probe.Device)
                continue;
            details.Description = info.description();
            details.Manufacturer = info.manufacturer();
            details.SerialNumber = info.serialNumber();
            details.HasUsbId = info.hasVendorIdentifier() && info.hasProductIdentifier();
            details.VendorId = info.vendorIdentifier();
            details.ProductId = info.productIdentifier();
            break;
        }
        // Only an entry that is already its bare name gets the description added.
        if (name == entry && !details.Description.isEmpty())
            details.Entry = QStringLiteral("%1 (%2)").arg(details.Description, name);
        result.append(details);
    }
    return result;
}

QString PortAdapterText(const TPortDetails& details) {
    QStringList parts;
    if (!details.Manufacturer.isEmpty())
        parts << TPortDetailsText::tr("made by %1").arg(details.Manufacturer);
    if (!details.SerialNumber.isEmpty())
        parts << TPortDetailsText::tr("serial number %1").arg(details.SerialNumber);
    if (details.HasUsbId)
        parts << TPortDetailsText::tr("USB ID %1:%2")
                     .arg(Hex4(details.VendorId), Hex4(details.ProductId));
    return parts.join(QStringLiteral(", "));
}

QString PortDetailsText(const TPortDetails& details) {
    const QString state = PortStateText(details.Probe);
    const QString adapter = PortAdapterText(details);
    return adapter.isEmpty() ? state : TPortDetailsText::tr("%1; %2").arg(state, adapter);
}
