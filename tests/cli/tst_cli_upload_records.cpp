/*
 * Tests that the upload command of pelmora-cli writes one production record per gauge, holding the
 * same facts as the JSON line it prints. Run starts a gauge rack process for a host key, runs the
 * CLI against its ports, reads the records file back and caches all of it in FRuns. The rows of
 * everyResultIsRecorded therefore share one upload per host. The other tests each build their own
 * rack and cover a records file that cannot be written, a records server that cannot be reached,
 * and records turned off.
 */
#include "CliRunner.h"
#include "GaugeRackProcess.h"
#include "RecordStore.h"
#include "SetupFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <map>

namespace {

// Sets a pixel where (x*y + x) % 7 == 0, so the screen hash is not that of a blank picture; for
// example column 0 is all set, and at x=7 every row is set because 7*(y+1) is a multiple of 7.
QString WriteSetup(const QString& file) {
    TScreen730 screen;
    screen.SetSize(128, 64);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, (x * y + x) % 7 == 0);
    SaveSetupFile(file, true, 0, screen);
    return file;
}

// Only the loaded screen is used: its packed bytes are hashed with SHA-256 as lowercase hex, the
// form a record's ScreenSha256 is compared against.
QString ScreenSha(const QString& setupFile) {
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    LoadSetupFile(setupFile, enabled, gaugeType, screen);
    return QString::fromLatin1(
        QCryptographicHash::hash(screen.Packed(), QCryptographicHash::Sha256).toHex());
}

// An empty filter, so every record in the file is returned, whatever its result.
std::vector<TProductionRecord> ReadRecords(const QString& file) {
    TRecordStore store(file);
    return store.Find(TRecordFilter());
}

// The JSON lines of an upload, by port.
std::map<QString, QJsonObject> JsonByPort(const QString& out) {
    std::map<QString, QJsonObject> lines;
    // Lines that are not a JSON object give an empty object, which lands under an empty port key;
    // a later line for the same port replaces an earlier one.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        lines[object.value("port").toString()] = object;
    }
    return lines;
}

