/*
 * Tests the station's command-line handling, rate arithmetic, outcome wording and result log
 * without any gauge attached. Usage errors are checked end to end by running the built
 * PelmoraStation binary with no display. StationOptions::Parse, GaugesPerHour, OutcomeOf,
 * StationTexts and TStationLog are called directly. Each data-driven test reads its rows through
 * QFETCH, so a new case is a new row in the matching _data function.
 */
#include "StationLog.h"
#include "StationOptions.h"
#include "StationTexts.h"

#include <QProcess>
#include <QtTest>

// The station's parts without a gauge: its command line, its rate and how a
// result is told.
class TestStationParts : public QObject {
    Q_OBJECT
  private slots:
    void usageErrorsExitWithTwo_data();
    void usageErrorsExitWithTwo();
    void optionsAreRead();
    void gaugesPerHour_data();
    void gaugesPerHour();
    void outcomeIsToldWithoutColour_data();
    void outcomeIsToldWithoutColour();
    void logIsNewestFirst();
};

// The second column is only a substring that the single error line must contain, such as the
// offending option name echoed back.
void TestStationParts::usageErrorsExitWithTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    // The option name is misspelt on purpose, so it matches no known option.
    QTest::newRow("unknown option") << QStringList{"--verfiy"} << "verfiy";
    QTest::newRow("port without a value") << QStringList{"a.gsu", "--port"} << "port";
    // A port made only of a space counts as empty.
    QTest::newRow("empty port") << QStringList{"a.gsu", "--port", " "}
                                << "--port needs a port or a pattern";
    QTest::newRow("two setup files") << QStringList{"a.gsu", "b.gsu"} << "expected one setup file";
    QTest::newRow("--verify and --no-verify") << QStringList{"a.gsu", "--verify", "--no-verify"}
                                              << "--verify and --no-verify exclude each other";
    QTest::newRow("--all and --port") << QStringList{"a.gsu", "--all", "--port", "/dev/ttyUSB*"}
                                      << "--all and --port exclude each other";
    QTest::newRow("--start without a setup")
        << QStringList{"--start", "--port", "/dev/ttyUSB*"} << "--start needs the setup file";
    QTest::newRow("interval not a number")
        << QStringList{"a.gsu", "--interval", "soon"} << "--interval needs";
    // An interval of 5 is below the minimum of 10.
    QTest::newRow("interval too short") << QStringList{"a.gsu", "--interval", "5"} << "at least 10";
    QTest::newRow("records twice") << QStringList{"a.gsu", "--records", "a.db", "--records", "b.db"}
                                   << "--records is given more than once";
}

// Wrong words in a launcher read as a usage error (2) in one line, before
// any window would open: no display is needed.
void TestStationParts::usageErrorsExitWithTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QProcess process;
    // With every display variable removed the program cannot open a window, so a usage error must
    // be caught before any GUI starts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The C locale keeps the messages in the untranslated wording that the rows match.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BUILD_BIN_DIR "/PelmoraStation"), arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.startsWith(QStringLiteral("PelmoraStation: ")), qPrintable(err));
    QVERIFY2(err.contains(said), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("(see PelmoraStation --help)")), qPrintable(err));
    // Exactly one newline means the whole error is one line; standard output must stay empty.
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

void TestStationParts::optionsAreRead() {
    // Both --port values are kept in the order given, --no-verify maps to TVerify::Skip, and
    // --records-server takes the next argument as its value.
    const TStationOptions options = StationOptions::Parse(
        {"line.gsu", "--port", "/dev/ttyUSB*", "--port", "/tmp/gauge-*", "--no-verify", "--force",
         "--start", "--interval", "250", "--records", "line.db", "--records-server",
         "postgresql://line/records"});
    QCOMPARE(options.SetupFile, QStringLiteral("line.gsu"));
    QCOMPARE(options.Ports, (QStringList{"/dev/ttyUSB*", "/tmp/gauge-*"}));
    QVERIFY(options.Verify == TUploadSession::TVerify::Skip);
    QVERIFY(options.Force);
    QVERIFY(options.Start);
    QCOMPARE(options.IntervalMs, 250);
    QCOMPARE(options.Records.value_or(QString()), QStringLiteral("line.db"));
    QCOMPARE(options.RecordsServer.value_or(QString()),
             QStringLiteral("postgresql://line/records"));
    // Nothing given: nothing changes what the window remembers.
    const TStationOptions none = StationOptions::Parse({});
    // Verify, Records and RecordsServer are optionals left unset, Start stays false and no port is
    // listed.
    QVERIFY(!none.Verify && !none.Records && !none.RecordsServer && !none.Start &&
            none.Ports.isEmpty());
}

