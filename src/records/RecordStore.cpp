/*
 * Keeps production records in an SQLite file through Qt's SQL module, each store under a
 * connection name of its own. The constructor opens the file in write-ahead mode and brings its
 * schema up to SchemaVersion; after that, records are inserted singly or in one transaction, read
 * back through the filter and summary queries from RecordsSql, and handed out oldest first as
 * waiting until MarkForwarded flags them. Every failed statement goes through Fail, which maps
 * SQLite's result code to a TRecordsFault and throws a TRecordsError naming the file.
 */
#include "RecordStore.h"

#include "RecordsError.h"
#include "RecordsSql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

using RecordsSql::TDialect;

// Each schema step brings the file from the version before it to its own.
// Version 1 held the records alone; version 2 remembers which went to the
// shared server (records of version 1 were never sent, so they wait).
const char* const SchemaSteps[][3] = {
    {"CREATE TABLE records ("
     "id TEXT PRIMARY KEY NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL, "
     "host TEXT NOT NULL, program TEXT NOT NULL, program_version TEXT NOT NULL, "
     "port TEXT NOT NULL, device TEXT NOT NULL, adapter_serial TEXT NOT NULL, "
     "gauge_model TEXT NOT NULL, gauge_firmware TEXT NOT NULL, setup_file TEXT NOT NULL, "
     "screen_sha256 TEXT NOT NULL, result TEXT NOT NULL, failure_kind TEXT NOT NULL, "
     "first_page INTEGER, last_page INTEGER, verified INTEGER NOT NULL, "
     "message TEXT NOT NULL, duration_ms INTEGER NOT NULL)",
     "CREATE INDEX records_start ON records (start_time)", nullptr},
    {"ALTER TABLE records ADD COLUMN forwarded INTEGER NOT NULL DEFAULT 0",
     "CREATE INDEX records_waiting ON records (start_time) WHERE forwarded = 0", nullptr},
};
// Each row holds up to two statements, an unused slot staying null for Migrate to skip; adding a
// step without raising SchemaVersion, or the other way round, stops the build here.
static_assert(std::size(SchemaSteps) == TRecordStore::SchemaVersion);

// SQLite's primary result codes, as Qt's driver reports them.
enum SqliteCode {
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoError = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqlitePermission = 3,
    SqliteNotADatabase = 26,
};

TRecordsFault FaultOf(const QSqlError& error) {
    bool ok = false;
    // Qt's driver reports the code as text; an extended code keeps its primary code in the low
    // eight bits, so 261, which is 5 + 256, masks to 5 and counts as Locked.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    // A code that does not read as a number falls to Other.
    if (!ok)
        return TRecordsFault::Other;
    switch (code) {
    case SqliteBusy:
    case SqliteLocked:
        return TRecordsFault::Locked;
    case SqliteCorrupt:
    case SqliteNotADatabase:
        return TRecordsFault::Damaged;
    case SqliteFull:
        return TRecordsFault::DiskFull;
    case SqliteReadOnly:
    case SqlitePermission:
        return TRecordsFault::ReadOnly;
    case SqliteCantOpen:
        return TRecordsFault::CannotOpen;
    // An input or output error maps to Other, like every code not listed.
    case SqliteIoError:
    default:
        return TRecordsFault::Other;
    }
}