// Watches until the first result line, then ends as Ctrl+C does.
TCliResult WatchUntilFirstResult(const QStringList& arguments) {
    // The loop reads stdout until it holds a full line, 60 s pass, or the CLI exits on its own;
    // then SIGINT stops the watch.
    QProcess process;
    process.start(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"), arguments);
    TCliResult result;
    const QDeadlineTimer deadline(60000);
    while (!result.Out.contains(QLatin1Char('\n')) && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning) {
        // qMax keeps the wait at least 1 ms once the deadline is nearly spent, rather than passing
        // 0.
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        result.Out += QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    ::kill(pid_t(process.processId()), SIGINT);
    // A CLI that ignores SIGINT for 30 s is killed, so the test cannot hang here.
    if (!process.waitForFinished(30000))
        process.kill();
    result.Out += QString::fromLocal8Bit(process.readAllStandardOutput());
    result.Err = QString::fromLocal8Bit(process.readAllStandardError());
    // -1 marks a crash or kill, so it is never read as exit code 0.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

} // namespace

class TestCliUploadRecords : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyResultIsRecorded_data();
    void everyResultIsRecorded();
    void recordNotKeptLeavesTheUploadAlone_data();
    void recordNotKeptLeavesTheUploadAlone();
    void serverDownKeepsTheRecordsWaiting();
    void noRecordsWritesNone();

  private:
    // One run per host, shared by its rows: the records and the JSON lines.
    struct TRun {
        // The paths passed to --port, in order; a row's gauge number is a 1-based index into
        // these.
        QStringList Ports; // as given
        // The rack's own port names, in the same order, compared with each record's Device.
        QStringList Devices;
        TCliResult Cli;
        std::vector<TProductionRecord> Records;
    };
    // Returns the cached run for host, starting it on first use; host is "several" or anything
    // else for the watch case.
    const TRun& Run(const QString& host);

    // Holds every file the tests write: setup, records, rack links and the XDG folders.
    QTemporaryDir FDir;
    QString FSetup;
    std::map<QString, TRun> FRuns;
    // The racks stay alive until the test object is destroyed, so the cached runs' gauges outlive
    // the first row.
    std::vector<std::unique_ptr<TGaugeRackProcess>> FRacks;
};

void TestCliUploadRecords::initTestCase() {
    // XDG paths are pointed into the temporary folder and the two records variables removed, so
    // only the options the tests pass choose where records go.
    QVERIFY(FDir.isValid());
    // No settings or records of this machine's user.
    qputenv("XDG_CONFIG_HOME", FDir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", FDir.filePath(QStringLiteral("data")).toLocal8Bit());
    qunsetenv("PELMORA_RECORDS");
    qunsetenv("PELMORA_RECORDS_SERVER");
    FSetup = WriteSetup(FDir.filePath(QStringLiteral("line.gsu")));
}

// Cached by host: the second row for a host reads the same records and output as the first.
const TestCliUploadRecords::TRun& TestCliUploadRecords::Run(const QString& host) {
    auto found = FRuns.find(host);
    if (found != FRuns.end())
        return found->second;
    TRun& run = FRuns[host];
    const QString base = FDir.filePath(host);
    const QString records = base + QStringLiteral(".sqlite");
    // Three gauges at firmware 311; by the data rows gauge 2 reports model 807 and fails as
    // wrongGauge, and gauge 3 is refused.
    if (host == QLatin1String("several")) {
        FRacks.push_back(std::make_unique<TGaugeRackProcess>(
            3, QStringList{"--link", base, "--firmware", "311", "--gauge", "2=--model 807",
                           "--gauge", "3=--bel-upload"}));
        QStringList arguments{"upload", FSetup, "--json", "--records", records};
        for (int i = 1; i <= 3; ++i) {
            // For base ".../several", the ports are ".../several-1" to ".../several-3".
            run.Ports << QStringLiteral("%1-%2").arg(base).arg(i);
            arguments << "--port" << run.Ports.last();
        }
        run.Cli = RunCli(arguments);
    } else { // watch, on a gauge that already holds the screen
        FRacks.push_back(std::make_unique<TGaugeRackProcess>(
            1, QStringList{"--link", base, "--flash", base + "-flash"}));
        // The first upload writes the screen with --no-records, so the watch finds the screen
        // already there and the watch's "unchanged" record is the only one in the file.
        run.Ports << base + QStringLiteral("-1");
        const TCliResult first =
            RunCli({"upload", FSetup, "--port", run.Ports.first(), "--no-records"});
        // A failed first upload is only logged; the comparisons in the test then show what went
        // wrong.
        if (first.ExitCode != 0)
            qWarning() << first.Err;
        run.Cli =
            WatchUntilFirstResult({"upload", FSetup, "--watch", "--json", "--interval", "100",
                                   "--port", base + QStringLiteral("-*"), "--records", records});
    }
    // Taken from the rack just pushed, which is this host's rack.
    run.Devices = FRacks.back()->Ports;
    run.Records = ReadRecords(records);
    return run;
}

void TestCliUploadRecords::everyResultIsRecorded_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("gauge");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<bool>("pagesWritten");
    // Columns: host, 1-based gauge, expected result and failure kind, model, whether it was
    // verified, and whether pages were written.
    QTest::newRow("several ports: ok") << "several" << 1 << "ok"
                                       << ""
                                       << "730" << true << true;
    QTest::newRow("several ports: wrong gauge") << "several" << 2 << "failed"
                                                << "wrongGauge"
                                                << "807" << false << false;
    QTest::newRow("several ports: refused") << "several" << 3 << "failed"
                                            << "refused"
                                            << "730" << false << false;
    QTest::newRow("watch: unchanged") << "watch" << 1 << "unchanged"
                                      << ""
                                      << "730" << true << false;
}

// Each gauge's record holds what the upload reported for it, and the facts
// of the run: host, program, setup, screen.
void TestCliUploadRecords::everyResultIsRecorded() {
    QFETCH(QString, host);
    QFETCH(int, gauge);
    QFETCH(QString, result);
    QFETCH(QString, failure);
    QFETCH(QString, model);
    QFETCH(bool, verified);
    QFETCH(bool, pagesWritten);
    const TRun& run = Run(host);
    // Guards the at() calls below; on failure the CLI's stderr is shown.
    QVERIFY2(run.Devices.size() >= gauge, qPrintable(run.Cli.Err));
    // One record per port: three for "several", one for "watch".
    QCOMPARE(int(run.Records.size()), run.Ports.size());
    const QString port = run.Ports.at(gauge - 1);
    const auto record =
        std::find_if(run.Records.begin(), run.Records.end(),
                     [&port](const TProductionRecord& r) { return r.Port == port; });
    QVERIFY2(record != run.Records.end(), qPrintable(port));
    // operator[] yields an empty object when no line names the port, which the next check reports.
    const QJsonObject json = JsonByPort(run.Cli.Out)[port];
    QVERIFY2(!json.isEmpty(), qPrintable(run.Cli.Out + run.Cli.Err));

    QCOMPARE(Records::ResultName(record->Result), result);
    QCOMPARE(record->FailureKind, failure);
    QCOMPARE(record->GaugeModel, model);
    QCOMPARE(record->Verified, verified);
    // FirstPage is set only when pages were written, so "unchanged" and failed gauges have none.
    QCOMPARE(record->FirstPage.has_value(), pagesWritten);
    QCOMPARE(record->Device, run.Devices.at(gauge - 1));
    // The rack's ports are pseudo-terminals, and those have no USB adapter to name.
    QVERIFY(record->AdapterSerial.isEmpty()); // a pseudo-terminal has no USB adapter
    QCOMPARE(record->Host, QSysInfo::machineHostName());
    QCOMPARE(record->Program, QStringLiteral("pelmora-cli"));
    QVERIFY(!record->ProgramVersion.isEmpty());
    QCOMPARE(record->SetupFile, FSetup);
    QCOMPARE(record->ScreenSha256, ScreenSha(FSetup));
    QVERIFY(!QUuid::fromString(record->Id).isNull());
    QVERIFY(record->Start.isValid() && record->Start <= record->End);
    // The duration is derived from Start and End in milliseconds and must be positive.
    QCOMPARE(record->DurationMs, record->Start.msecsTo(record->End));
    QVERIFY(record->DurationMs > 0);

    // The same facts as the line the user saw.
    QCOMPARE(record->GaugeFirmware, json.value("firmware").toString());
    QCOMPARE(result, json.value("result").toString());
    QCOMPARE(record->Message, json.value("message").toString());
    // The JSON start is parsed with milliseconds, so the two times must match to the millisecond.
    QCOMPARE(record->Start,
             QDateTime::fromString(json.value("start").toString(), Qt::ISODateWithMs));
    if (pagesWritten) {
        QCOMPARE(*record->FirstPage, json.value("firstPage").toInt());
        QCOMPARE(*record->LastPage, json.value("lastPage").toInt());
    }
    if (host == QLatin1String("several")) {
        QCOMPARE(record->GaugeFirmware, QStringLiteral("311"));
        // Exit code 1 because gauges 2 and 3 failed.
        QCOMPARE(run.Cli.ExitCode, 1); // two gauges failed
    }
}

void TestCliUploadRecords::recordNotKeptLeavesTheUploadAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("a file of a newer program") << "newer";
}

