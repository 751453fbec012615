#pragma once

#include "ProductionRecord.h"
#include "RecordQuery.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The SQL both stores share: the same columns in the local file and on the
// server, times as text locally and as timestamps on the server.
namespace RecordsSql {

enum class TDialect { Sqlite, Postgres };

// The record's columns in the order BindRecord binds and RecordFrom reads them.
QString Columns();
int ColumnCount();
// "(?, ?, …)" for one record.
QString Placeholders();
void BindRecord(QSqlQuery& query, const TProductionRecord& record, TDialect dialect);
// The record at the query's row, its columns from first on.
TProductionRecord RecordFrom(const QSqlQuery& query, TDialect dialect, int first = 0);

// " WHERE …" (or nothing) with its values in order.
QString Where(const TRecordFilter& filter, TDialect dialect, QVariantList& values);
QString SelectRecords(const QString& table, const TRecordFilter& filter, TDialect dialect,
                      QVariantList& values);
QString SelectSummary(const QString& table, const TRecordFilter& filter, TDialect dialect,
                      QVariantList& values);
std::vector<TSummaryRow> SummaryFrom(QSqlQuery& query);

} // namespace RecordsSql
