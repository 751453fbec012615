#include "RecordsConfig.h"

#include <QStandardPaths>
#include <QUrl>

namespace {

std::optional<bool> SwitchFromText(const QString& text) {
    const QString value = text.trimmed().toLower();
    if (value == QLatin1String("1") || value == QLatin1String("true") ||
        value == QLatin1String("on"))
        return true;
    if (value == QLatin1String("0") || value == QLatin1String("false") ||
        value == QLatin1String("off"))
        return false;
    return std::nullopt;
}

QString FirstGiven(std::initializer_list<QString> candidates) {
    for (const QString& candidate : candidates)
        if (!candidate.isEmpty())
            return candidate;
    return QString();
}

} // namespace

namespace Records {

QString DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pelmora/records.sqlite");
}

TRecordsSettings SettingsFrom(const std::function<QString(const QString&)>& readSetting) {
    TRecordsSettings settings;
    settings.Enabled = SwitchFromText(readSetting(SettingEnabled));
    settings.File = readSetting(SettingFile).trimmed();
    settings.Server = readSetting(SettingServer).trimmed();
    return settings;
}

TRecordsConfig ResolveConfig(const TRecordsOptions& options, const TRecordsSettings& settings,
                             const QProcessEnvironment& environment) {
    TRecordsConfig config;
    // A file or a server named on the command line asks for records, even
    // when the settings switch them off.
    config.Enabled = !options.NoRecords && (!options.File.isEmpty() || !options.Server.isEmpty() ||
                                            settings.Enabled.value_or(true));
    config.File = FirstGiven({options.File, environment.value(QString::fromLatin1(FileVariable)),
                              settings.File, DefaultFile()});
    config.Server = FirstGiven(
        {options.Server, environment.value(QString::fromLatin1(ServerVariable)), settings.Server});
    return config;
}

QString ServerForDisplay(const QString& server) {
    const QUrl url(server);
    if (!url.isValid())
        return server;
    return url.toString(QUrl::RemovePassword);
}

} // namespace Records
