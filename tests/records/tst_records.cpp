/*
 * Tests the local records database from writing to reading back. Each test writes production
 * records into its own SQLite file under a shared temporary folder, either through Records::Write
 * or through TRecordStore directly. It then reads them back with Find, Summary, WaitingCount or
 * CheckIntegrity and compares fields, messages or error texts. Helpers build a fixed sample
 * record, print a record as one line for readable comparisons, and make or read raw SQLite files
 * through separate named connections. Failure tests damage, lock, version-bump or misplace the
 * file and check the one-line text Write returns or the TRecordsError a store throws, while the
 * last two tests run RECORDS_WRITER processes that race each other or are killed mid-write.
 */
#include "ProductionRecord.h"
#include "RecordForwarder.h"
#include "RecordStore.h"
#include "RecordsConfig.h"
#include "RecordsError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

// Joins every field into one line separated by " | ", so a QCOMPARE of two records prints both in
// full and shows which field differs; an empty optional page prints as "-".
QString Dump(const TProductionRecord& r) {
    const auto page = [](const std::optional<int>& p) {
        return p ? QString::number(*p) : QStringLiteral("-");
    };
    return QStringList{r.Id,
                       Records::TimeText(r.Start),
                       Records::TimeText(r.End),
                       r.Host,
                       r.Program,
                       r.ProgramVersion,
                       r.Port,
                       r.Device,
                       r.AdapterSerial,
                       r.GaugeModel,
                       r.GaugeFirmware,
                       r.SetupFile,
                       r.ScreenSha256,
                       Records::ResultName(r.Result),
                       r.FailureKind,
                       page(r.FirstPage),
                       page(r.LastPage),
                       r.Verified ? QStringLiteral("verified") : QStringLiteral("not verified"),
                       r.Message,
                       QString::number(r.DurationMs)}
        .join(QStringLiteral(" | "));
}

// Builds a record from NewRecord with a fixed start that has a millisecond part, an end 4321 ms
// later and a matching duration, so tests set only what they check. Callers that overwrite Start
// keep this End.
TProductionRecord Sample(const QString& program, TRecordResult result) {
    TProductionRecord record = TProductionRecord::NewRecord(program, QStringLiteral("1.03"));
    record.Start = QDateTime(QDate(2026, 12, 13), QTime(7, 21, 58, 123), QTimeZone::utc());
    record.End = record.Start.addMSecs(4321);
    record.DurationMs = 4321;
    record.Result = result;
    return record;
}

