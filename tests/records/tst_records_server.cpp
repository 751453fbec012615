/*
 * Tests forwarding of local records to a PostgreSQL records server. Records are put into a SQLite
 * file, sent by Records::ForwardWaiting, a TRecordForwarder or the command line, and read back
 * through TServerStore, raw queries or the command line's JSON output. One test server, created in
 * initTestCase, serves every test; each test tags its messages, and ServerIds and the count
 * queries select only that tag. Several tests stop and restart the server to check that records
 * wait and are later sent once, and each starts again what it stopped. Test bodies run inside
 * Guarded so a records exception fails the test with its message.
 */
#include "CliRunner.h"
#include "PostgresTestServer.h"
#include "ProductionRecord.h"
#include "RecordForwarder.h"
#include "RecordStore.h"
#include "RecordsError.h"
#include "ServerStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

namespace {

// Builds count records numbered from 1: every fifth is a failure with no pages and not verified,
// every third has model 807, and ports cycle through eight names; e.g. #5 is a failed 730 and #6
// an ok 807. Messages start with "tag #n" and carry a quote and a line break.
std::vector<TProductionRecord> Batch(const QString& tag, int count) {
    std::vector<TProductionRecord> records;
    for (int n = 1; n <= count; ++n) {
        TProductionRecord record =
            TProductionRecord::NewRecord(QStringLiteral("pelmora-cli"), QStringLiteral("1.03"));
        record.Port = QStringLiteral("/tmp/gauge-%1").arg(n % 8);
        record.Device = QStringLiteral("/dev/pts/%1").arg(n % 8);
        record.GaugeModel = n % 3 ? QStringLiteral("730") : QStringLiteral("807");
        record.GaugeFirmware = QStringLiteral("207");
        record.SetupFile = QStringLiteral("/line/welcome.gsu");
        // All records in one batch share one screen hash taken from the tag.
        record.ScreenSha256 = Records::ScreenHash(tag.toUtf8());
        record.Result = n % 5 ? TRecordResult::Ok : TRecordResult::Failed;
        record.FailureKind = n % 5 ? QString() : QStringLiteral("noAnswer");
        if (n % 5) {
            record.FirstPage = 0;
            record.LastPage = 39;
            record.Verified = true;
        }
        record.Message = QStringLiteral("%1 #%2, \"quoted\" and\nsecond line").arg(tag).arg(n);
        record.DurationMs = 1000 + n;
        // End follows Start by the duration, so #1 ends 1001 ms after it starts.
        record.End = record.Start.addMSecs(record.DurationMs);
        records.push_back(record);
    }
    return records;
}

// A records failure fails the test with its message.
template <typename F> void Guarded(F body) {
    try {
        body();
    } catch (const TAppError& error) {
        // QFAIL records the failure and returns from Guarded.
        QFAIL(qPrintable(error.Message()));
    }
}

} // namespace

// Slots run in declaration order against the shared server; each slot that has a Body method only
// wraps it in Guarded.
class TestRecordsServer : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void forwardedRecordsReadBackFromTheServer();
    void sentAgainAfterALostMarkIsStoredOnce();
    void forwarderWaitsForTheServerAndSendsEachOnce();
    void waitingRecordsGoAtTheNextStart();
    void connectionDroppedMidForward();
    void commandLineForwardsAndReadsTheServer();

  private:
    void forwardedRecordsReadBackFromTheServerBody();
    void sentAgainAfterALostMarkIsStoredOnceBody();
    void forwarderWaitsForTheServerAndSendsEachOnceBody();
    void waitingRecordsGoAtTheNextStartBody();
    void connectionDroppedMidForwardBody();
    QSet<QString> ServerIds(const QString& tag);
    TRecordsConfig Config(const QString& name) const;

    // The one server for all tests; Stop and Start let tests take it down and bring it back.
    TPostgresTestServer FServer;
    QTemporaryDir FFolder;
};

void TestRecordsServer::initTestCase() {
    QVERIFY2(FServer.Create(), qPrintable(FServer.Error()));
}

