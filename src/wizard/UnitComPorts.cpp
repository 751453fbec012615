/*
 * Fills a port combo box with probed entries, selects an entry by COM number or by device name,
 * and stores or restores that choice under one settings key. Each entry's port details are stored
 * in the item's tool-tip role, so later lookups read them back instead of probing again. Both
 * selectors go through one helper that takes the last matching item and falls back to index 0.
 * Remembering and restoring both branch on NativePortNaming, so the stored value is an integer
 * under COM numbering and a string otherwise.
 */
#include "UnitComPorts.h"

#include "PelmoraSettings.h"
#include "PortDetails.h"

#include <QComboBox>
#include <functional>

namespace {

const QString ComPortKey = QStringLiteral("ComPort");

// Every item is tested so the last match wins; with no match position stays 0. An empty box
// returns early, since setCurrentIndex(0) has no item to select.
void SelectLastMatch(QComboBox* comboBox, const std::function<bool(const QString&)>& matches) {
    if (comboBox->count() == 0)
        return;
    int position = 0;
    for (int i = 0; i < comboBox->count(); ++i)
        if (matches(comboBox->itemText(i)))
            position = i;
    comboBox->setCurrentIndex(position);
}

} // namespace

void FillComPorts(QComboBox* comboBox, const QStringList& entries) {
    comboBox->clear();
    for (const TPortDetails& port : DescribePorts(entries)) {
        comboBox->addItem(port.Entry);
        // The details go into the tool-tip role of the item just added (count() - 1), where
        // ComPortDetails reads them back without another probe.
        comboBox->setItemData(comboBox->count() - 1, PortDetailsText(port), Qt::ToolTipRole);
    }
}

QString ComPortDetails(const QComboBox* comboBox, int index) {
    // A negative index, as currentIndexChanged reports once the box is cleared, gives an empty
    // string rather than an item lookup.
    return index < 0 ? QString() : comboBox->itemData(index, Qt::ToolTipRole).toString();
}

void SelectComPort(QComboBox* comboBox, int number) {
    SelectLastMatch(comboBox,
                    [number](const QString& entry) { return ComPortNumber(entry) == number; });
}

void SelectComPort(QComboBox* comboBox, const QString& portName) {
    SelectLastMatch(comboBox,
                    [&portName](const QString& entry) { return ComPortName(entry) == portName; });
}

void RememberComPort(const QString& entry) {
    if (NativePortNaming() == TPortNaming::ComNumber)
        PelmoraSettings::WriteInteger(ComPortKey, ComPortNumber(entry));
    else
        PelmoraSettings::WriteString(ComPortKey, ComPortName(entry));
}

void SelectRememberedComPort(QComboBox* comboBox) {
    // Without a stored number the default 1 is looked up; when no entry has number 1 the first
    // entry is selected.
    if (NativePortNaming() == TPortNaming::ComNumber)
        SelectComPort(comboBox, PelmoraSettings::ReadInteger(ComPortKey, 1));
    else
        SelectComPort(comboBox, PelmoraSettings::ReadString(ComPortKey));
}