// A file as the first release wrote it: the records without the column that
// tells which went to the server.
void MakeVersion1File(const QString& file, const TProductionRecord& record) {
    // The connection gets its own name so it stays apart from other connections; the inner block
    // destroys the QSqlDatabase handle before removeDatabase, which Qt otherwise reports as still
    // in use.
    const QString name = QStringLiteral("version1");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        QVERIFY(database.open());
        QSqlQuery query(database);
        QVERIFY(query.exec(QStringLiteral(
            "CREATE TABLE records (id TEXT PRIMARY KEY NOT NULL, start_time TEXT NOT NULL, "
            "end_time TEXT NOT NULL, host TEXT NOT NULL, program TEXT NOT NULL, "
            "program_version TEXT NOT NULL, port TEXT NOT NULL, device TEXT NOT NULL, "
            "adapter_serial TEXT NOT NULL, gauge_model TEXT NOT NULL, gauge_firmware TEXT NOT "
            "NULL, "
            "setup_file TEXT NOT NULL, screen_sha256 TEXT NOT NULL, result TEXT NOT NULL, "
            "failure_kind TEXT NOT NULL, first_page INTEGER, last_page INTEGER, "
            "verified INTEGER NOT NULL, message TEXT NOT NULL, duration_ms INTEGER NOT NULL)")));
        QVERIFY(query.exec(QStringLiteral("CREATE INDEX records_start ON records (start_time)")));
        // Twenty placeholders, one per column in table order; the values bound below must keep
        // that order.
        QVERIFY(query.prepare(QStringLiteral("INSERT INTO records VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                             "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        // Null texts would bind as NULL, which the columns refuse.
        const auto text = [](const QString& value) {
            return value.isNull() ? QStringLiteral("") : value;
        };
        // Result, failure kind and verified are written as fixed values and both pages are
        // dereferenced, so the caller's record must be Ok, have both pages set and be Verified for
        // the read-back to match it.
        for (const QVariant& value : QVariantList{record.Id,
                                                  Records::TimeText(record.Start),
                                                  Records::TimeText(record.End),
                                                  text(record.Host),
                                                  text(record.Program),
                                                  text(record.ProgramVersion),
                                                  text(record.Port),
                                                  text(record.Device),
                                                  text(record.AdapterSerial),
                                                  text(record.GaugeModel),
                                                  text(record.GaugeFirmware),
                                                  text(record.SetupFile),
                                                  text(record.ScreenSha256),
                                                  QStringLiteral("ok"),
                                                  QStringLiteral(""),
                                                  *record.FirstPage,
                                                  *record.LastPage,
                                                  1,
                                                  text(record.Message),
                                                  record.DurationMs})
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        // This version, and SchemaVersion after the store has opened the file, are what
        // migratesAnOlderSchema compares.
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 1")));
    }
    QSqlDatabase::removeDatabase(name);
}

int UserVersion(const QString& file) {
    const QString name = QStringLiteral("peek");
    int version = -1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
                version = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

} // namespace

// Each slot is one QtTest case, run in declaration order; a slot with a _data partner runs once
// per data row.
class TestRecords : public QObject {
    Q_OBJECT

  private slots:
    void fieldsRoundTrip_data();
    void fieldsRoundTrip();
    void filters_data();
    void filters();
    void summaryCountsPerDayAndResult();
    void configResolution_data();
    void configResolution();
    void switchedOffWritesNothing();
    void migratesAnOlderSchema();
    void refusesANewerSchema();
    void refusesALockedFile();
    void refusesADamagedFile_data();
    void refusesADamagedFile();
    void unusableFolderIsNamed();
    void eightWritersAtOnceLoseNothing();
    void killedWriterLeavesNoHalfRecord();

  private:
    // One temporary folder for the whole run, removed with the object; tests keep apart by file
    // name, and filters relies on its file lasting from one data row to the next.
    QTemporaryDir FFolder;
    QString File(const QString& name) const { return FFolder.filePath(name); }
};

// One row per host and result, with the fields each of them fills.
void TestRecords::fieldsRoundTrip_data() {
    QTest::addColumn<TProductionRecord>("record");
    TProductionRecord wizard = Sample(QStringLiteral("Pelmora"), TRecordResult::Ok);
    wizard.Port = QStringLiteral("/dev/ttyUSB0");
    wizard.Device = QStringLiteral("/dev/ttyUSB0");
    wizard.AdapterSerial = QStringLiteral("A50285BI");
    wizard.GaugeModel = QStringLiteral("730");
    wizard.GaugeFirmware = QStringLiteral("207");
    wizard.SetupFile = QStringLiteral("/home/line/welcome-730.gsu");
    // A hash of a fixed 1024-byte buffer, so the field holds what ScreenHash produces.
    wizard.ScreenSha256 = Records::ScreenHash(QByteArray(1024, '\x5a'));
    wizard.FirstPage = 0;
    wizard.LastPage = 39;
    wizard.Verified = true;
    wizard.Message = QStringLiteral("OK, pages 0 to 39 written and verified");
    QTest::newRow("wizard, ok, verified") << wizard;

    // Leaves the adapter serial and both pages unset, so empty texts and missing pages must come
    // back unset as well.
    TProductionRecord unchanged = Sample(QStringLiteral("pelmora-cli"), TRecordResult::Unchanged);
    unchanged.Port = QStringLiteral("/dev/serial/by-id/usb-FTDI_A50285BI-if00-port0");
    unchanged.Device = QStringLiteral("/dev/ttyUSB3");
    unchanged.GaugeModel = QStringLiteral("807");
    unchanged.GaugeFirmware = QStringLiteral("312");
    unchanged.Verified = true;
    unchanged.Message = QStringLiteral("unchanged: already holds this screen");
    QTest::newRow("watch, unchanged, no pages written") << unchanged;

    TProductionRecord failed = Sample(QStringLiteral("pelmora-cli"), TRecordResult::Failed);
    failed.Port = QStringLiteral("/tmp/gauge-3");
    failed.Device = QStringLiteral("/dev/pts/7");
    failed.GaugeModel = QStringLiteral("730");
    failed.FailureKind = QStringLiteral("interrupted");
    failed.FirstPage = 0;
    failed.LastPage = 17;
    // A quote and a line break in the message, which must come back unchanged.
    failed.Message =
        QStringLiteral("stopped after page 17: the screen is \"partly\" written,\nupload again");
    QTest::newRow("several ports, failed midway") << failed;

    TProductionRecord skipped = Sample(QStringLiteral("pelmora-station"), TRecordResult::Skipped);
    skipped.Port = QStringLiteral("ttyS0");
    // Characters outside ASCII, a zero duration and End equal to Start.
    skipped.Message =
        QStringLiteral("in use by another program (minicom, PID 4711) — übersprungen");
    skipped.DurationMs = 0;
    skipped.End = skipped.Start;
    QTest::newRow("station, skipped, no gauge") << skipped;
}

void TestRecords::fieldsRoundTrip() {
    QFETCH(TProductionRecord, record);
    // One file per row, named from the data tag with spaces turned into underscores, e.g.
    // "roundtrip-wizard,_ok,_verified.sqlite", so no row sees another row's record.
    const QString file = File(QStringLiteral("roundtrip-%1.sqlite")
                                  .arg(QTest::currentDataTag())
                                  .replace(QLatin1Char(' '), QLatin1Char('_')));
    TRecordsConfig config;
    config.File = file;
    // An empty string from Write means the record was kept; failures come back as text, as the
    // later tests show.
    QCOMPARE(Records::Write(record, config), QString());
    TRecordStore store(file);
    const std::vector<TProductionRecord> found = store.Find({});
    QCOMPARE(found.size(), size_t(1));
    // Dump first so a mismatch prints both records; the == check then compares the records
    // themselves.
    QCOMPARE(Dump(found[0]), Dump(record));
    QVERIFY(found[0] == record);
    // A record that was just written counts as waiting for the server.
    QCOMPARE(store.WaitingCount(), qint64(1));
}

void TestRecords::filters_data() {
    QTest::addColumn<TRecordFilter>("filter");
    QTest::addColumn<QStringList>("expected"); // messages, in start order
    // Whole hours in UTC, like the stored rows, on the same month days as those rows.
    const auto at = [](int day, int hour) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, 0), QTimeZone::utc());
    };
    TRecordFilter all;
    QTest::newRow("no filter") << all << QStringList{"a", "b", "c", "d"};
    TRecordFilter since;
    since.Since = at(12, 0);
    QTest::newRow("since a day") << since << QStringList{"c", "d"};
    TRecordFilter sinceExact;
    // Since includes its own moment: at(12, 9) is exactly c's start, and c is kept.
    sinceExact.Since = at(12, 9);
    QTest::newRow("since the very start of a record") << sinceExact << QStringList{"c", "d"};
    TRecordFilter until;
    // Until excludes its own moment: the same instant leaves c out, giving a and b.
    until.Until = at(12, 9);
    QTest::newRow("until is before, not at") << until << QStringList{"a", "b"};
    TRecordFilter port;
    // Matches b, whose port text is ttyUSB1, and d, whose port is by-id-1, because both have the
    // device /dev/ttyUSB1, so a port filter also reaches the resolved device.
    port.Port = QStringLiteral("/dev/ttyUSB1");
    QTest::newRow("port as resolved") << port << QStringList{"b", "d"};
    TRecordFilter gauge;
    gauge.GaugeModel = QStringLiteral("807");
    QTest::newRow("gauge") << gauge << QStringList{"c"};
    TRecordFilter result;
    result.Result = TRecordResult::Failed;
    QTest::newRow("result") << result << QStringList{"b"};
    TRecordFilter setupName;
    // A bare name matches the last part of the stored path in any folder: a's /line/a.gsu and d's
    // /other/a.gsu.
    setupName.SetupFile = QStringLiteral("a.gsu");
    QTest::newRow("setup by its name") << setupName << QStringList{"a", "d"};
    TRecordFilter setupPath;
    // A path must match the whole stored path, so only a.
    setupPath.SetupFile = QStringLiteral("/line/a.gsu");
    QTest::newRow("setup by its path") << setupPath << QStringList{"a"};
    TRecordFilter combined;
    // From at(11, 0) all four rows qualify; by-id-1 matches d's port text directly, and d is Ok.
    combined.Since = at(11, 0);
    combined.Port = QStringLiteral("by-id-1");
    combined.Result = TRecordResult::Ok;
    QTest::newRow("combined") << combined << QStringList{"d"};
}

