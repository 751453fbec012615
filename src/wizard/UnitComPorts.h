#pragma once

#include "ComPortScan.h"

#include <QString>

class QComboBox;

// The COM port list of the transfer page: choosing an entry in a combo box
// and remembering the choice.

// Fills the combo box with the entries, each port probed once: its state and
// adapter (PortDetailsText) are the entry's tool tip and ComPortDetails.
void FillComPorts(QComboBox* comboBox, const QStringList& entries);
// What FillComPorts found of the entry at index; empty for none.
QString ComPortDetails(const QComboBox* comboBox, int index);

// Selects the last entry of that port; the first entry when none matches.
void SelectComPort(QComboBox* comboBox, int number);
void SelectComPort(QComboBox* comboBox, const QString& portName);

// The remembered "ComPort": the number on Windows, the device name elsewhere.
void RememberComPort(const QString& entry);
void SelectRememberedComPort(QComboBox* comboBox);
