#include "PelmoraSettings.h"

#include "TIniGroupFile.h"

#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace {

// Where QSettings("Ostrevan", "Pelmora") keeps its INI file, including a
// folder set with QSettings::setPath. QSettings reads its files the moment
// it is constructed (a FIFO there would hang the program), so the folder is
// asked of a probe under a name nobody uses.
QString SettingsFileName() {
    static const QString probeOrganization = QStringLiteral(".pelmora-settings-probe");
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, probeOrganization,
                          QStringLiteral("probe"));
    const QString probeFile = probe.fileName();
    const QString folder = probeFile.left(probeFile.lastIndexOf(probeOrganization));
    return folder + QStringLiteral("Ostrevan/Pelmora.conf");
}

// Our group of the settings file, opened afresh for every operation. A file
// we must not touch is reported once per run, in one line.
class TSettingsGroup {
  public:
    TSettingsGroup() : FFile(SettingsFileName(), QStringLiteral("Settings")) {
        static QSet<QString> reported;
        if (!FFile.Usable() && !reported.contains(FFile.Warning())) {
            reported.insert(FFile.Warning());
            qWarning("Pelmora: %s", qPrintable(FFile.Warning()));
        }
    }
    TIniGroupFile& operator*() { return FFile; }
    TIniGroupFile* operator->() { return &FFile; }

  private:
    TIniGroupFile FFile;
};

// In the INI file every value is text: Booleans as "1" or "0", integers in
// decimal, so a number and a string holding it look the same.
int ReadIntegerFrom(const TIniGroupFile& settings, const QString& name, int defaultValue) {
    const std::optional<QString> value = settings.Value(name);
    if (!value)
        return defaultValue;
    bool ok = false;
    const int number = value->trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool ReadBoolFrom(const TIniGroupFile& settings, const QString& name, bool defaultValue) {
    return ReadIntegerFrom(settings, name, defaultValue ? 1 : 0) != 0;
}

QString ReadStringFrom(const TIniGroupFile& settings, const QString& name,
                       const QString& defaultValue = QString()) {
    return settings.Value(name).value_or(defaultValue);
}

void WriteIntegerTo(TIniGroupFile& settings, const QString& name, int value) {
    settings.SetValue(name, QString::number(value));
}

void WriteBoolTo(TIniGroupFile& settings, const QString& name, bool value) {
    settings.SetValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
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
    settings->Save();
}

void WriteInteger(const QString& name, int value) {
    TSettingsGroup settings;
    WriteIntegerTo(*settings, name, value);
    settings->Save();
}

void WriteString(const QString& name, const QString& value) {
    TSettingsGroup settings;
    settings->SetValue(name, value);
    settings->Save();
}

} // namespace PelmoraSettings

TRememberedSettings TRememberedSettings::Load() {
    TSettingsGroup store;
    const TIniGroupFile& settings = *store;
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
    TIniGroupFile& settings = *store;
    WriteBoolTo(settings, QStringLiteral("OpenExisting"), OpenExisting);
    settings.SetValue(QStringLiteral("FilenameOpen"), FilenameOpen);
    WriteBoolTo(settings, QStringLiteral("ImportGraphic"), ImportGraphic);
    WriteIntegerTo(settings, QStringLiteral("GaugeType"), GaugeType);
    settings.SetValue(QStringLiteral("FilenameImport"), FilenameImport);
    WriteBoolTo(settings, QStringLiteral("AspectRatio"), AspectRatio);
    WriteBoolTo(settings, QStringLiteral("SaveSetup"), SaveSetup);
    settings.SetValue(QStringLiteral("FilenameSave"), FilenameSave);
    WriteBoolTo(settings, QStringLiteral("TransferSetup"), TransferSetup);
    settings.Save();
}