void TestRecords::filters() {
    QFETCH(TRecordFilter, filter);
    QFETCH(QStringList, expected);
    const QString file = File(QStringLiteral("filters.sqlite"));
    // The rows are written only for the first data row; later rows open the same file, which lasts
    // in FFolder for the whole run.
    if (!QFile::exists(file)) {
        TRecordStore store(file);
        struct TRow {
            const char* Message;
            int Day, Hour;
            const char* Port;
            const char* Device;
            const char* Model;
            TRecordResult Result;
            const char* Setup;
        };
        // Inserted out of start order (b before a), so the expected lists, which are in start
        // order, also check that Find sorts by start.
        const TRow rows[] = {
            {"b", 11, 10, "ttyUSB1", "/dev/ttyUSB1", "730", TRecordResult::Failed, "b.gsu"},
            {"a", 11, 9, "/dev/ttyUSB0", "/dev/ttyUSB0", "730", TRecordResult::Ok, "/line/a.gsu"},
            {"c", 12, 9, "/dev/ttyUSB0", "/dev/ttyUSB0", "807", TRecordResult::Unchanged, "c.gsu"},
            {"d", 13, 23, "by-id-1", "/dev/ttyUSB1", "730", TRecordResult::Ok, "/other/a.gsu"},
        };
        for (const TRow& row : rows) {
            TProductionRecord record = Sample(QStringLiteral("pelmora-cli"), row.Result);
            record.Message = QString::fromLatin1(row.Message);
            record.Start =
                QDateTime(QDate(2026, 12, row.Day), QTime(row.Hour, 0), QTimeZone::utc());
            record.Port = QString::fromLatin1(row.Port);
            record.Device = QString::fromLatin1(row.Device);
            record.GaugeModel = QString::fromLatin1(row.Model);
            record.SetupFile = QString::fromLatin1(row.Setup);
            store.Insert(record);
        }
    }
    // A fresh store per data row, opened after the writing store above has gone out of scope.
    TRecordStore store(file);
    QStringList messages;
    for (const TProductionRecord& record : store.Find(filter))
        messages << record.Message;
    QCOMPARE(messages, expected);
}

