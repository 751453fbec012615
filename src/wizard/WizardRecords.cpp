/*
 * Keeps the details of one upload from Started: the port, the device, the screen bytes and the
 * start time. Finished joins them with the session into a production record and writes it where
 * the current configuration says. A forwarder sends kept records to a server, if one is
 * configured. It is made at construction when the settings already name a server, and otherwise at
 * the first record that is kept.
 */
#include "WizardRecords.h"

#include "PelmoraSettings.h"
#include "ProductionRecorder.h"
#include "RecordForwarder.h"
#include "RecordsError.h"

#include <QFileInfo>

namespace {
TRecordsConfig CurrentConfig() {
    // Default options, with each setting read by name through PelmoraSettings.
    return Records::ResolveConfig(TRecordsOptions(), Records::SettingsFrom([](const QString& name) {
                                      return PelmoraSettings::ReadString(name);
                                  }));
}
} // namespace

TWizardRecords::TWizardRecords() {
    // What waits from earlier runs is sent from the start, in the background.
    const TRecordsConfig config = CurrentConfig();
    if (config.Enabled && !config.Server.isEmpty())
        FForwarder = std::make_unique<TRecordForwarder>(config);
}

TWizardRecords::~TWizardRecords() = default;

void TWizardRecords::Started(const QString& port, const QString& device,
                             const QByteArray& screenBytes) {
    FPort = port;
    FDevice = device;
    FScreen = screenBytes;
    FStart = QDateTime::currentDateTimeUtc();
}

QString TWizardRecords::Finished(const TUploadSession& session) {
    // Read at every upload, so that a changed setting counts without a restart.
    const TRecordsConfig config = CurrentConfig();
    if (!config.Enabled)
        return QString();
    const TJobResult result =
        Production::SessionResult(session, FPort, FDevice, FStart, QDateTime::currentDateTimeUtc());
    const QString setup = SetupFile.isEmpty() ? QString() : QFileInfo(SetupFile).absoluteFilePath();
    const QString notKept = Records::Write(Production::RecordOf(result, setup, FScreen), config);
    // A non-empty answer means the record was not kept: it is logged and returned, and nothing is
    // forwarded.
    if (!notKept.isEmpty()) {
        qCWarning(lcRecords).noquote() << notKept;
        return notKept;
    }
    if (config.Server.isEmpty())
        return QString();
    // A forwarder made here sends at its start; one that already exists is asked to send now.
    if (!FForwarder)
        FForwarder = std::make_unique<TRecordForwarder>(config); // sends at its start
    else
        FForwarder->ForwardNow();
    return QString();
}
