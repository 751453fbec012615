/*
 * Tests the tool's 'records' command against a temporary SQLite store that initTestCase fills with
 * four records once, with the user's own settings and records variables kept out. Each test runs
 * the tool as a child process on that file and reads its output back. Filters are checked through
 * one JSON object per line, the plain table through its text, and CSV through Python's csv module.
 * The remaining tests cover per-day summaries, refused option sets, forwarding to a server that
 * cannot be reached, and a file that does not exist.
 */
#include "CliRunner.h"
#include "ProductionRecord.h"
#include "RecordStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a record whose end lies 2500 ms after its start, with the port doubling as the device.
// Only an Ok result gets pages 0 to 39 and verified set, and only a Failed one gets a failure
// kind; the rest keep what NewRecord gives them.
TProductionRecord Record(const QString& message, const QDateTime& start, const QString& port,
                         const QString& model, TRecordResult result, const QString& setup) {
    TProductionRecord record =
        TProductionRecord::NewRecord(QStringLiteral("pelmora-cli"), QStringLiteral("1.03"));
    record.Start = start;
    record.End = start.addMSecs(2500);
    record.DurationMs = 2500;
    record.Port = port;
    record.Device = port;
    record.GaugeModel = model;
    record.GaugeFirmware = QStringLiteral("207");
    record.SetupFile = setup;
    // The hash is taken over the setup path's bytes, not a screen, so records sharing a setup
    // share a hash.
    record.ScreenSha256 = Records::ScreenHash(setup.toUtf8());
    record.Result = result;
    if (result == TRecordResult::Failed)
        record.FailureKind = QStringLiteral("noAnswer");
    if (result == TRecordResult::Ok) {
        record.FirstPage = 0;
        record.LastPage = 39;
        record.Verified = true;
    }
    record.Message = message;
    return record;
}

// Python's csv module reads the output as a spreadsheet would; it answers
// the rows as JSON.
QList<QStringList> ParseCsv(const QByteArray& csv) {
    QProcess python;
    // splitlines(True) keeps each line ending, so a quoted field spanning lines is joined back
    // whole, and strict=True turns bad quoting into an error instead of a guess.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import csv, json, sys\n"
             "rows = list(csv.reader(sys.stdin.buffer.read().decode('utf-8').splitlines(True), "
             "strict=True))\n"
             "print(json.dumps(rows))\n")});
    python.write(csv);
    // Closing the write side gives the script its end of input; without it the read would block
    // until the timeout.
    python.closeWriteChannel();
    // On a timeout or failure the answer is a single row holding the error text, so callers'
    // row-count checks fail and show why.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {{QStringLiteral("python3 failed: ") +
                 QString::fromLocal8Bit(python.readAllStandardError())}};
    QList<QStringList> rows;
    for (const QVariant& row :
         QJsonDocument::fromJson(python.readAllStandardOutput()).toVariant().toList())
        rows << row.toStringList();
    return rows;
}

} // namespace

class TestCliRecords : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void filters_data();
    void filters();
    void tableShowsTheRecords();
    void csvReadsBackInAParser();
    void summaryCountsPerDay_data();
    void summaryCountsPerDay();
    void refusals_data();
    void refusals();
    void forwardNamesAnUnreachableServer();
    void aMissingFileIsNoRecords();

  private:
    QTemporaryDir FFolder;
    QString FFile;
    std::vector<TProductionRecord> FRecords;
};

