/*
 * Lists, summarises or forwards the production records of uploads. RunRecords parses the filter
 * and format options and then either forwards waiting records to the records server, or builds a
 * TRecordFilter and reads from the server or the local database file. Records are printed as an
 * aligned table, RFC 4180 CSV, or one JSON object per line. ValuesOf together with FieldNames
 * defines the single field list used by both CSV and JSON. PrintSummary folds the per-day,
 * per-result counts into one row per day with a total.
 */
#include "CliCommand.h"

#include "CliRecords.h"
#include "PrintableText.h"
#include "RecordForwarder.h"
#include "RecordStore.h"
#include "RecordsError.h"
#include "ServerStore.h"
#include "TAppError.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <array>
#include <memory>

namespace {

// Gives this file a tr() whose translation context is RecordsCommand.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(RecordsCommand)
};

// Table is the default. --csv and --json are refused together, so at most one applies.
enum class TFormat { Table, Csv, Json };

// A UTC moment from an ISO date or date-time; a time without an offset is
// UTC. A bare date means its midnight, or for an end the next one, so that
// "--until 2026-12-13" takes that day in.
QDateTime MomentFrom(const QString& option, const QString& text, bool end) {
    // Examples: "2026-12-13" gives midnight UTC that day, or 2026-12-14T00:00 UTC for an end
    // bound. "2026-12-13 14:30" is read as 14:30 UTC. "2026-12-13T14:30+02:00" becomes 12:30 UTC.
    const QString trimmed = text.trimmed();
    // QDate also takes a date-time and drops its time: a date alone is ten characters.
    const QDate date = trimmed.size() == 10 ? QDate::fromString(trimmed, Qt::ISODate) : QDate();
    if (date.isValid())
        return QDateTime(end ? date.addDays(1) : date, QTime(0, 0), QTimeZone::utc());
    QString dateTimeText = trimmed;
    // A space between date and time is allowed by turning it into the ISO 'T'.
    dateTimeText.replace(QLatin1Char(' '), QLatin1Char('T'));
    QDateTime moment = QDateTime::fromString(dateTimeText, Qt::ISODateWithMs);
    if (!moment.isValid())
        throw TUsageError(Text::tr("--%1 takes a date or date-time such as 2026-12-13 or "
                                   "2026-12-13T14:30 (UTC), not \"%2\"")
                              .arg(option, text));
    // A value without an offset parses as local time. Its zone is relabelled to UTC without
    // shifting the clock, so 14:30 stays 14:30.
    if (moment.timeSpec() == Qt::LocalTime)
        moment.setTimeZone(QTimeZone::utc());
    return moment.toUTC();
}

// The fields as the upload's JSON names them, in this order in CSV and JSON.
const char* const FieldNames[] = {
    "id",      "start",         "end",      "host",     "program", "version",      "port",
    "device",  "adapterSerial", "model",    "firmware", "setup",   "screenSha256", "result",
    "failure", "firstPage",     "lastPage", "verified", "message", "durationMs"};

using TFieldValues = std::array<QJsonValue, std::size(FieldNames)>;

// The values are positional: the i-th must belong to FieldNames[i], so adding a field means
// changing both in step.
TFieldValues ValuesOf(const TProductionRecord& record) {
    // A missing page number becomes JSON null, which JsonText turns into an empty CSV cell.
    const auto page = [](const std::optional<int>& value) {
        return value ? QJsonValue(*value) : QJsonValue();
    };
    return {record.Id,
            Records::TimeText(record.Start),
            Records::TimeText(record.End),
            record.Host,
            record.Program,
            record.ProgramVersion,
            record.Port,
            record.Device,
            record.AdapterSerial,
            record.GaugeModel,
            record.GaugeFirmware,
            record.SetupFile,
            record.ScreenSha256,
            Records::ResultName(record.Result),
            record.FailureKind.isEmpty() ? QJsonValue() : QJsonValue(record.FailureKind),
            page(record.FirstPage),
            page(record.LastPage),
            record.Verified,
            record.Message,
            record.DurationMs};
}

