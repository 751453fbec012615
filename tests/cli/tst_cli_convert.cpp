#include "CliRunner.h"
#include "SetupFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCliConvert : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QImage black(100, 100, QImage::Format_RGB32);
        black.fill(Qt::black);
        QVERIFY(black.save(Path(QStringLiteral("black.png"))));
        QVERIFY(black.save(Path(QStringLiteral("black.gif.png"))));
        QFile::rename(Path(QStringLiteral("black.gif.png")), Path(QStringLiteral("black.gif")));
    }

    void convertsAndWrites_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("gaugeType");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("onPixels");
        QTest::newRow("730 kept") << QStringList() << 0 << true << 64 * 64;
        QTest::newRow("582 stretched") << QStringList{"--gauge", "582", "--stretch"} << 0 << true << 128 * 64;
        QTest::newRow("807 kept") << QStringList{"--gauge", "807"} << 1 << true << 128 * 128;
        QTest::newRow("disabled") << QStringList{"--disabled"} << 0 << false << 64 * 64;
    }
    void convertsAndWrites() {
        QFETCH(QStringList, options);
        QFETCH(int, gaugeType);
        QFETCH(bool, enabled);
        QFETCH(int, onPixels);
        const QString out = Path(QStringLiteral("out.gsu"));
        const TCliResult result =
            RunCli(QStringList{"convert", Path(QStringLiteral("black.png")), "-o", out} + options);
        QCOMPARE(result.ExitCode, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const TSetupFileContents contents = SetupFile::Parse(file.readAll());
        QCOMPARE(contents.GaugeType, gaugeType);
        QCOMPARE(contents.WelcomeEnabled, enabled);
        QCOMPARE(int(result.Out.count(QLatin1Char('#'))), onPixels);
        QVERIFY(result.Out.contains(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
        // What convert prints is what show prints of the written file.
        QCOMPARE(RunCli({"show", out}).Out, result.Out);
    }

    void quietPrintsNothing() {
        const TCliResult result = RunCli({"convert", Path(QStringLiteral("black.png")), "-o",
                                          Path(QStringLiteral("q.gsu")), "--quiet"});
        QCOMPARE(result.ExitCode, 0);
        QCOMPARE(result.Out, QString());
        QVERIFY(QFile::exists(Path(QStringLiteral("q.gsu"))));
    }

    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("needle");
        QTest::newRow("gif refused") << QStringList{"convert", Path("black.gif"), "-o", Path("e.gsu")} << "\"gif\"";
        QTest::newRow("missing") << QStringList{"convert", Path("none.png"), "-o", Path("e.gsu")} << Path("none.png");
        QTest::newRow("no output") << QStringList{"convert", Path("black.png")} << "-o";
        QTest::newRow("bad gauge") << QStringList{"convert", Path("black.png"), "-o", Path("e.gsu"), "--gauge", "999"}
                                   << "999";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, needle);
        const TCliResult result = RunCli(arguments);
        QCOMPARE(result.ExitCode, 1);
        QCOMPARE(result.Err.count(QLatin1Char('\n')), 1);
        QVERIFY2(result.Err.contains(needle), qPrintable(result.Err));
        QVERIFY(!QFile::exists(Path(QStringLiteral("e.gsu"))));
    }

private:
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

QTEST_MAIN(TestCliConvert)
#include "tst_cli_convert.moc"
