#include <QProcess>
#include <QtTest>

// --version and --help of every program, with no display to be had: the GUI
// programs must answer before they would need one.
class TestProgramInfo : public QObject {
    Q_OBJECT
private slots:
    void answers_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cli version") << "pelmora-cli" << "--version" << "pelmora-cli 1.03\n";
        QTest::newRow("cli help") << "pelmora-cli" << "--help" << "Usage: pelmora-cli [--trace] COMMAND [OPTIONS]\n";
        QTest::newRow("emulator version") << "gauge-emulator" << "--version" << "gauge-emulator 1.03\n";
        QTest::newRow("emulator help") << "gauge-emulator" << "--help" << "Usage: ";
        QTest::newRow("Pelmora version") << "Pelmora" << "--version" << "Pelmora 1.03\n";
        QTest::newRow("Pelmora help") << "Pelmora" << "--help" << "Usage: Pelmora [--demo [EMULATOR OPTIONS]]\n";
        QTest::newRow("Pelmora -h") << "Pelmora" << "-h" << "Usage: Pelmora [--demo [EMULATOR OPTIONS]]\n";
        QTest::newRow("Tessolin version") << "Tessolin" << "--version" << "Tessolin 1.02\n";
        QTest::newRow("Tessolin help") << "Tessolin" << "--help" << "Usage: Tessolin [WIDTH HEIGHT]\n";
    }
    void answers() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform that cannot start here: a QApplication would abort.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(BUILD_BIN_DIR "/") + program, {option});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        QVERIFY2(out.startsWith(expected), qPrintable(out));
        if (option != QLatin1String("--version"))
            QVERIFY2(out.contains(QStringLiteral("--version")), qPrintable(out)); // the help offers it
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());
    }
};

QTEST_GUILESS_MAIN(TestProgramInfo)
#include "tst_program_info.moc"