void TestRecords::summaryCountsPerDayAndResult() {
    const QString file = File(QStringLiteral("summary.sqlite"));
    TRecordStore store(file);
    // Just before and after midnight UTC fall on two days.
    const QDateTime midnight(QDate(2026, 12, 13), QTime(0, 0), QTimeZone::utc());
    // Offsets in milliseconds from midnight: -1 and -2 fall on the day before and 0 to 3 on the
    // midnight day, so the earlier day has ok 1 and failed 1, and the later day has ok 2,
    // unchanged 1 and skipped 1.
    const std::pair<qint64, TRecordResult> records[] = {
        {-1, TRecordResult::Failed}, {-2, TRecordResult::Ok},     {0, TRecordResult::Ok},
        {1, TRecordResult::Ok},      {2, TRecordResult::Skipped}, {3, TRecordResult::Unchanged}};
    for (const auto& [offset, result] : records) {
        TProductionRecord record = Sample(QStringLiteral("pelmora-cli"), result);
        record.Start = midnight.addMSecs(offset);
        store.Insert(record);
    }
    QStringList rows;
    for (const TSummaryRow& row : store.Summary({}))
        rows << QStringLiteral("%1 %2 %3")
                    .arg(row.Day.toString(Qt::ISODate), Records::ResultName(row.Result))
                    .arg(row.Count);
    // Days come in ascending order and, within a day, ok comes first; the list also fixes the
    // order of the other results.
    QCOMPARE(rows, (QStringList{"2026-12-12 ok 1", "2026-12-12 failed 1", "2026-12-13 ok 2",
                                "2026-12-13 unchanged 1", "2026-12-13 skipped 1"}));
}