TRecordsConfig TestRecordsServer::Config(const QString& name) const {
    TRecordsConfig config;
    config.File = FFolder.filePath(name + QStringLiteral(".sqlite"));
    config.Server = FServer.Url();
    // A 2-second connect timeout keeps each attempt short while the server is down.
    config.ServerConnectTimeoutS = 2;
    return config;
}

QSet<QString> TestRecordsServer::ServerIds(const QString& tag) {
    // Matches messages that start with the tag, a space and '#', which leaves out rows from other
    // tests' batches.
    const QStringList rows = FServer.Query(
        QStringLiteral("SELECT id FROM production_records WHERE message LIKE '%1 #%%'").arg(tag));
    return QSet<QString>(rows.cbegin(), rows.cend());
}

void TestRecordsServer::forwardedRecordsReadBackFromTheServer() {
    Guarded([this] { forwardedRecordsReadBackFromTheServerBody(); });
}

void TestRecordsServer::forwardedRecordsReadBackFromTheServerBody() {
    const TRecordsConfig config = Config(QStringLiteral("readback"));
    const std::vector<TProductionRecord> records = Batch(QStringLiteral("readback"), 6);
    // The store lives only for this insert; forwarding opens the file again through the config.
    TRecordStore(config.File).Insert(records);
    const TForwardResult result = Records::ForwardWaiting(config);
    QCOMPARE(result.Sent, qint64(6));
    QCOMPARE(result.Waiting, qint64(0));
    TServerStore server(config.Server, 2);
    TRecordFilter filter;
    // A bare setup name, as with the local file; other tags share this setup, so the messages are
    // filtered again by tag.
    filter.SetupFile = QStringLiteral("welcome.gsu");
    std::vector<TProductionRecord> found;
    for (const TProductionRecord& record : server.Find(filter))
        if (record.Message.startsWith(QStringLiteral("readback #")))
            found.push_back(record);
    QCOMPARE(found.size(), records.size());
    for (const TProductionRecord& record : records) {
        const auto match =
            std::find_if(found.cbegin(), found.cend(),
                         [&](const TProductionRecord& r) { return r.Id == record.Id; });
        QVERIFY(match != found.cend());
        // On a mismatch, prints the message and both start times.
        QVERIFY2(*match == record,
                 qPrintable(match->Message + QStringLiteral(" / ") +
                            Records::TimeText(match->Start) + QStringLiteral(" vs ") +
                            Records::TimeText(record.Start)));
    }
    // The filters and the summary read the server as they read the file.
    TRecordFilter failed;
    failed.Result = TRecordResult::Failed;
    failed.Since = records.front().Start.addSecs(-1);
    failed.GaugeModel = QStringLiteral("730");
    int failedHere = 0;
    for (const TProductionRecord& record : server.Find(failed))
        failedHere += record.Message.startsWith(QStringLiteral("readback #")) ? 1 : 0;
    QCOMPARE(failedHere, 1); // #5; #3 and #6 are 807s
    qint64 total = 0;
    for (const TSummaryRow& row : server.Summary(filter))
        total += row.Count;
    // At least 6, because rows from other tags with the same setup file count too.
    QVERIFY(total >= 6);
}

void TestRecordsServer::sentAgainAfterALostMarkIsStoredOnce() {
    Guarded([this] { sentAgainAfterALostMarkIsStoredOnceBody(); });
}

void TestRecordsServer::sentAgainAfterALostMarkIsStoredOnceBody() {
    const TRecordsConfig config = Config(QStringLiteral("again"));
    TRecordStore(config.File).Insert(Batch(QStringLiteral("again"), 5));
    QCOMPARE(Records::ForwardWaiting(config).Sent, qint64(5));
    // As if the program died after the server committed, before the file
    // was marked.
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("unmark"));
        database.setDatabaseName(config.File);
        QVERIFY(database.open());
        // Clears the forwarded mark on every row of the local file.
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("UPDATE records SET forwarded = 0")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("unmark"));
    const TForwardResult again = Records::ForwardWaiting(config);
    // All five are sent again, yet the server still holds five: a second copy of an id adds no
    // row.
    QCOMPARE(again.Sent, qint64(5));
    QCOMPARE(again.Waiting, qint64(0));
    QCOMPARE(FServer.Query(QStringLiteral(
                 "SELECT count(*) FROM production_records WHERE message LIKE 'again #%'")),
             QStringList{QStringLiteral("5")});
}

