#pragma once

#include "ProductionRecord.h"
#include "RecordQuery.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// The local records: one SQLite file in WAL mode that several programs write
// at once, each waiting up to the busy timeout for the others. Opening makes
// the file (and its folder) and brings an older schema up to date; a file of
// a newer program is refused. Every failure throws a TRecordsError.
// One object per thread: a connection belongs to the thread that made it.
class TRecordStore : public TRecordSource {
  public:
    // PRAGMA user_version of the current schema.
    static constexpr int SchemaVersion = 2;

    explicit TRecordStore(const QString& file, int busyTimeoutMs = 5000);
    ~TRecordStore() override;
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    const QString& File() const { return FFile; }

    // One statement, so a record is whole or absent whatever ends the program.
    void Insert(const TProductionRecord& record);
    // Many records in one transaction: all or none.
    void Insert(const std::vector<TProductionRecord>& records);
    std::vector<TProductionRecord> Find(const TRecordFilter& filter) override;
    std::vector<TSummaryRow> Summary(const TRecordFilter& filter) override;

    // The records not yet on the server, oldest first.
    std::vector<TProductionRecord> Waiting(int limit);
    qint64 WaitingCount();
    // Called only after the server committed them.
    void MarkForwarded(const QStringList& ids);

    // Throws unless PRAGMA integrity_check answers "ok".
    void CheckIntegrity();

  private:
    void Open(int busyTimeoutMs);
    void Migrate();
    [[noreturn]] void Fail(const class QSqlError& error) const;
    void Exec(QSqlQuery& query) const;
    void Exec(const QString& statement);

    QString FFile;
    QString FConnection;
};
