/*
 * Builds and runs a modal dialog that shows why a port could not be opened and offers only the
 * ports free at that moment. Select first gathers candidates through FreeEntries, testing each
 * port name with a TQtLinkEnvironment. It then builds the form from them and returns the chosen
 * port name only after the dialog is accepted. With no free entry the combo box is hidden and OK
 * is disabled, so Cancel is the only way out and Select returns nothing.
 */
#include "UnitComSelect.h"

#include "TQtLinkEnvironment.h"
#include "UnitComPorts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Under COM numbering the list is the fixed names COM1 to COM50 rather than a scan of the system;
// otherwise ListComPorts fills it.
QStringList SystemEntries() {
    QStringList entries;
    if (NativePortNaming() == TPortNaming::ComNumber) {
        for (int i = 1; i <= 50; ++i)
            entries.append(QStringLiteral("COM%1").arg(i));
    } else {
        ListComPorts(entries);
    }
    return entries;
}

} // namespace

TComSelectForm::TComSelectForm(const QString& failure, const QStringList& freeEntries,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ComSelectForm"));
    if (parent)
        setFont(parent->font()); // a window does not inherit its parent's font
    setWindowTitle(tr("Select a port"));
    auto* layout = new QVBoxLayout(this);
    LabelFailure = new QLabel(this);
    LabelFailure->setObjectName(QStringLiteral("LabelFailure"));
    LabelFailure->setWordWrap(true);
    // The failure says why, in the port probe's words (in use, no access,
    // not there) and what to do; this only adds the choice.
    const QString next = freeEntries.isEmpty()
                             ? tr("No port is free. Cancel, then check the ports.")
                             : tr("Choose a free port, or Cancel.");
    // The failure text and the next-step hint are joined with one blank line between them.
    LabelFailure->setText(QStringLiteral("%1\n\n%2").arg(failure, next));
    layout->addWidget(LabelFailure);
    ComboBoxPorts = new QComboBox(this);
    ComboBoxPorts->setObjectName(QStringLiteral("ComboBoxPorts"));
    ComboBoxPorts->addItems(freeEntries);
    // An empty list hides the combo box, so the dialog shows only the message and the buttons.
    ComboBoxPorts->setVisible(!freeEntries.isEmpty());
    layout->addWidget(ComboBoxPorts);
    ButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK stays disabled when nothing is offered, so accept cannot be reached with an empty
    // selection through the button.
    ButtonBox->button(QDialogButtonBox::Ok)->setEnabled(!freeEntries.isEmpty());
    layout->addWidget(ButtonBox);
    connect(ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(360);
}

QString TComSelectForm::SelectedPort() const {
    const QString entry = ComboBoxPorts->currentText();
    // An empty entry gives an empty port name, which Select treats as no choice; any other entry
    // is mapped through ComPortName.
    return entry.isEmpty() ? QString() : ComPortName(entry);
}

QStringList TComSelectForm::FreeEntries(const QStringList& extraEntries, const TPortFree& isFree) {
    QStringList entries;
    // Extra entries are tested first, so they keep their place ahead of system entries. Because
    // contains is checked before isFree, an entry already accepted is skipped without being probed
    // a second time.
    for (const QString& entry : extraEntries + SystemEntries())
        if (!entries.contains(entry) && isFree(ComPortName(entry)))
            entries.append(entry);
    return entries;
}

std::optional<QString> TComSelectForm::Select(QWidget* parent, const QString& failure,
                                              const QStringList& extraEntries) {
    TQtLinkEnvironment environment;
    const QStringList entries = FreeEntries(extraEntries, [&environment](const QString& portName) {
        return environment.IsPortFree(portName);
    });
    TComSelectForm form(failure, entries, parent);
    // Both Cancel and an accepted dialog with no selected port give nullopt.
    if (form.exec() != QDialog::Accepted || form.SelectedPort().isEmpty())
        return std::nullopt;
    return form.SelectedPort();
}