void TestRecords::configResolution_data() {
    QTest::addColumn<TRecordsOptions>("options");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<TRecordsSettings>("settings");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("server");
    // Read from DefaultFile rather than written out, so the default row expects whatever it
    // returns.
    const QString defaultFile = Records::DefaultFile();
    const QStringList env{QStringLiteral("PELMORA_RECORDS=/env.sqlite"),
                          QStringLiteral("PELMORA_RECORDS_SERVER=postgresql://env/db")};
    // Enabled is the first field; a null file or server leaves that item to the other sources.
    TRecordsSettings set{true, QStringLiteral("/set.sqlite"),
                         QStringLiteral("postgresql://set/db")};
    TRecordsSettings off{false, QString(), QString()};
    TRecordsOptions none;
    // The first field switches records off when true, as noRecords shows; given leaves it false
    // and names a file and a server.
    TRecordsOptions given{false, QStringLiteral("/opt.sqlite"),
                          QStringLiteral("postgresql://opt/db")};
    TRecordsOptions noRecords{true, QString(), QString()};
    // Each row holds options, environment and settings, then the expected enabled, file and
    // server; the rows show options over environment over settings over the default.
    QTest::newRow("default") << none << QStringList() << TRecordsSettings() << true << defaultFile
                             << QString();
    QTest::newRow("settings") << none << QStringList() << set << true << "/set.sqlite"
                              << "postgresql://set/db";
    QTest::newRow("environment over settings") << none << env << set << true << "/env.sqlite"
                                               << "postgresql://env/db";
    QTest::newRow("options over environment") << given << env << set << true << "/opt.sqlite"
                                              << "postgresql://opt/db";
    // Switching off does not drop the location: file and server still resolve from the
    // environment.
    QTest::newRow("settings switch off") << none << env << off << false << "/env.sqlite"
                                         << "postgresql://env/db";
    // A file named in the options switches records on even though the settings say off.
    QTest::newRow("a file given switches on")
        << given << QStringList() << off << true << "/opt.sqlite"
        << "postgresql://opt/db";
    // The options switch wins over settings that are on, and the location still resolves from the
    // environment.
    QTest::newRow("--no-records") << noRecords << env << set << false << "/env.sqlite"
                                  << "postgresql://env/db";
}

void TestRecords::configResolution() {
    QFETCH(TRecordsOptions, options);
    QFETCH(QStringList, environment);
    QFETCH(TRecordsSettings, settings);
    QProcessEnvironment env;
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    const TRecordsConfig config = Records::ResolveConfig(options, settings, env);
    QTEST(config.Enabled, "enabled");
    QTEST(config.File, "file");
    QTEST(config.Server, "server");
}

void TestRecords::switchedOffWritesNothing() {
    TRecordsConfig config;
    config.Enabled = false;
    config.File = File(QStringLiteral("off.sqlite"));
    QCOMPARE(Records::Write(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok), config),
             QString());
    // A disabled Write must not even create the file.
    QVERIFY(!QFile::exists(config.File));
    // "off" in the settings; anything else leaves the default.
    const QMap<QString, QString> stored{{Records::SettingEnabled, QStringLiteral("off")}};
    // SettingsFrom reads each setting through the given lookup; QMap::value returns an empty
    // string for names not stored.
    QCOMPARE(Records::SettingsFrom([&](const QString& name) { return stored.value(name); }).Enabled,
             std::optional<bool>(false));
    // An unrecognised value gives an unset Enabled rather than false, which leaves the choice to
    // the other sources.
    const QMap<QString, QString> unclear{{Records::SettingEnabled, QStringLiteral("maybe")}};
    QCOMPARE(
        Records::SettingsFrom([&](const QString& name) { return unclear.value(name); }).Enabled,
        std::optional<bool>());
}

