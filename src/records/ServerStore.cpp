#include "ServerStore.h"

#include "RecordsConfig.h"
#include "RecordsError.h"
#include "RecordsSql.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace {

using RecordsSql::TDialect;

const QString Table = QStringLiteral("production_records");

// The key a libpq connection option may carry: letters and underscores.
bool PlainKey(const QString& key) {
    for (const QChar c : key)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return !key.isEmpty();
}

// libpq's quoting of a connection option's value.
QString QuotedOption(QString value) {
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Connection failures and a connection lost midway are waited for; what a
// live server refuses is its answer.
bool ConnectionLost(const QSqlError& error) {
    if (error.type() == QSqlError::ConnectionError)
        return true;
    // SQLSTATE class 08: connection exceptions; 57P: the server shuts down.
    const QString state = error.nativeErrorCode();
    return state.isEmpty() || state.startsWith(QLatin1String("08")) ||
           state.startsWith(QLatin1String("57P"));
}

// libpq's messages run over several lines; the first says what failed.
QString FirstLine(const QSqlError& error) {
    const QString text =
        error.databaseText().trimmed().isEmpty() ? error.driverText() : error.databaseText();
    return text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

TServerStore::TServerStore(const QString& server, int connectTimeoutS)
    : FServer(Records::ServerForDisplay(server)), FAddress(server),
      FConnection(QStringLiteral("pelmora-records-server-") +
                  QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    try {
        Open(connectTimeoutS);
        MakeTable();
    } catch (...) {
        QSqlDatabase::removeDatabase(FConnection);
        throw;
    }
}

TServerStore::~TServerStore() {
    {
        QSqlDatabase database = QSqlDatabase::database(FConnection, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
}

void TServerStore::Open(int connectTimeoutS) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw TRecordsError(TRecordsFault::ServerUnreachable,
                            TRecordsText::ServerFault(TRecordsFault::ServerUnreachable, FServer,
                                                      TRecordsText::tr("Qt's PostgreSQL driver is "
                                                                       "not installed "
                                                                       "(libqt6sql6-psql)")));
    const QUrl url(FAddress, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")))
        throw TRecordsError(TRecordsFault::ServerRefused,
                            TRecordsText::ServerFault(TRecordsFault::ServerRefused, FServer,
                                                      TRecordsText::tr("not a postgresql:// "
                                                                       "address")));
    QString host = url.host();
    int port = url.port();
    QString user = url.userName();
    QString password = url.password();
    QString name = url.path().mid(1);
    QStringList options{QStringLiteral("connect_timeout=%1").arg(qMax(2, connectTimeoutS)),
                        // A server that vanishes without closing the connection
                        // is noticed in seconds, not at TCP's hours.
                        QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=5"),
                        QStringLiteral("keepalives_interval=2"),
                        QStringLiteral("keepalives_count=3"),
                        QStringLiteral("tcp_user_timeout=%1").arg(qMax(2, connectTimeoutS) * 2000)};
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("port"))
            port = value.toInt();
        else if (key == QLatin1String("user"))
            user = value;
        else if (key == QLatin1String("password"))
            password = value;
        else if (key == QLatin1String("dbname"))
            name = value;
        else if (PlainKey(key))
            options << key + QLatin1Char('=') + QuotedOption(value);
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FConnection);
    database.setHostName(host);
    if (port > 0)
        database.setPort(port);
    database.setUserName(user);
    database.setPassword(password);
    database.setDatabaseName(name);
    database.setConnectOptions(options.join(QLatin1Char(';')));
    if (!database.open()) {
        const QSqlError error = database.lastError();
        throw TRecordsError(
            TRecordsFault::ServerUnreachable,
            TRecordsText::ServerFault(TRecordsFault::ServerUnreachable, FServer, FirstLine(error)));
    }
    qCInfo(lcRecords) << "connected to" << FServer;
    Exec(QStringLiteral("SET TIME ZONE 'UTC'"));
}

void TServerStore::MakeTable() {
    QSqlQuery exists(QSqlDatabase::database(FConnection));
    exists.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    exists.addBindValue(Table);
    Exec(exists);
    if (exists.next() && exists.value(0).toBool())
        return;
    // Two stations starting on a new database: one makes the table.
    QSqlDatabase database = QSqlDatabase::database(FConnection);
    if (!database.transaction())
        Fail(database.lastError());
    try {
        Exec(QStringLiteral("SELECT pg_advisory_xact_lock(72731)"));
        Exec(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS %1 ("
                 "id uuid PRIMARY KEY, start_time timestamptz NOT NULL, "
                 "end_time timestamptz NOT NULL, host text NOT NULL, program text NOT NULL, "
                 "program_version text NOT NULL, port text NOT NULL, device text NOT NULL, "
                 "adapter_serial text NOT NULL, gauge_model text NOT NULL, "
                 "gauge_firmware text NOT NULL, setup_file text NOT NULL, "
                 "screen_sha256 text NOT NULL, result text NOT NULL, failure_kind text NOT NULL, "
                 "first_page integer, last_page integer, verified boolean NOT NULL, "
                 "message text NOT NULL, duration_ms bigint NOT NULL, "
                 "received_at timestamptz NOT NULL DEFAULT now())")
                 .arg(Table));
        Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_start ON %1 (start_time)").arg(Table));
        if (!database.commit())
            Fail(database.lastError());
    } catch (...) {
        database.rollback();
        throw;
    }
}

void TServerStore::Fail(const QSqlError& error) const {
    const TRecordsFault fault =
        ConnectionLost(error) ? TRecordsFault::ServerUnreachable : TRecordsFault::ServerRefused;
    throw TRecordsError(fault, TRecordsText::ServerFault(fault, FServer, FirstLine(error)));
}

void TServerStore::Exec(QSqlQuery& query) const {
    if (!query.exec())
        Fail(query.lastError());
}

void TServerStore::Exec(const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(FConnection));
    if (!query.exec(statement))
        Fail(query.lastError());
}

void TServerStore::Insert(const std::vector<TProductionRecord>& records) {
    if (records.empty())
        return;
    QSqlDatabase database = QSqlDatabase::database(FConnection);
    QStringList rows;
    for (size_t i = 0; i < records.size(); ++i)
        rows << RecordsSql::Placeholders();
    if (!database.transaction())
        Fail(database.lastError());
    try {
        {
            QSqlQuery query(database);
            query.prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (id) DO NOTHING")
                    .arg(Table, RecordsSql::Columns(), rows.join(QStringLiteral(", "))));
            for (const TProductionRecord& record : records)
                RecordsSql::BindRecord(query, record, TDialect::Postgres);
            Exec(query);
        }
        if (!database.commit())
            Fail(database.lastError());
    } catch (...) {
        database.rollback();
        throw;
    }
}

std::vector<TProductionRecord> TServerStore::Find(const TRecordFilter& filter) {
    QVariantList values;
    QSqlQuery query(QSqlDatabase::database(FConnection));
    query.setForwardOnly(true);
    query.prepare(RecordsSql::SelectRecords(Table, filter, TDialect::Postgres, values));
    for (const QVariant& value : values)
        query.addBindValue(value);
    Exec(query);
    std::vector<TProductionRecord> records;
    while (query.next())
        records.push_back(RecordsSql::RecordFrom(query, TDialect::Postgres));
    return records;
}

std::vector<TSummaryRow> TServerStore::Summary(const TRecordFilter& filter) {
    QVariantList values;
    QSqlQuery query(QSqlDatabase::database(FConnection));
    query.setForwardOnly(true);
    query.prepare(RecordsSql::SelectSummary(Table, filter, TDialect::Postgres, values));
    for (const QVariant& value : values)
        query.addBindValue(value);
    Exec(query);
    return RecordsSql::SummaryFrom(query);
}

void TServerStore::Ping() {
    Exec(QStringLiteral("SELECT 1"));
}
