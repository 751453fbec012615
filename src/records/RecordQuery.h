#pragma once

#include "ProductionRecord.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Which records to list; an empty field does not filter.
struct TRecordFilter {
    std::optional<QDateTime> Since; // started at or after
    std::optional<QDateTime> Until; // started before
    QString Port;                   // as given, or the device it resolved to
    QString GaugeModel;
    std::optional<TRecordResult> Result;
    QString SetupFile; // the name as recorded, or its last part
};

// One row of a summary: the records of one UTC day with one result.
struct TSummaryRow {
    QDate Day;
    TRecordResult Result = TRecordResult::Ok;
    qint64 Count = 0;
};

// Where records are read from: the local file or the shared server.
class TRecordSource {
  public:
    virtual ~TRecordSource() = default;
    // In order of their start.
    virtual std::vector<TProductionRecord> Find(const TRecordFilter& filter) = 0;
    // By day, then result.
    virtual std::vector<TSummaryRow> Summary(const TRecordFilter& filter) = 0;
};
