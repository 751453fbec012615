#pragma once

#include "RecordsConfig.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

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
