#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <optional>

// Where the records go, as a host's command line gives it.
struct TRecordsOptions {
    bool NoRecords = false; // --no-records
    QString File;           // --records FILE
    QString Server;         // --records-server URL
};

// The remembered settings for the records; a host reads them with its
// settings store (see Records::SettingsFrom) since this floor has none.
struct TRecordsSettings {
    std::optional<bool> Enabled;
    QString File;
    QString Server;
};

// Where a record is written and where it is forwarded.
struct TRecordsConfig {
    bool Enabled = true;
    QString File;   // the local SQLite database
    QString Server; // postgresql://…, or empty for none
    // How long a write waits for another program's write to end.
    int BusyTimeoutMs = 5000;
    // How long a connection to the server may take (libpq takes at least 2 s).
    int ServerConnectTimeoutS = 5;
};

namespace Records {

// The settings' names in the group every program shares.
inline const QString SettingEnabled = QStringLiteral("RecordsEnabled");
inline const QString SettingFile = QStringLiteral("RecordsFile");
inline const QString SettingServer = QStringLiteral("RecordsServer");
// The environment variables.
inline const char* const FileVariable = "PELMORA_RECORDS";
inline const char* const ServerVariable = "PELMORA_RECORDS_SERVER";

// GenericDataLocation/pelmora/records.sqlite: ~/.local/share/pelmora/records.sqlite.
QString DefaultFile();

// The settings through the host's reader of one setting as text (empty when
// not set); "0"/"false"/"off" and "1"/"true"/"on" switch the records.
TRecordsSettings SettingsFrom(const std::function<QString(const QString&)>& readSetting);

// Options, then the environment, then the settings, then the default.
TRecordsConfig
ResolveConfig(const TRecordsOptions& options, const TRecordsSettings& settings,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The server's address without its password, for messages.
QString ServerForDisplay(const QString& server);

} // namespace Records
