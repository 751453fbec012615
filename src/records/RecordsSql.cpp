#include "RecordsSql.h"

#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <iterator>

namespace {

const char* const ColumnNames[] = {
    "id",
    "start_time",
    "end_time",
    "host",
    "program",
    "program_version",
    "port",
    "device",
    "adapter_serial",
    "gauge_model",
    "gauge_firmware",
    "setup_file",
    "screen_sha256",
    "result",
    "failure_kind",
    "first_page",
    "last_page",
    "verified",
    "message",
    "duration_ms",
};

QVariant TimeValue(const QDateTime& time, RecordsSql::TDialect dialect) {
    if (dialect == RecordsSql::TDialect::Sqlite)
        return Records::TimeText(time);
    return time.toUTC();
}

QDateTime TimeFrom(const QVariant& value, RecordsSql::TDialect dialect) {
    if (dialect == RecordsSql::TDialect::Sqlite)
        return Records::TimeFromText(value.toString());
    return value.toDateTime().toUTC();
}

QVariant OptionalInt(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

std::optional<int> OptionalIntFrom(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

} // namespace

namespace RecordsSql {

QString Columns() {
    QStringList names;
    for (const char* name : ColumnNames)
        names << QString::fromLatin1(name);
    return names.join(QStringLiteral(", "));
}

int ColumnCount() {
    return int(std::size(ColumnNames));
}

QString Placeholders() {
    QStringList marks;
    for (int i = 0; i < ColumnCount(); ++i)
        marks << QStringLiteral("?");
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void BindRecord(QSqlQuery& query, const TProductionRecord& record, TDialect dialect) {
    query.addBindValue(record.Id);
    query.addBindValue(TimeValue(record.Start, dialect));
    query.addBindValue(TimeValue(record.End, dialect));
    // Text columns are NOT NULL: a null QString would bind as NULL.
    const auto text = [](const QString& value) {
        return value.isNull() ? QStringLiteral("") : value;
    };
    query.addBindValue(text(record.Host));
    query.addBindValue(text(record.Program));
    query.addBindValue(text(record.ProgramVersion));
    query.addBindValue(text(record.Port));
    query.addBindValue(text(record.Device));
    query.addBindValue(text(record.AdapterSerial));
    query.addBindValue(text(record.GaugeModel));
    query.addBindValue(text(record.GaugeFirmware));
    query.addBindValue(text(record.SetupFile));
    query.addBindValue(text(record.ScreenSha256));
    query.addBindValue(Records::ResultName(record.Result));
    query.addBindValue(text(record.FailureKind));
    query.addBindValue(OptionalInt(record.FirstPage));
    query.addBindValue(OptionalInt(record.LastPage));
    if (dialect == TDialect::Sqlite)
        query.addBindValue(record.Verified ? 1 : 0);
    else
        query.addBindValue(record.Verified);
    query.addBindValue(text(record.Message));
    query.addBindValue(record.DurationMs);
}

TProductionRecord RecordFrom(const QSqlQuery& query, TDialect dialect, int first) {
    const auto at = [&](int column) { return query.value(first + column); };
    TProductionRecord record;
    record.Id = at(0).toString();
    record.Start = TimeFrom(at(1), dialect);
    record.End = TimeFrom(at(2), dialect);
    record.Host = at(3).toString();
    record.Program = at(4).toString();
    record.ProgramVersion = at(5).toString();
    record.Port = at(6).toString();
    record.Device = at(7).toString();
    record.AdapterSerial = at(8).toString();
    record.GaugeModel = at(9).toString();
    record.GaugeFirmware = at(10).toString();
    record.SetupFile = at(11).toString();
    record.ScreenSha256 = at(12).toString();
    record.Result = Records::ResultFromName(at(13).toString()).value_or(TRecordResult::Failed);
    record.FailureKind = at(14).toString();
    record.FirstPage = OptionalIntFrom(at(15));
    record.LastPage = OptionalIntFrom(at(16));
    record.Verified = at(17).toBool();
    record.Message = at(18).toString();
    record.DurationMs = at(19).toLongLong();
    return record;
}

QString Where(const TRecordFilter& filter, TDialect dialect, QVariantList& values) {
    QStringList conditions;
    if (filter.Since) {
        conditions << QStringLiteral("start_time >= ?");
        values << TimeValue(*filter.Since, dialect);
    }
    if (filter.Until) {
        conditions << QStringLiteral("start_time < ?");
        values << TimeValue(*filter.Until, dialect);
    }
    if (!filter.Port.isEmpty()) {
        conditions << QStringLiteral("(port = ? OR device = ?)");
        values << filter.Port << filter.Port;
    }
    if (!filter.GaugeModel.isEmpty()) {
        conditions << QStringLiteral("gauge_model = ?");
        values << filter.GaugeModel;
    }
    if (filter.Result) {
        conditions << QStringLiteral("result = ?");
        values << Records::ResultName(*filter.Result);
    }
    if (!filter.SetupFile.isEmpty()) {
        // The whole name, or its last part after a folder.
        conditions << QStringLiteral("(setup_file = ? OR substr(setup_file, length(setup_file) - "
                                     "length(CAST(? AS TEXT))) = ?)");
        values << filter.SetupFile << filter.SetupFile << QLatin1Char('/') + filter.SetupFile;
    }
    if (conditions.isEmpty())
        return QString();
    return QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString SelectRecords(const QString& table, const TRecordFilter& filter, TDialect dialect,
                      QVariantList& values) {
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY start_time, id")
        .arg(Columns(), table, Where(filter, dialect, values));
}

QString SelectSummary(const QString& table, const TRecordFilter& filter, TDialect dialect,
                      QVariantList& values) {
    const QString day =
        dialect == TDialect::Sqlite
            ? QStringLiteral("substr(start_time, 1, 10)")
            : QStringLiteral("to_char(start_time AT TIME ZONE 'UTC', 'YYYY-MM-DD')");
    return QStringLiteral("SELECT %1 AS day, result, count(*) FROM %2%3 GROUP BY day, result "
                          "ORDER BY day, result")
        .arg(day, table, Where(filter, dialect, values));
}

std::vector<TSummaryRow> SummaryFrom(QSqlQuery& query) {
    std::vector<TSummaryRow> rows;
    while (query.next()) {
        const std::optional<TRecordResult> result =
            Records::ResultFromName(query.value(1).toString());
        if (!result)
            continue;
        rows.push_back({QDate::fromString(query.value(0).toString(), Qt::ISODate), *result,
                        query.value(2).toLongLong()});
    }
    // The results in their own order within a day, not the alphabet's.
    std::stable_sort(rows.begin(), rows.end(), [](const TSummaryRow& a, const TSummaryRow& b) {
        return a.Day != b.Day ? a.Day < b.Day : int(a.Result) < int(b.Result);
    });
    return rows;
}

} // namespace RecordsSql