void TestRecordsServer::forwarderWaitsForTheServerAndSendsEachOnce() {
    Guarded([this] { forwarderWaitsForTheServerAndSendsEachOnceBody(); });
}

void TestRecordsServer::forwarderWaitsForTheServerAndSendsEachOnceBody() {
    const TRecordsConfig config = Config(QStringLiteral("forwarder"));
    TRecordForwarder forwarder(config, {200, 500});
    QVERIFY(forwarder.Active());
    QSet<QString> ids;
    // Writes records #from+1 to #from+count: Batch builds from+count fresh records and the lower
    // numbers are skipped, so write(10, 10) writes #11 to #20, each followed by a ForwardNow.
    const auto write = [&](int from, int count) {
        for (TProductionRecord& record : Batch(QStringLiteral("fwd"), from + count)) {
            // The number is read from the message, between '#' and the following comma.
            if (record.Message.section(QLatin1Char('#'), 1)
                    .section(QLatin1Char(','), 0, 0)
                    .toInt() <= from)
                continue;
            // The line never stops: writing works whatever the server does.
            QCOMPARE(Records::Write(record, config), QString());
            ids.insert(record.Id);
            forwarder.ForwardNow();
        }
    };
    write(0, 10);
    // Server up: all ten ids arrive and nothing waits.
    QTRY_COMPARE_WITH_TIMEOUT(ServerIds(QStringLiteral("fwd")), ids, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(forwarder.ServerReachable() == true && forwarder.Waiting() == 0,
                             30000);

    // With the server stopped, the ten new writes still succeed locally and must all stay waiting,
    // with the forwarder reporting the server as unreachable.
    QVERIFY2(FServer.Stop(), qPrintable(FServer.Error()));
    write(10, 10);
    QTRY_VERIFY_WITH_TIMEOUT(forwarder.ServerReachable() == false && forwarder.Waiting() == 10,
                             30000);
    QVERIFY2(forwarder.LastError().contains(QStringLiteral("cannot be reached")),
             qPrintable(forwarder.LastError()));

    QVERIFY2(FServer.Start(), qPrintable(FServer.Error()));
    // Back up: ForwardNow is not called again, so the forwarder catches up by itself.
    QTRY_VERIFY_WITH_TIMEOUT(forwarder.ServerReachable() == true && forwarder.Waiting() == 0,
                             30000);
    QCOMPARE(ServerIds(QStringLiteral("fwd")), ids);
    // Twenty rows in all: nothing was sent twice across the outage.
    QCOMPARE(FServer.Query(QStringLiteral(
                 "SELECT count(*) FROM production_records WHERE message LIKE 'fwd #%'")),
             QStringList{QStringLiteral("20")});
}

void TestRecordsServer::waitingRecordsGoAtTheNextStart() {
    Guarded([this] { waitingRecordsGoAtTheNextStartBody(); });
}

void TestRecordsServer::waitingRecordsGoAtTheNextStartBody() {
    const TRecordsConfig config = Config(QStringLiteral("later"));
    QVERIFY2(FServer.Stop(), qPrintable(FServer.Error()));
    QSet<QString> ids;
    {
        // This forwarder is destroyed while all seven records still wait.
        TRecordForwarder forwarder(config, {200, 500});
        for (const TProductionRecord& record : Batch(QStringLiteral("later"), 7)) {
            QCOMPARE(Records::Write(record, config), QString());
            ids.insert(record.Id);
        }
        forwarder.ForwardNow();
        QTRY_VERIFY_WITH_TIMEOUT(forwarder.ServerReachable() == false && forwarder.Waiting() == 7,
                                 30000);
        // The program ends with the server still down.
    }
    QVERIFY2(FServer.Start(), qPrintable(FServer.Error()));
    // A new forwarder, never sent ForwardNow, must deliver what the previous one left waiting.
    TRecordForwarder forwarder(config, {200, 60000});
    QTRY_VERIFY_WITH_TIMEOUT(forwarder.ServerReachable() == true && forwarder.Waiting() == 0,
                             30000);
    QCOMPARE(ServerIds(QStringLiteral("later")), ids);
}

void TestRecordsServer::connectionDroppedMidForward() {
    Guarded([this] { connectionDroppedMidForwardBody(); });
}

void TestRecordsServer::connectionDroppedMidForwardBody() {
    const TRecordsConfig config = Config(QStringLiteral("dropped"));
    const std::vector<TProductionRecord> records = Batch(QStringLiteral("dropped"), 4000);
    // Many records, so the server can be stopped while forwarding is still under way.
    TRecordStore(config.File).Insert(records);
    QString firstError;
    // ForwardWaiting runs on its own thread so this thread can stop the server meanwhile;
    // firstError is read only after join.
    std::thread sender([&] {
        try {
            Records::ForwardWaiting(config);
        } catch (const TRecordsError& error) {
            firstError = error.Message();
        }
    });
    // The server crashes while batches are under way.
    QTRY_VERIFY_WITH_TIMEOUT(!ServerIds(QStringLiteral("dropped")).isEmpty(), 60000);
    // An immediate stop while rows are still arriving.
    QVERIFY2(FServer.Stop(QStringLiteral("immediate")), qPrintable(FServer.Error()));
    sender.join();
    QVERIFY2(FServer.Start(), qPrintable(FServer.Error()));
    // A second pass sends what the first left waiting.
    const TForwardResult rest = Records::ForwardWaiting(config);
    QCOMPARE(rest.Waiting, qint64(0));
    QSet<QString> ids;
    for (const TProductionRecord& record : records)
        ids.insert(record.Id);
    QCOMPARE(ServerIds(QStringLiteral("dropped")), ids);
    // Exactly 4000 rows: the batch cut by the stop is neither lost nor stored twice.
    QCOMPARE(FServer.Query(QStringLiteral(
                 "SELECT count(*) FROM production_records WHERE message LIKE 'dropped #%'")),
             QStringList{QStringLiteral("4000")});
    if (firstError.isEmpty())
        qInfo("the forwarding ended before the server was stopped");
    else
        QVERIFY2(firstError.contains(QStringLiteral("records server")), qPrintable(firstError));
}

void TestRecordsServer::commandLineForwardsAndReadsTheServer() {
    const TRecordsConfig config = Config(QStringLiteral("cli"));
    std::vector<TProductionRecord> records = Batch(QStringLiteral("cli"), 3);
    for (TProductionRecord& record : records)
        record.SetupFile = QStringLiteral("/line/cli-only.gsu");
    Guarded([&] { TRecordStore(config.File).Insert(records); });
    // The command line forwards the file's waiting records; its output ends with the count sent.
    const TCliResult sent = RunCli(
        {"records", "--records", config.File, "--forward", "--records-server", config.Server});
    QCOMPARE(sent.Err, QString());
    QCOMPARE(sent.ExitCode, 0);
    QVERIFY2(sent.Out.endsWith(QStringLiteral(": 3\n")), qPrintable(sent.Out));
    const TCliResult listed =
        RunCli({"records", "--records-server", config.Server, "--setup", "cli-only.gsu", "--json"});
    QCOMPARE(listed.ExitCode, 0);
    QStringList ids;
    for (const QString& line : listed.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids << QJsonDocument::fromJson(line.toUtf8())
                   .object()
                   .value(QStringLiteral("id"))
                   .toString();
    QStringList expected;
    for (const TProductionRecord& record : records)
        expected << record.Id;
    // Both lists are sorted, so only the set of ids is compared, not the order of the listing.
    ids.sort();
    expected.sort();
    QCOMPARE(ids, expected);
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestRecordsServer)
#include "tst_records_server.moc"