// Pairs each name with its value to give one flat object per record.
QJsonObject JsonOf(const TProductionRecord& record) {
    const TFieldValues values = ValuesOf(record);
    QJsonObject object;
    for (size_t i = 0; i < std::size(FieldNames); ++i)
        object[QString::fromLatin1(FieldNames[i])] = values[i];
    return object;
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its
// quotes doubled; lines end with CR LF.
QString CsvField(const QString& value) {
    // Examples: "a,b" becomes "a,b" wrapped in quotes, and say "x" becomes a quoted field with the
    // inner quotes doubled. Text with none of the four characters is returned unchanged.
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void PrintCsvRow(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted << CsvField(field);
    // Every row, the header included, ends with CR LF as RFC 4180 requires.
    Cli::Out() << quoted.join(QLatin1Char(',')) << "\r\n";
}

// Flattens a JSON value into a CSV cell: null gives an empty cell and booleans give true or false.
QString JsonText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Numbers are printed through toInteger, so ids, pages and durations come out without a
        // fractional part.
        return QString::number(value.toInteger());
    default:
        return value.toString();
    }
}

// Example: pages 12 and 15 give "12-15". If either is missing the cell shows "-".
QString Pages(const TProductionRecord& record) {
    if (!record.FirstPage || !record.LastPage)
        return QStringLiteral("-");
    return QStringLiteral("%1-%2").arg(*record.FirstPage).arg(*record.LastPage);
}

// Columns padded to their widest cell; the last one is not.
void PrintTable(const QStringList& header, const QList<QStringList>& rows) {
    // Widths start from the header, so each row must have no more cells than the header.
    QList<qsizetype> widths;
    for (const QString& cell : header)
        widths << cell.size();
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths[i], row[i].size());
    const auto print = [&](const QStringList& row) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        Cli::Out() << line << "\n";
    };
    print(header);
    for (const QStringList& row : rows)
        print(row);
}

// With no records, JSON prints nothing, CSV prints only its header, and the table prints a notice.
void PrintRecords(const std::vector<TProductionRecord>& records, TFormat format) {
    if (format == TFormat::Json) {
        for (const TProductionRecord& record : records)
            Cli::Out() << QJsonDocument(JsonOf(record)).toJson(QJsonDocument::Compact) << "\n";
        return;
    }
    if (format == TFormat::Csv) {
        QStringList header;
        for (const char* name : FieldNames)
            header << QString::fromLatin1(name);
        PrintCsvRow(header);
        for (const TProductionRecord& record : records) {
            QStringList fields;
            for (const QJsonValue& value : ValuesOf(record))
                fields << JsonText(value);
            PrintCsvRow(fields);
        }
        return;
    }
    if (records.empty()) {
        Cli::Out() << Text::tr("No records.") << "\n";
        return;
    }
    const QStringList header{Text::tr("Start (UTC)"), Text::tr("Host"),     Text::tr("Port"),
                             Text::tr("Gauge"),       Text::tr("Firmware"), Text::tr("Result"),
                             Text::tr("Pages"),       Text::tr("Verified"), Text::tr("Setup"),
                             Text::tr("Message")};
    QList<QStringList> rows;
    // The table shows a subset of the fields, with stored text passed through PrintableText and
    // the setup reduced to its file name.
    for (const TProductionRecord& record : records)
        rows << QStringList{record.Start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            PrintableText(record.Host),
                            PrintableText(record.Port),
                            PrintableText(record.GaugeModel),
                            PrintableText(record.GaugeFirmware),
                            Records::ResultName(record.Result),
                            Pages(record),
                            record.Verified ? Text::tr("yes") : Text::tr("no"),
                            PrintableText(QFileInfo(record.SetupFile).fileName()),
                            PrintableText(record.Message)};
    PrintTable(header, rows);
}

