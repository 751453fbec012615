#pragma once

#include "RecordsConfig.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <memory>

class TRecordForwarder;
struct TUploadSetup;

// The records' options every command that writes or reads records takes:
// --records FILE, --records-server URL and, where records are written,
// --no-records.
class TCliRecordsOptions {
  public:
    TCliRecordsOptions(QCommandLineParser& parser, bool offSwitch);
    // Options, then PELMORA_RECORDS / PELMORA_RECORDS_SERVER, then the
    // settings, then the default file; --no-records with a file or a server is
    // a usage error.
    TRecordsConfig Resolve(const QCommandLineParser& parser) const;
    bool ServerGiven(const QCommandLineParser& parser) const { return parser.isSet(FServer); }

  private:
    QCommandLineOption FFile;
    QCommandLineOption FServer;
    QCommandLineOption FOff;
    bool FOffSwitch;
};

// An upload's records for its whole run: a record not kept is one warning line
// on stderr (the upload's own result stands), and with a server each record is
// forwarded in the background, after what was waiting from earlier runs.
class TCliRecording {
  public:
    explicit TCliRecording(const TRecordsConfig& config);
    ~TCliRecording();
    TCliRecording(const TCliRecording&) = delete;
    TCliRecording& operator=(const TCliRecording&) = delete;

    // Every result of an upload with this setup is recorded.
    void Apply(TUploadSetup& setup, const QString& setupFile) const;

  private:
    TRecordsConfig FConfig;
    std::unique_ptr<TRecordForwarder> FForwarder;
};
