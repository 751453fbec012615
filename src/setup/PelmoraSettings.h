#pragma once

#include <QString>
#include <QVariant>

// The remembered settings: organisation "Ostrevan", application "Pelmora",
// group "Settings" of the per-user INI file where QSettings keeps them; only
// that group is read and written (see TIniGroupFile).
// The store is opened afresh for every call, so nothing is cached.
namespace PelmoraSettings {

bool ReadBool(const QString& name, bool defaultValue);
int ReadInteger(const QString& name, int defaultValue);
QString ReadString(const QString& name, const QString& defaultValue = QString());

void WriteBool(const QString& name, bool value);   // "1" or "0"
void WriteInteger(const QString& name, int value); // as a string where one is stored
void WriteString(const QString& name, const QString& value);

} // namespace PelmoraSettings

// The nine values restored into the wizard's controls at start-up.
struct TRememberedSettings {
    bool OpenExisting = false;
    QString FilenameOpen;
    bool ImportGraphic = true;
    int GaugeType = 0; // kept as read; the wizard ignores values other than 0 and 1
    QString FilenameImport;
    bool AspectRatio = true;
    bool SaveSetup = true;
    QString FilenameSave;
    bool TransferSetup = true;

    static TRememberedSettings Load();
    void Save() const;
};
