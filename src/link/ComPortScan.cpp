/*
 * Lists the system's serial ports through QSerialPortInfo in two forms: "description (name)"
 * entries for ports that have a description, and bare port names. The bare names then go through
 * the ComPortList functions for their final shape. ListComPorts reads the system once and merges
 * both forms.
 */
#include "ComPortScan.h"

#include <QSerialPortInfo>

namespace {

QStringList DescribedPorts(const QList<QSerialPortInfo>& ports) {
    QStringList entries;
    for (const QSerialPortInfo& port : ports)
        if (!port.description().isEmpty())
            entries.append(QStringLiteral("%1 (%2)").arg(port.description(), port.portName()));
    return entries;
}

QStringList PortNames(const QList<QSerialPortInfo>& ports) {
    QStringList names;
    for (const QSerialPortInfo& port : ports)
        names.append(port.portName());
    return names;
}

} // namespace

void EnumComPortDevices(QStringList& list) {
    list = DescribedPorts(QSerialPortInfo::availablePorts());
}

void EnumSerialCommPorts(QStringList& list) {
    // The list's current contents are passed into PlainComPorts before they are replaced.
    list = PlainComPorts(PortNames(QSerialPortInfo::availablePorts()), list, NativePortNaming());
}

void ListComPorts(QStringList& target) {
    // One look at the system's ports serves both lists.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    const QStringList plain = PlainComPorts(PortNames(ports), QStringList(), NativePortNaming());
    target = MergeComPorts(DescribedPorts(ports), plain, NativePortNaming());
}