// The record cannot be written: one warning line per gauge naming the file,
// and the upload's own result and exit code as without records.
void TestCliUploadRecords::recordNotKeptLeavesTheUploadAlone() {
    QFETCH(QString, kind);
    const QString base = FDir.filePath(QStringLiteral("notkept-") + kind);
    const QString records = base + QStringLiteral(".sqlite");
    // A folder at the records path cannot be opened as a database file.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(records));
    } else {
        // The other case writes an SQLite file whose user_version is one above
        // TRecordStore::SchemaVersion, a schema the store takes for a newer program's.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kind);
        db.setDatabaseName(records);
        QVERIFY(db.open());
        QSqlQuery(db).exec(
            QStringLiteral("PRAGMA user_version = %1").arg(TRecordStore::SchemaVersion + 1));
        db.close();
    }
    // db has gone out of scope by now, so the named connection can be removed without it still
    // being in use.
    QSqlDatabase::removeDatabase(kind);
    TGaugeRackProcess rack(2, {"--link", base});
    QCOMPARE(rack.Ports.size(), 2);
    const TCliResult run = RunCli({"upload", FSetup, "--json", "--port", base + "-1", "--port",
                                   base + "-2", "--records", records});
    // The upload still exits 0 with every line "ok"; only stderr shows the lost records, once per
    // gauge.
    QCOMPARE(run.ExitCode, 0);
    const std::map<QString, QJsonObject> lines = JsonByPort(run.Out);
    QCOMPARE(int(lines.size()), 2);
    for (const auto& [port, line] : lines)
        QCOMPARE(line.value("result").toString(), QStringLiteral("ok"));
    int warnings = 0;
    for (const QString& line : run.Err.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("pelmora-cli: warning: ")) && line.contains(records))
            ++warnings;
    QVERIFY2(warnings == 2, qPrintable(run.Err));
}