void TestRecords::migratesAnOlderSchema() {
    const QString file = File(QStringLiteral("version1.sqlite"));
    TProductionRecord old = Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok);
    old.FirstPage = 0;
    old.LastPage = 39;
    old.Verified = true;
    old.Message = QStringLiteral("written by the first release");
    // The record has both pages and Verified set, which MakeVersion1File dereferences and writes
    // as fixed values.
    MakeVersion1File(file, old);
    QCOMPARE(UserVersion(file), 1);
    {
        TRecordStore store(file);
        const std::vector<TProductionRecord> found = store.Find({});
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(Dump(found[0]), Dump(old));
        // Never sent before: it waits for the server.
        QCOMPARE(store.WaitingCount(), qint64(1));
        store.Insert(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Failed));
        // Marking the old record leaves only the new one waiting, so the upgraded file both reads
        // and writes its forwarded state.
        store.MarkForwarded({old.Id});
        QCOMPARE(store.WaitingCount(), qint64(1));
        // Throws a TRecordsError if the migrated file fails its check.
        store.CheckIntegrity();
    }
    // Checked after the store has gone out of scope: opening raised the file's version to the
    // current one.
    QCOMPARE(UserVersion(file), TRecordStore::SchemaVersion);
}

void TestRecords::refusesANewerSchema() {
    const QString file = File(QStringLiteral("newer.sqlite"));
    { TRecordStore store(file); }
    {
        // The file was created current just above; this raw connection raises its version by one,
        // which the store must refuse.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        database.setDatabaseName(file);
        QVERIFY(database.open());
        QVERIFY(QSqlQuery(database).exec(
            QStringLiteral("PRAGMA user_version = %1").arg(TRecordStore::SchemaVersion + 1)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    // QFAIL returns from the test, so reaching it means the constructor did not throw.
    try {
        TRecordStore store(file);
        QFAIL("a newer schema was opened");
    } catch (const TRecordsError& error) {
        QCOMPARE(error.Fault(), TRecordsFault::Newer);
        QVERIFY2(error.Message().contains(file) &&
                     error.Message().contains(QStringLiteral("newer version")),
                 qPrintable(error.Message()));
    }
    // Write does not throw: it turns the refusal into a one-line message for the caller to show.
    TRecordsConfig config;
    config.File = file;
    const QString error =
        Records::Write(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok), config);
    QVERIFY2(error.startsWith(
                 QStringLiteral("the record of this upload was not kept: the records database ")),
             qPrintable(error));
    QVERIFY(!error.contains(QLatin1Char('\n')));
    // The refusal leaves the newer file's version untouched.
    QCOMPARE(UserVersion(file), TRecordStore::SchemaVersion + 1);
}

void TestRecords::refusesALockedFile() {
    const QString file = File(QStringLiteral("locked.sqlite"));
    { TRecordStore store(file); }
    const QString name = QStringLiteral("holder");
    {
        // Another program in the middle of a long write.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        holder.setDatabaseName(file);
        QVERIFY(holder.open());
        QSqlQuery hold(holder);
        // BEGIN EXCLUSIVE holds the lock until the ROLLBACK below, so a writer must wait or give
        // up.
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        TRecordsConfig config;
        config.File = file;
        // A short busy timeout; the 5000 ms bound below shows that Write gives up on its own
        // rather than waiting on the lock for long.
        config.BusyTimeoutMs = 300;
        QElapsedTimer timer;
        timer.start();
        const QString error =
            Records::Write(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok), config);
        QVERIFY2(timer.elapsed() < 5000, "the write waited past its busy timeout");
        QVERIFY2(error.contains(QStringLiteral("is locked by another program")) &&
                     error.contains(file),
                 qPrintable(error));
        QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
        // Once it is let go, records are written again.
        QCOMPARE(Records::Write(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok), config),
                 QString());
    }
    QSqlDatabase::removeDatabase(name);
}

