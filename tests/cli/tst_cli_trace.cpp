/*
 * Runs pelmora-cli's identify command against an emulated model 961 gauge and checks when the link
 * trace appears on stderr. It should appear with --trace before or after the command name, or with
 * a QT_LOGGING_RULES entry that enables the pelmora.link categories, and never by default. When
 * traced, byte lines are matched against the expected format, and their hex is gathered per
 * direction. The test then checks that some bytes went out and that the identification came in.
 */
#include "../emulator/TEmulatorProcess.h"
#include "CliRunner.h"

#include <QRegularExpression>
#include <QtTest>

// The link trace of pelmora-cli: off unless asked for, then every chunk of
// bytes in both directions on stderr, in hex, with the time and the rate.
class TestCliTrace : public QObject {
    Q_OBJECT
  private slots:
    void identifyTrace_data();
    void identifyTrace();
};

void TestCliTrace::identifyTrace_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QByteArray>("loggingRules");
    QTest::addColumn<bool>("traced");
    QTest::newRow("off by default") << QStringList() << QStringList() << QByteArray() << false;
    QTest::newRow("--trace before the command")
        << QStringList{"--trace"} << QStringList() << QByteArray() << true;
    QTest::newRow("--trace after the command")
        << QStringList() << QStringList{"--trace"} << QByteArray() << true;
    QTest::newRow("QT_LOGGING_RULES")
        << QStringList() << QStringList() << QByteArray("pelmora.link*=true") << true;
}

void TestCliTrace::identifyTrace() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QByteArray, loggingRules);
    QFETCH(bool, traced);
    // QT_LOGGING_RULES is set or cleared for each row, and the scope guard puts back the earlier
    // value even when a QVERIFY returns early; isNull tells an unset variable apart from one set
    // to an empty string.
    const QByteArray savedRules = qgetenv("QT_LOGGING_RULES");
    if (loggingRules.isEmpty())
        qunsetenv("QT_LOGGING_RULES");
    else
        qputenv("QT_LOGGING_RULES", loggingRules);
    const auto restore = qScopeGuard([&] {
        if (savedRules.isNull())
            qunsetenv("QT_LOGGING_RULES");
        else
            qputenv("QT_LOGGING_RULES", savedRules);
    });

    TEmulatorProcess gauge({"--model", "961", "--firmware", "110", "--baud", "14400"});
    QVERIFY(!gauge.PortPath.isEmpty());
    const TCliResult result =
        RunCli(before + QStringList{"identify", "--port", gauge.PortPath} + after);
    QCOMPARE(result.ExitCode, 0);
    QVERIFY2(result.Out.contains("Model: 961"), qPrintable(result.Out));
    if (!traced) {
        QVERIFY2(!result.Err.contains("pelmora.link"), qPrintable(result.Err));
        return;
    }
    QVERIFY2(
        result.Err.contains(QStringLiteral("pelmora.link: port %1 opened at").arg(gauge.PortPath)),
        qPrintable(result.Err));
    // <time> out|in <rate> baud <n> byte(s): <hex>
    const QRegularExpression line(
        QStringLiteral(
            R"(^pelmora\.link\.bytes: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (out|in) (\d+) baud \d+ bytes?: ([0-9a-f]{2}( [0-9a-f]{2})*)$)"),
        QRegularExpression::MultilineOption);
    QString in, out;
    // Each match is one chunk; its hex is appended to out or in with a trailing blank, so the
    // chunks join into one spaced stream that can be searched across chunk boundaries.
    for (auto it = line.globalMatch(result.Err); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The rate on each traced chunk must be a positive baud value.
        QVERIFY(match.captured(2).toInt() > 0);
        (match.captured(1) == QLatin1String("out") ? out : in) +=
            match.captured(3) + QLatin1Char(' ');
    }
    QVERIFY2(!out.isEmpty(), qPrintable(result.Err));
    // The gauge's identification names its model in ASCII: "961".
    QVERIFY2(in.contains(QStringLiteral("39 36 31")), qPrintable(in));
}

QTEST_GUILESS_MAIN(TestCliTrace)
#include "tst_cli_trace.moc"
