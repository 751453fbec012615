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

// Every read and write goes through one opened store, so Load and Save
// open the file once and write it once for all nine values.
int ReadIntegerFrom(QSettings& settings, const QString& name, int defaultValue) {
    const QVariant value = settings.value(name);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // The INI store hands every value back as text after a restart.
    const int number = IsStringValue(value) ? value.toString().trimmed().toInt(&ok, 10)
                                            : value.toInt(&ok);
    return ok ? number : defaultValue;
}

bool ReadBoolFrom(QSettings& settings, const QString& name, bool defaultValue) {
    return ReadIntegerFrom(settings, name, defaultValue ? 1 : 0) != 0;
}

QString ReadStringFrom(QSettings& settings, const QString& name, const QString& defaultValue = QString()) {
    const QVariant value = settings.value(name);
    return value.isValid() ? value.toString() : defaultValue;
}

void WriteIntegerTo(QSettings& settings, const QString& name, int value) {
    if (IsStringValue(settings.value(name)))
        settings.setValue(name, QString::number(value));
    else
        settings.setValue(name, value);
}

void WriteBoolTo(QSettings& settings, const QString& name, bool value) {
    settings.setValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

namespace PelmoraSettings {

int ReadInteger(const QString& name, int defaultValue) {
    TSettingsGroup settings;
    return ReadIntegerFrom(*settings, name, defaultValue);
}

bool ReadBool(const QString& name, bool defaultValue) {
    TSettingsGroup settings;
    return ReadBoolFrom(*settings, name, defaultValue);
}

QString ReadString(const QString& name, const QString& defaultValue) {
    TSettingsGroup settings;
    return ReadStringFrom(*settings, name, defaultValue);
}

void WriteBool(const QString& name, bool value) {
    TSettingsGroup settings;
    WriteBoolTo(*settings, name, value);
}

void WriteInteger(const QString& name, int value) {
    TSettingsGroup settings;
    WriteIntegerTo(*settings, name, value);
}

void WriteString(const QString& name, const QString& value) {
    TSettingsGroup settings;
    settings->setValue(name, value);
}

} // namespace PelmoraSettings

TRememberedSettings TRememberedSettings::Load() {
    TSettingsGroup store;
    QSettings& settings = *store;
    TRememberedSettings s;
    s.OpenExisting = ReadBoolFrom(settings, QStringLiteral("OpenExisting"), false);
    s.FilenameOpen = ReadStringFrom(settings, QStringLiteral("FilenameOpen"));
    s.ImportGraphic = ReadBoolFrom(settings, QStringLiteral("ImportGraphic"), true);
    s.GaugeType = ReadIntegerFrom(settings, QStringLiteral("GaugeType"), 0);
    s.FilenameImport = ReadStringFrom(settings, QStringLiteral("FilenameImport"));
    s.AspectRatio = ReadBoolFrom(settings, QStringLiteral("AspectRatio"), true);
    s.SaveSetup = ReadBoolFrom(settings, QStringLiteral("SaveSetup"), true);
    s.FilenameSave = ReadStringFrom(settings, QStringLiteral("FilenameSave"));
    s.TransferSetup = ReadBoolFrom(settings, QStringLiteral("TransferSetup"), true);
    return s;
}

void TRememberedSettings::Save() const {
    TSettingsGroup store;
    QSettings& settings = *store;
    WriteBoolTo(settings, QStringLiteral("OpenExisting"), OpenExisting);
    settings.setValue(QStringLiteral("FilenameOpen"), FilenameOpen);
    WriteBoolTo(settings, QStringLiteral("ImportGraphic"), ImportGraphic);
    WriteIntegerTo(settings, QStringLiteral("GaugeType"), GaugeType);
    settings.setValue(QStringLiteral("FilenameImport"), FilenameImport);
    WriteBoolTo(settings, QStringLiteral("AspectRatio"), AspectRatio);
    WriteBoolTo(settings, QStringLiteral("SaveSetup"), SaveSetup);
    settings.setValue(QStringLiteral("FilenameSave"), FilenameSave);
    WriteBoolTo(settings, QStringLiteral("TransferSetup"), TransferSetup);
}
