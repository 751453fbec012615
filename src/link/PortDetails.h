#pragma once

#include "PortProbe.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the port lists (pelmora-cli ports, the wizard's port page) show of a
// port: its state from the port probe and what the system tells of the
// adapter behind it.
struct TPortDetails {
    // As the lists show it: the entry given, or "description (name)" for a
    // name the system describes.
    QString Entry;
    TPortProbe Probe;
    QString Description;
    QString Manufacturer;
    QString SerialNumber;
    bool HasUsbId = false;
    quint16 VendorId = 0;
    quint16 ProductId = 0;
};

// Each entry ("FT232R USB UART (ttyUSB0)", "ttyS0", "/dev/pts/3") probed and
// described, from one look at the system's ports.
QList<TPortDetails> DescribePorts(const QStringList& entries);
// What the system tells of the adapter beyond its description: "made by
// FTDI, serial number A50285BI, USB ID 0403:6001"; empty when nothing.
QString PortAdapterText(const TPortDetails& details);
// The state and the adapter in one line, the same in every list: "free;
// made by FTDI, serial number A50285BI", "in use by another program
// (minicom, PID 4242)", "no access (join the "dialout" group)".
QString PortDetailsText(const TPortDetails& details);