void TestStationParts::gaugesPerHour_data() {
    QTest::addColumn<int>("gauges");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("rate");
    // -1 means no rate yet: 59999 ms is just under a minute, while exactly 60000 ms in a later row
    // already yields 60.
    QTest::newRow("too short a run for a rate") << 5 << qint64(59999) << -1;
    QTest::newRow("nothing yet") << 0 << qint64(600000) << 0;
    QTest::newRow("one a minute") << 1 << qint64(60000) << 60;
    QTest::newRow("eight in two minutes") << 8 << qint64(120000) << 240;
    // 100 gauges in 10800000 ms is 33.3 an hour, which comes out as 33.
    QTest::newRow("rounded") << 100 << qint64(3 * 3600000) << 33;
}

void TestStationParts::gaugesPerHour() {
    QFETCH(int, gauges);
    QFETCH(qint64, elapsedMs);
    QFETCH(int, rate);
    QCOMPARE(GaugesPerHour(gauges, elapsedMs), rate);
}

void TestStationParts::outcomeIsToldWithoutColour_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("saysWhatToDo");
    using F = TUploadSession::TFailure;
    // Only NotVerified and Failed results carry advice on what to do; a verified or unchanged
    // gauge needs nothing.
    QTest::newRow("verified") << int(TResultKind::Ok) << true << int(F::None)
                              << int(TOutcome::Verified) << false;
    QTest::newRow("not verified") << int(TResultKind::Ok) << false << int(F::None)
                                  << int(TOutcome::NotVerified) << true;
    QTest::newRow("unchanged") << int(TResultKind::Unchanged) << true << int(F::None)
                               << int(TOutcome::Unchanged) << false;
    QTest::newRow("refused") << int(TResultKind::Failed) << false << int(F::Refused)
                             << int(TOutcome::Failed) << true;
    // Refused and LinkLost are different failures, but both map to the single Failed outcome.
    QTest::newRow("lost") << int(TResultKind::Failed) << false << int(F::LinkLost)
                          << int(TOutcome::Failed) << true;
}

// Each result has its own words and symbol, so a tile reads right for an
// operator who does not tell red from green.
void TestStationParts::outcomeIsToldWithoutColour() {
    QFETCH(int, kind);
    QFETCH(bool, verified);
    QFETCH(int, failure);
    QFETCH(int, outcome);
    QFETCH(bool, saysWhatToDo);
    TJobResult result;
    result.Kind = TResultKind(kind);
    result.Verified = verified;
    result.Failure = TUploadSession::TFailure(failure);
    // The outcome depends on Kind, Verified and Failure together: Ok with Verified false is
    // NotVerified, not Verified.
    QCOMPARE(int(OutcomeOf(result)), outcome);
    QCOMPARE(!StationTexts::WhatToDo(result).isEmpty(), saysWhatToDo);
    // The set sizes catch any two outcomes sharing a symbol or a title; this check is the same for
    // every row.
    QSet<QString> symbols, titles;
    for (TOutcome each :
         {TOutcome::Verified, TOutcome::NotVerified, TOutcome::Unchanged, TOutcome::Failed}) {
        symbols << StationTexts::OutcomeSymbol(each);
        titles << StationTexts::OutcomeTitle(each);
    }
    QCOMPARE(symbols.size(), 4);
    QCOMPARE(titles.size(), 4);
}

void TestStationParts::logIsNewestFirst() {
    TStationLog log;
    TJobResult first;
    first.Port = QStringLiteral("/dev/ttyUSB0");
    first.Kind = TResultKind::Ok;
    first.Verified = true;
    first.Model = QStringLiteral("730");
    first.Firmware = QStringLiteral("207");
    first.EndTime = QDateTime(QDate(2026, 5, 4), QTime(10, 0, 1));
    // The second entry copies the first and changes port, result, message and time, so the two
    // rows differ in the columns checked.
    TJobResult second = first;
    second.Port = QStringLiteral("/dev/ttyUSB1");
    second.Kind = TResultKind::Failed;
    second.Verified = false;
    second.Message = QStringLiteral("The connection to the gauge was lost");
    second.EndTime = first.EndTime.addSecs(30);
    // Entries are added oldest first; the later Add must come back at row 0.
    log.Add(LogEntryFor(first));
    log.Add(LogEntryFor(second));
    QCOMPARE(log.rowCount(), 2);
    const auto cell = [&log](int row, int column) {
        return log.index(row, column).data().toString();
    };
    QCOMPARE(cell(0, TStationLog::PortColumn), second.Port);
    QVERIFY(
        cell(0, TStationLog::ResultColumn).contains(StationTexts::OutcomeTitle(TOutcome::Failed)));
    QCOMPARE(cell(0, TStationLog::MessageColumn), second.Message);
    QCOMPARE(cell(1, TStationLog::PortColumn), first.Port);
    // The gauge column is built from model and firmware through GaugeText.
    QCOMPARE(cell(1, TStationLog::GaugeColumn), StationTexts::GaugeText("730", "207"));
    // The time column shows EndTime in local time as yyyy-MM-dd HH:mm:ss, to the second.
    QCOMPARE(cell(1, TStationLog::TimeColumn),
             first.EndTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The log model is exercised without widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestStationParts)
#include "tst_station_parts.moc"
