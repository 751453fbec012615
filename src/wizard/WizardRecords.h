#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

class TRecordForwarder;
class TUploadSession;

// The wizard's record of each upload, where the environment, the settings or
// the default say (the wizard takes no options); with a server named, the
// records are forwarded in the background, those waiting from earlier runs
// first.
class TWizardRecords {
  public:
    TWizardRecords();
    ~TWizardRecords();
    TWizardRecords(const TWizardRecords&) = delete;
    TWizardRecords& operator=(const TWizardRecords&) = delete;

    // The setup file loaded or saved last, if any.
    QString SetupFile;

    // An upload begins on port (as chosen) opened as device.
    void Started(const QString& port, const QString& device, const QByteArray& screenBytes);
    // It ended: writes its record. Returns why it was not kept, or empty.
    QString Finished(const TUploadSession& session);

  private:
    QString FPort;
    QString FDevice;
    QByteArray FScreen;
    QDateTime FStart;
    std::unique_ptr<TRecordForwarder> FForwarder;
};