void PrintSummary(const std::vector<TSummaryRow>& summary, TFormat format) {
    // This order fixes the count columns: ok, unchanged, failed, skipped.
    const TRecordResult results[] = {TRecordResult::Ok, TRecordResult::Unchanged,
                                     TRecordResult::Failed, TRecordResult::Skipped};
    // One row per day: its counts per result and the total.
    QList<QDate> days;
    QList<std::array<qint64, 4>> counts;
    for (const TSummaryRow& row : summary) {
        // A new day starts only when the day differs from the previous row's, so the rows must
        // arrive grouped by day.
        if (days.isEmpty() || days.constLast() != row.Day) {
            days << row.Day;
            counts << std::array<qint64, 4>{};
        }
        // The count slot is the result's numeric value, which must be below 4 and follow the order
        // of results for the columns to line up.
        counts.last()[size_t(row.Result)] += row.Count;
    }
    QStringList names{QStringLiteral("day")};
    for (const TRecordResult result : results)
        names << Records::ResultName(result);
    names << QStringLiteral("total");
    QList<QStringList> rows;
    for (qsizetype i = 0; i < days.size(); ++i) {
        QStringList row{days[i].toString(Qt::ISODate)};
        qint64 total = 0;
        // Example: ok 3, unchanged 0, failed 1, skipped 0 gives total 4.
        for (const qint64 count : counts[i]) {
            row << QString::number(count);
            total += count;
        }
        rows << (row << QString::number(total));
    }
    if (format == TFormat::Json) {
        for (const QStringList& row : rows) {
            // JSON keeps the day as text and turns every count back into a number, under the same
            // names as the CSV header.
            QJsonObject object{{names[0], row[0]}};
            for (qsizetype i = 1; i < row.size(); ++i)
                object[names[i]] = row[i].toLongLong();
            Cli::Out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
        }
    } else if (format == TFormat::Csv) {
        PrintCsvRow(names);
        for (const QStringList& row : rows)
            PrintCsvRow(row);
    } else if (rows.isEmpty()) {
        Cli::Out() << Text::tr("No records.") << "\n";
    } else {
        PrintTable({Text::tr("Day (UTC)"), Text::tr("ok"), Text::tr("unchanged"),
                    Text::tr("failed"), Text::tr("skipped"), Text::tr("total")},
                   rows);
    }
}

} // namespace

