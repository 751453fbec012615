#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;

// The port-selection dialog the gauge link offers when a port cannot be
// opened: why it failed, and the ports that are free right now.
class TComSelectForm : public QDialog {
    Q_OBJECT
  public:
    using TPortFree = std::function<bool(const QString& portName)>;

    TComSelectForm(const QString& failure, const QStringList& freeEntries,
                   QWidget* parent = nullptr);

    // The port name of the chosen entry ("COM5", "ttyUSB0", "/dev/pts/3").
    QString SelectedPort() const;

    // The entries worth offering: extra entries first, then the system's
    // (COM1 to COM50 on Windows, the listed ports elsewhere), free ones only.
    static QStringList FreeEntries(const QStringList& extraEntries, const TPortFree& isFree);
    // Shows the dialog modally; the chosen port, or nothing on Cancel.
    static std::optional<QString> Select(QWidget* parent, const QString& failure,
                                         const QStringList& extraEntries);

    QLabel* LabelFailure = nullptr;
    QComboBox* ComboBoxPorts = nullptr;
    QDialogButtonBox* ButtonBox = nullptr;
};
