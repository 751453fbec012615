/*
 * Builds the records options on a command's parser and turns them into a records configuration,
 * then wires an upload setup to it. TCliRecordsOptions adds its options in its constructor, and
 * Resolve must be called with the same parser after it has parsed. TCliRecording is built from the
 * resolved configuration and owns a forwarder only when records are on and a server is set. Apply
 * copies that configuration into an upload setup and adds the callbacks for kept and not-kept
 * records.
 */
#include "CliRecords.h"

#include "CliCommand.h"
#include "PelmoraSettings.h"
#include "PrintableText.h"
#include "RecordForwarder.h"
#include "UploadJob.h"

#include <QFileInfo>

// offSwitch decides whether --no-records exists on this parser; Resolve reads and checks FOff only
// when it does.
TCliRecordsOptions::TCliRecordsOptions(QCommandLineParser& parser, bool offSwitch)
    : FFile(QStringLiteral("records"),
            TCli::tr("The records database (default: PELMORA_RECORDS, the setting %1, or "
                     "pelmora/records.sqlite in the user's data folder).")
                .arg(Records::SettingFile),
            QStringLiteral("FILE")),
      FServer(QStringLiteral("records-server"),
              TCli::tr("The shared records server, postgresql://USER@HOST:PORT/DATABASE "
                       "(default: PELMORA_RECORDS_SERVER or the setting %1).")
                  .arg(Records::SettingServer),
              QStringLiteral("URL")),
      FOff(QStringLiteral("no-records"), TCli::tr("Keep no record of this run.")),
      FOffSwitch(offSwitch) {
    parser.addOptions({FFile, FServer});
    if (FOffSwitch)
        parser.addOption(FOff);
}

TRecordsConfig TCliRecordsOptions::Resolve(const QCommandLineParser& parser) const {
    TRecordsOptions options;
    options.File = parser.value(FFile);
    options.Server = parser.value(FServer);
    if (FOffSwitch) {
        options.NoRecords = parser.isSet(FOff);
        Cli::RefuseTogether(parser, {FOff, FFile});
        Cli::RefuseTogether(parser, {FOff, FServer});
    }
    // Settings are looked up by name through PelmoraSettings::ReadString; which source wins is
    // decided inside Records::ResolveConfig.
    return Records::ResolveConfig(options, Records::SettingsFrom([](const QString& name) {
                                      return PelmoraSettings::ReadString(name);
                                  }));
}

TCliRecording::TCliRecording(const TRecordsConfig& config) : FConfig(config) {
    // With records off or no server, FForwarder stays null and Apply sets no OnRecordKept.
    if (FConfig.Enabled && !FConfig.Server.isEmpty())
        FForwarder = std::make_unique<TRecordForwarder>(FConfig);
}

TCliRecording::~TCliRecording() = default;

void TCliRecording::Apply(TUploadSetup& setup, const QString& setupFile) const {
    setup.Records = FConfig;
    // An absolute path, so what is recorded does not depend on the working directory.
    setup.SetupFile = QFileInfo(setupFile).absoluteFilePath();
    setup.OnRecordNotKept = [](const QString& reason) {
        Cli::Err() << "pelmora-cli: " << TCli::tr("warning: %1").arg(PrintableText(reason)) << "\n";
        Cli::Err().flush();
    };
    // The callback holds a raw pointer to the forwarder, so the setup must not run after this
    // TCliRecording is destroyed.
    if (TRecordForwarder* forwarder = FForwarder.get())
        setup.OnRecordKept = [forwarder] { forwarder->ForwardNow(); };
}
