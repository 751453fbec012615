/*
 * Reads and writes the wizard's remembered choices under the Settings group of a QSettings store
 * with fixed organization and application names. Each accessor opens its own store, so nothing is
 * held between calls. Booleans are written as the text 1 or 0 and read back through the integer
 * parser. TRememberedSettings loads and saves its nine fields under the same keys.
 */
#include "PelmoraSettings.h"

#include <QSettings>

namespace {

class TSettingsGroup {
public:
    TSettingsGroup() : FSettings(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora")) {
        FSettings.beginGroup(QStringLiteral("Settings"));
    }
    QSettings& operator*() { return FSettings; }
    QSettings* operator->() { return &FSettings; }

private:
    QSettings FSettings;
};

bool IsStringValue(const QVariant& value) { return value.typeId() == QMetaType::QString; }

} // namespace

namespace PelmoraSettings {

int ReadInteger(const QString& name, int defaultValue) {
    TSettingsGroup settings;
    const QVariant value = settings->value(name);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // The INI store hands every value back as text after a restart.
    const int number = IsStringValue(value) ? value.toString().trimmed().toInt(&ok, 10)
                                            : value.toInt(&ok);
    // Trimmed base-10 text parses, so " 42 " gives 42, while "abc" or "true" fails and the default
    // is returned.
    return ok ? number : defaultValue;
}

bool ReadBool(const QString& name, bool defaultValue) {
    // Any nonzero integer reads as true. The default passes through as 1 or 0, so an unparsable
    // stored value yields the default itself.
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

QString ReadString(const QString& name, const QString& defaultValue) {
    TSettingsGroup settings;
    const QVariant value = settings->value(name);
    return value.isValid() ? value.toString() : defaultValue;
}

void WriteBool(const QString& name, bool value) {
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteInteger(const QString& name, int value) {
    TSettingsGroup settings;
    // A key that already holds text keeps text, so 7 is stored as "7"; otherwise the integer is
    // stored as it is.
    if (IsStringValue(settings->value(name)))
        settings->setValue(name, QString::number(value));
    else
        settings->setValue(name, value);
}

void WriteString(const QString& name, const QString& value) {
    TSettingsGroup settings;
    settings->setValue(name, value);
}

} // namespace PelmoraSettings

TRememberedSettings TRememberedSettings::Load() {
    using namespace PelmoraSettings;
    TRememberedSettings s;
    // Unset keys default to false for OpenExisting, 0 for GaugeType and true for the other flags.
    s.OpenExisting = ReadBool(QStringLiteral("OpenExisting"), false);
    s.FilenameOpen = ReadString(QStringLiteral("FilenameOpen"));
    s.ImportGraphic = ReadBool(QStringLiteral("ImportGraphic"), true);
    s.GaugeType = ReadInteger(QStringLiteral("GaugeType"), 0);
    s.FilenameImport = ReadString(QStringLiteral("FilenameImport"));
    s.AspectRatio = ReadBool(QStringLiteral("AspectRatio"), true);
    s.SaveSetup = ReadBool(QStringLiteral("SaveSetup"), true);
    s.FilenameSave = ReadString(QStringLiteral("FilenameSave"));
    s.TransferSetup = ReadBool(QStringLiteral("TransferSetup"), true);
    return s;
}

void TRememberedSettings::Save() const {
    using namespace PelmoraSettings;
    WriteBool(QStringLiteral("OpenExisting"), OpenExisting);
    WriteString(QStringLiteral("FilenameOpen"), FilenameOpen);
    WriteBool(QStringLiteral("ImportGraphic"), ImportGraphic);
    WriteInteger(QStringLiteral("GaugeType"), GaugeType);
    WriteString(QStringLiteral("FilenameImport"), FilenameImport);
    WriteBool(QStringLiteral("AspectRatio"), AspectRatio);
    WriteBool(QStringLiteral("SaveSetup"), SaveSetup);
    WriteString(QStringLiteral("FilenameSave"), FilenameSave);
    WriteBool(QStringLiteral("TransferSetup"), TransferSetup);
}
