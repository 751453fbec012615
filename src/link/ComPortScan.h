#pragma once

#include "ComPortList.h"

// The system's serial ports, in the order of ComPortList.

// "%s (%s)" for every port the system describes.
void EnumComPortDevices(QStringList& list);
// The plain port names (see PlainComPorts).
void EnumSerialCommPorts(QStringList& list);
void ListComPorts(QStringList& target);