void TestRecords::refusesADamagedFile_data() {
    QTest::addColumn<QByteArray>("damage"); // how the file is damaged
    // Each tag picks one damage in the test: a plain text file, blocks overwritten after the
    // first, or a file cut short.
    QTest::newRow("not a database") << QByteArray("text");
    QTest::newRow("pages overwritten") << QByteArray("pages");
    QTest::newRow("cut short") << QByteArray("cut");
}

void TestRecords::refusesADamagedFile() {
    QFETCH(QByteArray, damage);
    // One file per row, e.g. "damaged-pages.sqlite".
    const QString file = File(QStringLiteral("damaged-%1.sqlite").arg(QString::fromLatin1(damage)));
    if (damage == "text") {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // Plain text repeated 100 times, so the file has no database header at all.
        text.write(QByteArray("Not a database, but a note someone saved here.\n").repeated(100));
    } else {
        {
            TRecordStore store(file);
            // 200 records make the file large enough for the size check below, which needs more
            // than eight 4096-byte blocks.
            for (int i = 0; i < 200; ++i)
                store.Insert(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok));
        }
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadWrite));
        QVERIFY(raw.size() > 8 * 4096);
        if (damage == "pages") {
            // Overwrites six 4096-byte blocks from offset 4096, keeping the first block, which
            // holds the SQLite header.
            QVERIFY(raw.seek(4096));
            raw.write(QByteArray(6 * 4096, '\xa5'));
        } else {
            // Truncates to 3 * 4096 + 100 = 12388 bytes, ending partway into a block.
            QVERIFY(raw.resize(3 * 4096 + 100));
        }
    }
    TRecordsConfig config;
    config.File = file;
    QString error =
        Records::Write(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok), config);
    // An empty error means Write got through; the message is then taken from the store's refusal
    // below.
    if (error.isEmpty()) {
        // A damage the insert did not touch shows when the file is read.
        try {
            TRecordStore store(file);
            store.Find({});
            store.CheckIntegrity();
        } catch (const TRecordsError& refusal) {
            // Only a Damaged fault counts; its message then goes through the same checks as one
            // from Write.
            QCOMPARE(refusal.Fault(), TRecordsFault::Damaged);
            error = refusal.Message();
        }
    }
    // Both paths must give the same one-line advice that names the file.
    QVERIFY2(error.contains(QStringLiteral("is damaged")) && error.contains(file) &&
                 error.contains(QStringLiteral("move it aside")),
             qPrintable(error));
    QVERIFY(!error.contains(QLatin1Char('\n')));
}

void TestRecords::unusableFolderIsNamed() {
    const QString notAFolder = File(QStringLiteral("plain-file"));
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    TRecordsConfig config;
    // The parent path is a plain file, so neither a folder nor the database can be made there; the
    // message must name the full database path.
    config.File = notAFolder + QStringLiteral("/records.sqlite");
    const QString error =
        Records::Write(Sample(QStringLiteral("pelmora-cli"), TRecordResult::Ok), config);
    QVERIFY2(error.contains(QStringLiteral("cannot open the records database ") + config.File),
             qPrintable(error));
}

void TestRecords::eightWritersAtOnceLoseNothing() {
    const QString file = File(QStringLiteral("eight.sqlite"));
    // 8 writers with 40 records each, so 320 distinct ids must be found.
    constexpr int Writers = 8;
    constexpr int Each = 40;
    std::vector<std::unique_ptr<QProcess>> writers;
    // All start on a file that does not exist yet: they also race to make it.
    for (int i = 0; i < Writers; ++i) {
        writers.push_back(std::make_unique<QProcess>());
        // RECORDS_WRITER is the writer program's path given by the build; its arguments are the
        // file, the number of records and a tag that starts each message, e.g. "w3 #17".
        writers.back()->start(QStringLiteral(RECORDS_WRITER),
                              {file, QString::number(Each), QStringLiteral("w%1").arg(i)});
    }
    for (int i = 0; i < Writers; ++i) {
        QProcess& writer = *writers[size_t(i)];
        // Waits up to 120 s per writer; a non-zero exit or a crash fails with that writer's
        // stderr.
        QVERIFY2(writer.waitForFinished(120000), "a writer hangs");
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(writer.readAllStandardError())));
    }
    TRecordStore store(file);
    store.CheckIntegrity();
    QSet<QString> messages;
    QSet<QString> ids;
    for (const TProductionRecord& record : store.Find({})) {
        // The first two words of each message, tag and number, identify the record independently
        // of its id.
        messages.insert(record.Message.section(QLatin1Char(' '), 0, 1));
        ids.insert(record.Id);
    }
    // Counting ids as well as messages means a record stored twice under a new id would push the
    // count past 320.
    QCOMPARE(ids.size(), Writers * Each);
    for (int i = 0; i < Writers; ++i)
        for (int n = 1; n <= Each; ++n)
            QVERIFY2(messages.contains(QStringLiteral("w%1 #%2").arg(i).arg(n)),
                     qPrintable(QStringLiteral("lost: w%1 #%2").arg(i).arg(n)));
}