// A server that cannot be reached never fails the line: the upload succeeds
// and its records wait in the local file for a later start.
void TestCliUploadRecords::serverDownKeepsTheRecordsWaiting() {
    const QString base = FDir.filePath(QStringLiteral("serverdown"));
    const QString records = base + QStringLiteral(".sqlite");
    // The host is a folder inside the temporary folder where nothing listens, with port 1, so no
    // connection can be made.
    const QString server =
        QStringLiteral("postgresql://line@/records?host=%1&port=1").arg(FDir.path());
    TGaugeRackProcess rack(2, {"--link", base});
    QCOMPARE(rack.Ports.size(), 2);
    const TCliResult run = RunCli({"upload", FSetup, "--json", "--port", base + "-1", "--port",
                                   base + "-2", "--records", records, "--records-server", server});
    QCOMPARE(run.ExitCode, 0);
    // An unreachable server gives no warning at all; both records stay waiting in the local file.
    QVERIFY2(!run.Err.contains(QStringLiteral("warning")), qPrintable(run.Err));
    TRecordStore store(records);
    QCOMPARE(store.WaitingCount(), qint64(2));
}

void TestCliUploadRecords::noRecordsWritesNone() {
    const QString base = FDir.filePath(QStringLiteral("off"));
    TGaugeRackProcess rack(2, {"--link", base});
    QCOMPARE(rack.Ports.size(), 2);
    const TCliResult run =
        RunCli({"upload", FSetup, "--port", base + "-1", "--port", base + "-2", "--no-records"});
    QCOMPARE(run.ExitCode, 0);
    // With XDG_DATA_HOME set in initTestCase, this is where a default records file would have been
    // written.
    QVERIFY(!QFileInfo::exists(FDir.filePath(QStringLiteral("data/pelmora/records.sqlite"))));
    // Off with a file named is a contradiction.
    QCOMPARE(RunCli({"upload", FSetup, "--port", base + "-1", "--no-records", "--records",
                     base + QStringLiteral(".sqlite")})
                 .ExitCode,
             2);
}

// No GUI application is made; the tests only start processes and read files.
QTEST_GUILESS_MAIN(TestCliUploadRecords)
#include "tst_cli_upload_records.moc"
