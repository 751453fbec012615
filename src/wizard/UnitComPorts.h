#pragma once

#include "ComPortScan.h"

#include <QString>

class QComboBox;

// The COM port list of the transfer page: choosing an entry in a combo box
// and remembering the choice.

// Selects the last entry of that port; the first entry when none matches.
void SelectComPort(QComboBox* comboBox, int number);
void SelectComPort(QComboBox* comboBox, const QString& portName);

// The remembered "ComPort": the number on Windows, the device name elsewhere.
void RememberComPort(const QString& entry);
void SelectRememberedComPort(QComboBox* comboBox);