void TestCliRecords::initTestCase() {
    // No settings or default file of this machine's user.
    qputenv("XDG_CONFIG_HOME", FFolder.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", FFolder.filePath(QStringLiteral("data")).toLocal8Bit());
    // With both variables cleared, only the options each test passes choose the records file and
    // server.
    qunsetenv("PELMORA_RECORDS");
    qunsetenv("PELMORA_RECORDS_SERVER");
    FFile = FFolder.filePath(QStringLiteral("records.sqlite"));
    const auto at = [](int day, int hour, int minute = 0) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute), QTimeZone::utc());
    };
    // The records sit in start order, the order the tool is expected to list them in. The failed
    // one starts a minute before midnight and the unchanged one a minute after, to probe day
    // edges. The messages carry a comma, quotes, a line break and a non-ASCII letter to probe
    // escaping.
    FRecords = {
        Record(QStringLiteral("OK, pages 0 to 39 written and verified"), at(11, 8),
               QStringLiteral("/dev/ttyUSB0"), QStringLiteral("730"), TRecordResult::Ok,
               QStringLiteral("/line/welcome-730.gsu")),
        Record(QStringLiteral("no answer from the gauge, \"silent\" for 10 s\nupload again"),
               at(11, 23, 59), QStringLiteral("/dev/ttyUSB1"), QStringLiteral("730"),
               TRecordResult::Failed, QStringLiteral("/line/welcome-730.gsu")),
        Record(QStringLiteral("unchanged: already holds this screen"), at(12, 0, 1),
               QStringLiteral("/dev/ttyUSB0"), QStringLiteral("807"), TRecordResult::Unchanged,
               QStringLiteral("welcome-807.gsu")),
        Record(QStringLiteral("in use by another program; Übersprungen"), at(13, 14),
               QStringLiteral("/dev/ttyUSB2"), QString(), TRecordResult::Skipped,
               QStringLiteral("/line/welcome-730.gsu")),
    };
    TRecordStore store(FFile);
    store.Insert(FRecords);
}

void TestCliRecords::filters_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<int>>("expected"); // indices into FRecords
    QTest::newRow("all") << QStringList() << QList<int>{0, 1, 2, 3};
    QTest::newRow("since a date") << QStringList{"--since", "2026-12-12"} << QList<int>{2, 3};
    // An until date alone takes in that whole day, so record 1 at 23:59 is included.
    QTest::newRow("until a date takes that day in")
        << QStringList{"--until", "2026-12-11"} << QList<int>{0, 1};
    // With times, since is inclusive and until is not: record 1 at 23:59 is in, while record 2,
    // starting exactly at 00:01:00, is out.
    QTest::newRow("date-times") << QStringList{"--since", "2026-12-11T23:59", "--until",
                                               "2026-12-12 00:01:00"}
                                << QList<int>{1};
    // 01:00 at +01:00 is midnight UTC, so both records of the later days match and neither of the
    // first day does.
    QTest::newRow("date-time with an offset")
        << QStringList{"--since", "2026-12-12T01:00:00+01:00"} << QList<int>{2, 3};
    QTest::newRow("port") << QStringList{"--port", "/dev/ttyUSB0"} << QList<int>{0, 2};
    QTest::newRow("gauge") << QStringList{"--gauge", "807"} << QList<int>{2};
    QTest::newRow("result") << QStringList{"--result", "failed"} << QList<int>{1};
    // A bare file name matches the full setup paths of records 0, 1 and 3.
    QTest::newRow("setup by name")
        << QStringList{"--setup", "welcome-730.gsu"} << QList<int>{0, 1, 3};
    QTest::newRow("nothing matches") << QStringList{"--gauge", "961"} << QList<int>{};
}

// Through --json, each line read back by QJsonDocument.
void TestCliRecords::filters() {
    QFETCH(QStringList, options);
    QFETCH(QList<int>, expected);
    const TCliResult result =
        RunCli(QStringList{"records", "--records", FFile, "--json"} + options);
    QCOMPARE(result.Err, QString());
    QCOMPARE(result.ExitCode, 0);
    // One JSON object per line, in the same order as the expected indices.
    const QStringList lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(lines[i].toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const TProductionRecord& record = FRecords[size_t(expected[i])];
        QCOMPARE(object.value("id").toString(), record.Id);
        QCOMPARE(object.value("start").toString(), Records::TimeText(record.Start));
        QCOMPARE(object.value("message").toString(), record.Message);
        QCOMPARE(object.value("result").toString(), Records::ResultName(record.Result));
        // An unset first page must come out as JSON null, not as 0.
        QCOMPARE(object.value("firstPage").isNull(), !record.FirstPage.has_value());
        QCOMPARE(object.value("verified").toBool(), record.Verified);
        QCOMPARE(object.value("durationMs").toInteger(), record.DurationMs);
        QCOMPARE(object.value("screenSha256").toString(), record.ScreenSha256);
    }
}

