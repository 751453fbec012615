#pragma once

#include "ProductionEvents.h"
#include "ProductionRecord.h"
#include "RecordsConfig.h"

#include <QByteArray>
#include <QString>

struct TUploadSetup;

namespace Production {

// The record of one gauge's result (or a skipped port): the program's name and
// version come from the application, the adapter's serial number from the
// system's port list.
TProductionRecord RecordOf(const TJobResult& result, const QString& setupFile,
                           const QByteArray& screenBytes);

// A session's outcome as a result, for a host that runs one session itself
// (the wizard) rather than through the engine.
TJobResult SessionResult(const TUploadSession& session, const QString& port, const QString& device,
                         const QDateTime& start, const QDateTime& end);

// The USB adapter's serial number behind a device, or empty when the system
// reports none (a pseudo-terminal, a built-in port).
QString AdapterSerial(const QString& device);

} // namespace Production

// Passes every event on to the host and writes a record of each result and
// each skipped port where the setup's records config says, so that every
// host of the engine records the same way.
class TProductionRecorder : public TProductionListener {
  public:
    TProductionRecorder(TProductionListener& host, const TUploadSetup& setup);

    void Identified(const TJobStatus& job) override { FHost.Identified(job); }
    void ProgressChanged(const TJobStatus& job) override { FHost.ProgressChanged(job); }
    void Finished(const TJobResult& result) override;
    void Skipped(const TJobResult& result) override;
    void Note(const QString& port, TPortEvent event, const QString& detail) override {
        FHost.Note(port, event, detail);
    }

  private:
    void Write(const TJobResult& result);

    TProductionListener& FHost;
    const TUploadSetup& FSetup;
};