void TestRecords::killedWriterLeavesNoHalfRecord() {
    const QString file = File(QStringLiteral("killed.sqlite"));
    QHash<QString, int> reported; // per writer, the last record it said was written
    // Killed at a different moment each time, while it writes without pause.
    for (int run = 0; run < 4; ++run) {
        const QString tag = QStringLiteral("k%1").arg(run);
        QProcess writer;
        // A count of "0" keeps the writer going until it is killed; each line it prints carries,
        // as its second word, the number of the last record it wrote.
        writer.start(QStringLiteral(RECORDS_WRITER), {file, QStringLiteral("0"), tag});
        QVERIFY(writer.waitForStarted());
        int written = 0;
        // Stops at a different count each run, 20, 27, 34 and 41 records, so the kill lands at a
        // different point.
        while (written < 20 + 7 * run) {
            QVERIFY2(writer.waitForReadyRead(60000), "the writer stopped writing");
            while (writer.canReadLine())
                written = QString::fromLatin1(writer.readLine())
                              .section(QLatin1Char(' '), 1)
                              .trimmed()
                              .toInt();
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        // Lines already in the pipe are still read after the kill, so the last reported number is
        // not lost.
        QVERIFY(writer.waitForFinished());
        while (writer.canReadLine())
            written = QString::fromLatin1(writer.readLine())
                          .section(QLatin1Char(' '), 1)
                          .trimmed()
                          .toInt();
        // All four runs share one file, each under its own tag, k0 to k3.
        reported[tag] = written;
    }
    TRecordStore store(file);
    store.CheckIntegrity();
    QHash<QString, QList<int>> numbers;
    for (const TProductionRecord& record : store.Find({})) {
        // Every field of every record whole.
        const QString tag = record.Message.section(QLatin1Char(' '), 0, 0);
        // The message must be exactly the tag, '#', the number, a space and 200 'x' characters, so
        // a cut-off text field fails here.
        QVERIFY2(record.Message ==
                     QStringLiteral("%1 #%2 ").arg(tag, record.Message.section(QLatin1Char('#'), 1)
                                                            .section(QLatin1Char(' '), 0, 0)) +
                         QString(200, QLatin1Char('x')),
                 qPrintable(record.Message));
        // The writer puts its tag in the port field.
        QCOMPARE(record.Port, tag);
        QCOMPARE(record.GaugeModel, QStringLiteral("730"));
        QCOMPARE(record.LastPage, std::optional<int>(39));
        numbers[tag]
            << record.Message.section(QLatin1Char('#'), 1).section(QLatin1Char(' '), 0, 0).toInt();
    }
    for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
        QList<int> got = numbers.value(it.key());
        // Sorted so the check below can require the numbers 1, 2, 3 and so on with no gap.
        std::sort(got.begin(), got.end());
        // Every record reported written is there; at most the one being
        // written when the kill came is there beyond them.
        QVERIFY2(got.size() == it.value() || got.size() == it.value() + 1,
                 qPrintable(QStringLiteral("%1: %2 reported, %3 found")
                                .arg(it.key())
                                .arg(it.value())
                                .arg(got.size())));
        // E.g. for k1 with 28 reported, 28 or 29 records numbered 1 up to the count.
        for (int n = 0; n < got.size(); ++n)
            QCOMPARE(got[n], n + 1);
    }
}

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for a class
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