void TestCliRecords::tableShowsTheRecords() {
    const TCliResult result = RunCli({"records", "--records", FFile, "--result", "failed"});
    QCOMPARE(result.ExitCode, 0);
    const QStringList lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header line and the single failed record.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Start (UTC)")), qPrintable(lines[0]));
    // The message's line break is shown, not made: one line per record.
    QVERIFY2(lines[1].startsWith(QStringLiteral("2026-12-11 23:59:00  ")) &&
                 lines[1].contains(QStringLiteral("/dev/ttyUSB1")) &&
                 lines[1].contains(QStringLiteral("welcome-730.gsu")) &&
                 lines[1].contains(QStringLiteral("for 10 s\\nupload again")),
             qPrintable(lines[1]));
}

void TestCliRecords::csvReadsBackInAParser() {
    const TCliResult result = RunCli({"records", "--records", FFile, "--csv"});
    QCOMPARE(result.ExitCode, 0);
    QVERIFY(result.Out.endsWith(QStringLiteral("\r\n")));
    const QList<QStringList> rows = ParseCsv(result.Out.toUtf8());
    // One header row plus one row per record; the message with a line break still makes only one
    // row.
    QCOMPARE(rows.size(), qsizetype(FRecords.size() + 1));
    const QStringList header = rows[0];
    QCOMPARE(header.size(), 20);
    QCOMPARE(header.mid(0, 3), (QStringList{"id", "start", "end"}));
    for (size_t i = 0; i < FRecords.size(); ++i) {
        const TProductionRecord& record = FRecords[i];
        QStringList row = rows[qsizetype(i + 1)];
        QCOMPARE(row.size(), header.size());
        // Fields are looked up by header name, so only the first three columns have a fixed
        // position.
        const auto field = [&](const char* name) {
            return row[header.indexOf(QLatin1String(name))];
        };
        QCOMPARE(field("id"), record.Id);
        QCOMPARE(field("message"), record.Message);
        QCOMPARE(field("port"), record.Port);
        QCOMPARE(field("model"), record.GaugeModel);
        // An unset page becomes an empty field, and verified is written as lowercase true or
        // false.
        QCOMPARE(field("firstPage"),
                 record.FirstPage ? QString::number(*record.FirstPage) : QString());
        QCOMPARE(field("verified"),
                 record.Verified ? QStringLiteral("true") : QStringLiteral("false"));
        QCOMPARE(field("failure"), record.FailureKind);
        QCOMPARE(field("durationMs"), QString::number(record.DurationMs));
    }
}

void TestCliRecords::summaryCountsPerDay_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("expected");
    // Counts go by the day of each start: the 23:59 failure stays on the first day and the 00:01
    // unchanged record falls on the second.
    QTest::newRow("csv") << "--csv"
                         << QStringList{"day,ok,unchanged,failed,skipped,total",
                                        "2026-12-11,1,0,1,0,2", "2026-12-12,0,1,0,0,1",
                                        "2026-12-13,0,0,0,1,1"};
    // Keys appear in alphabetical order, without spaces.
    QTest::newRow("json")
        << "--json"
        << QStringList{
               R"({"day":"2026-12-11","failed":1,"ok":1,"skipped":0,"total":2,"unchanged":0})",
               R"({"day":"2026-12-12","failed":0,"ok":0,"skipped":0,"total":1,"unchanged":1})",
               R"({"day":"2026-12-13","failed":0,"ok":0,"skipped":1,"total":1,"unchanged":0})"};
}