// Options are checked in order: forwarding excludes every listing option, the time bounds must be
// ordered, and the result name must be known. The source is then chosen.
int RunRecords(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption since(QStringLiteral("since"),
                                   Text::tr("Only records of uploads started at or after this "
                                            "date or date-time (UTC)."),
                                   QStringLiteral("WHEN"));
    const QCommandLineOption until(
        QStringLiteral("until"),
        Text::tr("Only records of uploads started before this date-time, "
                 "or on or before this date (UTC)."),
        QStringLiteral("WHEN"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  Text::tr("Only this port, as given or as resolved."),
                                  QStringLiteral("PORT"));
    const QCommandLineOption gauge(QStringLiteral("gauge"), Text::tr("Only this gauge model."),
                                   QStringLiteral("MODEL"));
    const QCommandLineOption result(QStringLiteral("result"),
                                    Text::tr("Only this result: ok, unchanged, failed or skipped."),
                                    QStringLiteral("RESULT"));
    const QCommandLineOption setup(QStringLiteral("setup"),
                                   Text::tr("Only this setup file (its name, with or without "
                                            "the folder)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 Text::tr("Print CSV (RFC 4180) with a header row."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  Text::tr("Print one JSON object per line."));
    const QCommandLineOption summary(QStringLiteral("summary"),
                                     Text::tr("Count the records per day and result."));
    const QCommandLineOption forward(QStringLiteral("forward"),
                                     Text::tr("Send the records waiting for the records server "
                                              "to it, then exit."));
    parser.addOptions({since, until, port, gauge, result, setup, csv, json, summary, forward});
    // Constructed before Parse so that its own options are registered with the parser.
    const TCliRecordsOptions recordsOptions(parser, false);
    Cli::Parse(parser, arguments,
               Text::tr("Lists the production records: one per upload, kept in a local database "
                        "and shared through a PostgreSQL server. Without --records-server the "
                        "local database is read."));
    Cli::NoPositional(parser);
    Cli::RefuseTogether(parser, {csv, json});
    // Forwarding excludes every listing and format option.
    for (const QCommandLineOption& option :
         {since, until, port, gauge, result, setup, csv, json, summary})
        Cli::RefuseTogether(parser, {forward, option});
    const TRecordsConfig config = recordsOptions.Resolve(parser);

    if (parser.isSet(forward)) {
        // Forwarding has no local fallback, so a missing server is a usage error.
        if (config.Server.isEmpty())
            throw TUsageError(Text::tr("--forward needs a records server: give --records-server, "
                                       "set PELMORA_RECORDS_SERVER or the setting %1")
                                  .arg(Records::SettingServer));
        TForwardResult sent;
        try {
            sent = Records::ForwardWaiting(config);
        } catch (const TRecordsError& error) {
            // Errors other than server faults propagate unchanged. A server fault gets the number
            // of records still waiting appended to its message.
            if (!error.ServerFault())
                throw;
            // What waits is the user's next question.
            qint64 waiting = 0;
            // If counting fails too, the message reports zero waiting rather than hiding the
            // server error.
            try {
                waiting = TRecordStore(config.File, config.BusyTimeoutMs).WaitingCount();
            } catch (const TRecordsError&) {
            }
            throw TAppError(error.Message() + QStringLiteral("; ") +
                            TRecordsText::StillWaiting(waiting, config.File));
        }
        Cli::Out() << Text::tr("Records sent to %1: %2")
                          .arg(Records::ServerForDisplay(config.Server))
                          .arg(sent.Sent)
                   << "\n";
        Cli::Out().flush();
        // The run counts as failed while any record is still waiting after the send.
        return sent.Waiting == 0 ? ExitCode::Success : ExitCode::Failure;
    }

    TRecordFilter filter;
    if (parser.isSet(since))
        filter.Since = MomentFrom(QStringLiteral("since"), parser.value(since), false);
    if (parser.isSet(until))
        filter.Until = MomentFrom(QStringLiteral("until"), parser.value(until), true);
    // Equal bounds are refused as well, since a start-inclusive, end-exclusive range of one
    // instant would be empty.
    if (filter.Since && filter.Until && *filter.Since >= *filter.Until)
        throw TUsageError(Text::tr("--since must be before --until"));
    filter.Port = parser.value(port);
    filter.GaugeModel = parser.value(gauge);
    filter.SetupFile = parser.value(setup);
    if (parser.isSet(result)) {
        // Matched after trimming and lowercasing, so " OK " is accepted.
        filter.Result = Records::ResultFromName(parser.value(result).trimmed().toLower());
        if (!filter.Result)
            throw TUsageError(
                Text::tr("--result takes ok, unchanged, failed or skipped, not \"%1\"")
                    .arg(parser.value(result)));
    }
    const TFormat format = parser.isSet(csv)    ? TFormat::Csv
                           : parser.isSet(json) ? TFormat::Json
                                                : TFormat::Table;

    std::unique_ptr<TRecordSource> source;
    // The server is read only when one is given for this run. Otherwise the local database file is
    // read.
    if (recordsOptions.ServerGiven(parser)) {
        source = std::make_unique<TServerStore>(config.Server, config.ServerConnectTimeoutS);
    } else if (!QFileInfo::exists(config.File)) {
        // Nothing recorded yet: listing makes no file.
        if (format == TFormat::Table) {
            Cli::Out() << Text::tr("No records yet in %1.").arg(config.File) << "\n";
            Cli::Out().flush();
            return ExitCode::Success;
        }
    } else {
        source = std::make_unique<TRecordStore>(config.File, config.BusyTimeoutMs);
    }
    // A null source yields empty input, so every format still prints its empty form.
    if (parser.isSet(summary))
        PrintSummary(source ? source->Summary(filter) : std::vector<TSummaryRow>(), format);
    else
        PrintRecords(source ? source->Find(filter) : std::vector<TProductionRecord>(), format);
    Cli::Out().flush();
    return ExitCode::Success;
}