QString NewConnectionName() {
    // Unique names let several stores hold their own connections at once, since adding a
    // connection under a name already in use would replace the earlier one.
    return QStringLiteral("pelmora-records-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TRecordStore::TRecordStore(const QString& file, int busyTimeoutMs)
    : FFile(file), FConnection(NewConnectionName()) {
    try {
        Open(busyTimeoutMs);
        Migrate();
    } catch (...) {
        QSqlDatabase::removeDatabase(FConnection);
        throw;
    }
}

TRecordStore::~TRecordStore() {
    {
        QSqlDatabase database = QSqlDatabase::database(FConnection, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
}

void TRecordStore::Open(int busyTimeoutMs) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw TRecordsError(
            TRecordsFault::CannotOpen,
            TRecordsText::FileFault(TRecordsFault::CannotOpen, FFile,
                                    TRecordsText::tr("Qt's SQLite driver is not "
                                                     "installed (libqt6sql6-sqlite)")));
    const QFileInfo info(FFile);
    // A missing file is accepted, since SQLite makes it on open; a folder or other non-file at the
    // path is refused.
    if (info.exists() && !info.isFile())
        throw TRecordsError(TRecordsFault::CannotOpen,
                            TRecordsText::FileFault(TRecordsFault::CannotOpen, FFile,
                                                    TRecordsText::tr("not a regular file")));
    if (!QDir().mkpath(info.absolutePath()))
        throw TRecordsError(TRecordsFault::CannotOpen,
                            TRecordsText::FileFault(TRecordsFault::CannotOpen, FFile,
                                                    TRecordsText::tr("its folder cannot be made")));
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    database.setDatabaseName(FFile);
    // Lets a statement wait this long for another program's lock before failing with busy, which
    // FaultOf reports as Locked.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!database.open())
        Fail(database.lastError());
    qCDebug(lcRecords) << "opened" << FFile;
    // The first statement reads the header: a file that is no database fails here.
    Exec(QStringLiteral("PRAGMA journal_mode = WAL"));
}

void TRecordStore::Migrate() {
    const auto userVersion = [this] {
        QSqlQuery query(QSqlDatabase::database(FConnection));
        query.prepare(QStringLiteral("PRAGMA user_version"));
        Exec(query);
        // A file just made reports 0, so every schema step runs on it.
        return query.next() ? query.value(0).toInt() : 0;
    };
    int version = userVersion();
    if (version == SchemaVersion)
        return;
    // A file from a newer program is left untouched rather than used with a schema this code does
    // not know.
    if (version > SchemaVersion)
        throw TRecordsError(TRecordsFault::Newer,
                            TRecordsText::NewerSchema(FFile, version, SchemaVersion));
    // Another program may be migrating the same file: the write lock first,
    // then the version again.
    Exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Read again under the lock: if another program finished first, the loop below runs no
        // step and only the version is written again.
        version = userVersion();
        if (version > SchemaVersion)
            throw TRecordsError(TRecordsFault::Newer,
                                TRecordsText::NewerSchema(FFile, version, SchemaVersion));
        // From version 1, only step index 1 runs, which adds the forwarded column and its index.
        for (int step = version; step < SchemaVersion; ++step) {
            qCInfo(lcRecords) << "bringing" << FFile << "to schema version" << step + 1;
            for (const char* statement : SchemaSteps[step])
                if (statement)
                    Exec(QString::fromLatin1(statement));
        }
        Exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
        Exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Its result is ignored, so the error that got here is the one rethrown.
        QSqlQuery(QSqlDatabase::database(FConnection)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void TRecordStore::Fail(const QSqlError& error) const {
    const TRecordsFault fault = FaultOf(error);
    // The database's own message is preferred; the driver's text is used only when SQLite gave
    // none.
    QString detail = error.driverText();
    if (!error.databaseText().isEmpty())
        detail = error.databaseText();
    throw TRecordsError(fault, TRecordsText::FileFault(fault, FFile, detail));
}

void TRecordStore::Exec(QSqlQuery& query) const {
    if (!query.exec())
        Fail(query.lastError());
}

void TRecordStore::Exec(const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(FConnection));
    if (!query.exec(statement))
        Fail(query.lastError());
}

void TRecordStore::Insert(const TProductionRecord& record) {
    QSqlQuery query(QSqlDatabase::database(FConnection));
    query.prepare(QStringLiteral("INSERT INTO records (%1) VALUES %2")
                      .arg(RecordsSql::Columns(), RecordsSql::Placeholders()));
    RecordsSql::BindRecord(query, record, TDialect::Sqlite);
    Exec(query);
}

void TRecordStore::Insert(const std::vector<TProductionRecord>& records) {
    // One transaction for the whole batch: either every record lands or, on any failure, none
    // does.
    Exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        {
            QSqlQuery query(QSqlDatabase::database(FConnection));
            query.prepare(QStringLiteral("INSERT INTO records (%1) VALUES %2")
                              .arg(RecordsSql::Columns(), RecordsSql::Placeholders()));
            for (const TProductionRecord& record : records) {
                RecordsSql::BindRecord(query, record, TDialect::Sqlite);
                Exec(query);
            }
        }
        Exec(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(QSqlDatabase::database(FConnection)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

std::vector<TProductionRecord> TRecordStore::Find(const TRecordFilter& filter) {
    QVariantList values;
    QSqlQuery query(QSqlDatabase::database(FConnection));
    // Forward-only lets Qt drop each row once it has been read instead of keeping the whole
    // result.
    query.setForwardOnly(true);
    query.prepare(
        RecordsSql::SelectRecords(QStringLiteral("records"), filter, TDialect::Sqlite, values));
    // SelectRecords fills values alongside its placeholders, and they are bound positionally in
    // that same order.
    for (const QVariant& value : values)
        query.addBindValue(value);
    Exec(query);
    std::vector<TProductionRecord> records;
    while (query.next())
        records.push_back(RecordsSql::RecordFrom(query, TDialect::Sqlite));
    return records;
}

std::vector<TSummaryRow> TRecordStore::Summary(const TRecordFilter& filter) {
    QVariantList values;
    QSqlQuery query(QSqlDatabase::database(FConnection));
    query.setForwardOnly(true);
    query.prepare(
        RecordsSql::SelectSummary(QStringLiteral("records"), filter, TDialect::Sqlite, values));
    for (const QVariant& value : values)
        query.addBindValue(value);
    Exec(query);
    return RecordsSql::SummaryFrom(query);
}

std::vector<TProductionRecord> TRecordStore::Waiting(int limit) {
    QSqlQuery query(QSqlDatabase::database(FConnection));
    query.setForwardOnly(true);
    // Matches the partial index records_waiting: unsent records, in order of their start.
    query.prepare(QStringLiteral("SELECT %1 FROM records WHERE forwarded = 0 ORDER BY start_time "
                                 "LIMIT ?")
                      .arg(RecordsSql::Columns()));
    query.addBindValue(limit);
    Exec(query);
    std::vector<TProductionRecord> records;
    while (query.next())
        records.push_back(RecordsSql::RecordFrom(query, TDialect::Sqlite));
    return records;
}

qint64 TRecordStore::WaitingCount() {
    QSqlQuery query(QSqlDatabase::database(FConnection));
    query.prepare(QStringLiteral("SELECT count(*) FROM records WHERE forwarded = 0"));
    Exec(query);
    return query.next() ? query.value(0).toLongLong() : 0;
}

void TRecordStore::MarkForwarded(const QStringList& ids) {
    // Returns before opening a transaction, so an empty list takes no write lock.
    if (ids.isEmpty())
        return;
    // All ids are marked in one transaction, so a failure leaves the whole batch waiting and it is
    // sent again later.
    Exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        {
            QSqlQuery query(QSqlDatabase::database(FConnection));
            query.prepare(QStringLiteral("UPDATE records SET forwarded = 1 WHERE id = ?"));
            for (const QString& id : ids) {
                query.addBindValue(id);
                Exec(query);
            }
        }
        Exec(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(QSqlDatabase::database(FConnection)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void TRecordStore::CheckIntegrity() {
    QSqlQuery query(QSqlDatabase::database(FConnection));
    query.prepare(QStringLiteral("PRAGMA integrity_check"));
    Exec(query);
    // SQLite answers a single row "ok" when the file is sound; otherwise the first row holds the
    // first problem found, which becomes the detail, and no row at all also counts as damaged.
    const QString answer = query.next() ? query.value(0).toString() : QString();
    if (answer != QLatin1String("ok"))
        throw TRecordsError(TRecordsFault::Damaged,
                            TRecordsText::FileFault(TRecordsFault::Damaged, FFile, answer));
}