void TestCliRecords::summaryCountsPerDay() {
    QFETCH(QString, format);
    QFETCH(QStringList, expected);
    const TCliResult result = RunCli({"records", "--records", FFile, "--summary", format});
    QCOMPARE(result.ExitCode, 0);
    // The pattern splits both the CR LF lines of CSV and the plain LF lines of JSON.
    QCOMPARE(result.Out.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts),
             expected);
}

void TestCliRecords::refusals_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 2 marks a refused command line; the error only has to contain the given text.
    QTest::newRow("csv and json") << QStringList{"--csv", "--json"} << 2
                                  << "--csv and --json exclude each other";
    QTest::newRow("bad date") << QStringList{"--since", "yesterday"} << 2
                              << "--since takes a date or date-time";
    QTest::newRow("since after until")
        << QStringList{"--since", "2026-12-13", "--until", "2026-12-12"} << 2
        << "--since must be before --until";
    QTest::newRow("unknown result")
        << QStringList{"--result", "passed"} << 2 << "--result takes ok, unchanged";
    QTest::newRow("forward without a server")
        << QStringList{"--forward"} << 2 << "--forward needs a records server";
    QTest::newRow("forward with a filter") << QStringList{"--forward", "--gauge", "730"} << 2
                                           << "--forward and --gauge exclude each other";
}

void TestCliRecords::refusals() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const TCliResult result = RunCli(QStringList{"records", "--records", FFile} + options);
    QCOMPARE(result.ExitCode, exitCode);
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
    // Each refusal is a single line on the error stream.
    QCOMPARE(result.Err.count(QLatin1Char('\n')), 1);
}

void TestCliRecords::forwardNamesAnUnreachableServer() {
    // A file of its own, filled with the same four records, keeps the shared store untouched
    // whatever forwarding does.
    const QString file = FFolder.filePath(QStringLiteral("forward.sqlite"));
    TRecordStore(file).Insert(FRecords);
    // The host is a folder inside the temporary folder that is never made, so the connection can
    // only fail.
    const QString server = QStringLiteral("postgresql://line:secret@/records?host=%1&port=5999")
                               .arg(FFolder.filePath(QStringLiteral("no-server")));
    const TCliResult result =
        RunCli({"records", "--records", file, "--forward", "--records-server", server});
    QCOMPARE(result.ExitCode, 1);
    // The server is named with the password dropped from its URL, and all four records are
    // reported as still waiting in the file.
    QVERIFY2(result.Err.startsWith(
                 QStringLiteral("pelmora-cli: the records server postgresql://line@/records")) &&
                 result.Err.contains(QStringLiteral("cannot be reached")) &&
                 result.Err.contains(QStringLiteral("records waiting in %1: 4").arg(file)),
             qPrintable(result.Err));
    QVERIFY2(!result.Err.contains(QStringLiteral("secret")), "the password was printed");
    QCOMPARE(result.Err.count(QLatin1Char('\n')), 1);
}

void TestCliRecords::aMissingFileIsNoRecords() {
    const QString file = FFolder.filePath(QStringLiteral("never-written.sqlite"));
    // Reading a file that does not exist is not an error: the table just says there are no
    // records.
    const TCliResult table = RunCli({"records", "--records", file});
    QCOMPARE(table.ExitCode, 0);
    QCOMPARE(table.Out, QStringLiteral("No records yet in %1.\n").arg(file));
    const TCliResult csv = RunCli({"records", "--records", file, "--csv"});
    QCOMPARE(csv.ExitCode, 0);
    QCOMPARE(ParseCsv(csv.Out.toUtf8()).size(), 1); // the header alone
    // Reading must not create the file.
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(TestCliRecords)
#include "tst_cli_records.moc"
