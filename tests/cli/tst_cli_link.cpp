#include "../emulator/TEmulatorProcess.h"
#include "CliRunner.h"
#include "SetupFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString NoAnswer = QStringLiteral(
    "The gauge failed to respond, please make sure the gauge is connected to the specified "
    "communications port and is switched on.");

QString WriteSetup(const QTemporaryDir& dir, bool enabled, int gaugeType) {
    TScreen730 screen;
    screen.SetSize(128, SetupFile::ScreenHeight(gaugeType));
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, (x * y + x) % 3 == 0);
    const QString file = dir.filePath(QStringLiteral("setup-%1-%2.gsu").arg(gaugeType).arg(enabled));
    SaveSetupFile(file, enabled, gaugeType, screen);
    return file;
}

QByteArray ExpectedPayload(const QString& setupFile) {
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    LoadSetupFile(setupFile, enabled, gaugeType, screen);
    QByteArray payload;
    payload.append(enabled ? char(0x60) : char(0xFF)).append(char(128)).append(char(screen.Height() / 8));
    payload.append(enabled ? screen.Packed() : QByteArray(screen.PackedSize(), '\0'));
    return payload;
}

} // namespace

class TestCliLink : public QObject {
    Q_OBJECT
private slots:
    void identifyPrintsTheGauge_data();
    void identifyPrintsTheGauge();
    void uploadLandsInFlash_data();
    void uploadLandsInFlash();
    void uploadFailures_data();
    void uploadFailures();
    void portThatCannotOpen();
    void portsListsDevices();

private:
    QTemporaryDir FDir;
};

void TestCliLink::identifyPrintsTheGauge_data() {
    QTest::addColumn<QString>("portForm");
    QTest::newRow("device path") << "%1";
    QTest::newRow("line of 'ports'") << "Emulated gauge (%1)";
}

void TestCliLink::identifyPrintsTheGauge() {
    QFETCH(QString, portForm);
    TEmulatorProcess gauge({"--model", "961", "--firmware", "110", "--info4", "200", "--baud", "14400"});
    const TCliResult result = RunCli({"identify", "--port", portForm.arg(gauge.PortPath)});
    QCOMPARE(result.ExitCode, 0);
    QVERIFY2(result.Out.contains("Model: 961 (it961)"), qPrintable(result.Out));
    QVERIFY(result.Out.contains("Firmware: 110"));
    QVERIFY(result.Out.contains("InfoValue4: 512"));
    QVERIFY(result.Out.contains("Baud rate: 14400"));
}

void TestCliLink::uploadLandsInFlash_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gaugeType");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("582 128x64") << "582" << 0 << true;
    QTest::newRow("807 128x128") << "807" << 1 << true;
    QTest::newRow("807 disabled") << "807" << 1 << false;
}

void TestCliLink::uploadLandsInFlash() {
    QFETCH(QString, model);
    QFETCH(int, gaugeType);
    QFETCH(bool, enabled);
    const QString flash = FDir.filePath(QStringLiteral("flash-%1-%2.bin").arg(model).arg(enabled));
    TEmulatorProcess gauge({"--model", model, "--info4", "400", "--flash", flash});
    const QString setup = WriteSetup(FDir, enabled, gaugeType);
    const TCliResult result = RunCli({"upload", setup, "--port", gauge.PortPath});
    QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
    const int firstPage = 0x400 - 2 * (gaugeType == 0 ? 4 : 8);
    const QByteArray payload = ExpectedPayload(setup);
    QFile file(flash);
    QVERIFY(file.open(QIODevice::ReadOnly));
    file.seek(qint64(firstPage) * 264);
    QCOMPARE(file.read(payload.size()), payload);
}

void TestCliLink::uploadFailures_data() {
    QTest::addColumn<QStringList>("gaugeOptions");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong model") << QStringList{"--model", "807"} << "Invalid Gauge Type";
    QTest::newRow("unknown model") << QStringList{"--model", "123"} << "Invalid Gauge Type";
    QTest::newRow("refused") << QStringList{"--bel-upload"} << "The gauge does not support downloading welcome screens";
    QTest::newRow("silent gauge") << QStringList{"--baud", "57600"} << NoAnswer;
    QTest::newRow("unplugged") << QStringList{"--hangup-after", "2"} << "The connection to the gauge was lost";
}

void TestCliLink::uploadFailures() {
    QFETCH(QStringList, gaugeOptions);
    QFETCH(QString, message);
    TEmulatorProcess gauge(gaugeOptions);
    const TCliResult result = RunCli({"upload", WriteSetup(FDir, true, 0), "--port", gauge.PortPath});
    QVERIFY(result.ExitCode != 0);
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
}

void TestCliLink::portThatCannotOpen() {
    const TCliResult result = RunCli({"identify", "--port", FDir.filePath("no-such-port")});
    QVERIFY(result.ExitCode != 0);
    QVERIFY2(result.Err.contains("Cannot open the port"), qPrintable(result.Err));
    const TCliResult noPort = RunCli({"identify"});
    QVERIFY(noPort.ExitCode != 0);
    QVERIFY(noPort.Err.contains("--port"));
}

void TestCliLink::portsListsDevices() {
    const TCliResult result = RunCli({"ports"});
    QCOMPARE(result.ExitCode, 0);
    // Each line is a device name, or a description with the name in brackets.
    const QRegularExpression entry(QStringLiteral("^(?:.+ \\((\\S+)\\)|(\\S+))$"));
    for (const QString& line : result.Out.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = entry.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        QVERIFY2(QFileInfo::exists(QStringLiteral("/dev/") + name), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestCliLink)
#include "tst_cli_link.moc"
