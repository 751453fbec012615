#pragma once

#include "TUploadSession.h"

#include <QStringList>
#include <optional>

// What the station's command line sets; a choice not given keeps what the
// window remembers.
struct TStationOptions {
    QString SetupFile;
    QStringList Ports; // patterns, as pelmora-cli upload takes them
    bool AllPorts = false;
    std::optional<TUploadSession::TVerify> Verify;
    bool Force = false;
    bool Start = false;
    int IntervalMs = 0; // 0: the default
    std::optional<QString> Records;
    std::optional<QString> RecordsServer;
};

namespace StationOptions {
constexpr int DefaultIntervalMs = 1000;
constexpr int MinIntervalMs = 10;
// arguments without the program's name and without Qt's own options.
// Throws TUsageError saying what is wrong.
TStationOptions Parse(const QStringList& arguments);
} // namespace StationOptions
