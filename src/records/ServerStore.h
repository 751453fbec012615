#pragma once

#include "ProductionRecord.h"
#include "RecordQuery.h"

#include <QString>
#include <vector>

// The records several stations share, on a PostgreSQL server through Qt's
// QPSQL driver. The address is a libpq URL,
// postgresql://USER:PASSWORD@HOST:PORT/DATABASE?host=SOCKET_FOLDER&sslmode=…;
// connecting is bounded by connectTimeoutS. Every failure throws a
// TRecordsError (ServerUnreachable or ServerRefused); after one the
// connection is of no more use. One object per thread.
class TServerStore : public TRecordSource {
  public:
    TServerStore(const QString& server, int connectTimeoutS);
    ~TServerStore() override;
    TServerStore(const TServerStore&) = delete;
    TServerStore& operator=(const TServerStore&) = delete;

    // In one transaction; a record the server already holds (same id) is
    // left as it is, so sending one twice stores it once.
    void Insert(const std::vector<TProductionRecord>& records);
    std::vector<TProductionRecord> Find(const TRecordFilter& filter) override;
    std::vector<TSummaryRow> Summary(const TRecordFilter& filter) override;
    // A cheap statement, to tell a live connection from a dropped one.
    void Ping();

  private:
    void Open(int connectTimeoutS);
    void MakeTable();
    [[noreturn]] void Fail(const class QSqlError& error) const;
    void Exec(class QSqlQuery& query) const;
    void Exec(const QString& statement);

    QString FServer; // for messages, without the password
    QString FAddress;
    QString FConnection;
};
