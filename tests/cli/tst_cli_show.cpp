/*
 * Runs pelmora-cli's show command on setup files built byte by byte in a temporary directory, and
 * checks the printed description, the ASCII picture, the PNG export, and the error text for broken
 * files and bad usage. It also checks the help output of several commands. A setup file here is a
 * 9-byte header followed by the picture, which is 128 columns wide and stored one byte per eight
 * vertically stacked pixels. A 64-row screen therefore needs 1024 picture bytes and a 128-row
 * screen needs 2048.
 */
#include "CliRunner.h"
#include "SetupFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestCliShow : public QObject {
    Q_OBJECT
  private slots:
    void printsHandMadeSetup_data();
    void printsHandMadeSetup();
    void writesPng();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void usageErrors_data();
    void usageErrors();
    void pngWriteFailureSaysWhy();
    void commandHelp_data();
    void commandHelp();
    void commandList();

  private:
    // Writes the bytes under FDir and returns the full path, so each test can hand the CLI a file
    // with exact content, broken or not.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = FDir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QTemporaryDir FDir;
};

// rows is the screen height the header announces; gauge and state are fragments that the first two
// output lines must contain.
void TestCliShow::printsHandMadeSetup_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<QString>("state");
    QTest::newRow("730 enabled") << QByteArray::fromHex("010000000100000000") << 64
                                 << "730, 582 or 961"
                                 << "enabled";
    QTest::newRow("807 disabled")
        << QByteArray::fromHex("010000000001000000") << 128 << "807"
        << "Welcome screen: disabled (the gauge does not show the picture below)";
}

void TestCliShow::printsHandMadeSetup() {
    QFETCH(QByteArray, header);
    QFETCH(int, rows);
    QFETCH(QString, gauge);
    QFETCH(QString, state);
    // Byte 0 = 0x81: pixel (0,0) and (0,7) on; last byte 0x80: bottom-right on.
    QByteArray picture(rows / 8 * 128, '\0');
    picture[0] = char(0x81);
    picture[picture.size() - 1] = char(0x80);
    const TCliResult r = RunCli({"show", Write("hand.gsu", header + picture)});
    QCOMPARE(r.ExitCode, 0);
    const QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.at(0).contains(gauge));
    QVERIFY(lines.at(1).contains(state));
    const QStringList picLines = lines.mid(2);
    QCOMPARE(picLines.size(), rows);
    QCOMPARE(picLines.at(0), QString("#") + QString(127, '.'));
    QCOMPARE(picLines.at(7), QString("#") + QString(127, '.'));
    QCOMPARE(picLines.at(1), QString(128, '.'));
    QCOMPARE(picLines.at(rows - 1), QString(127, '.') + QString("#"));
}

void TestCliShow::writesPng() {
    // 9 header bytes plus 1024 picture bytes, the size of a setup for a 128x64 screen.
    QByteArray bytes = QByteArray::fromHex("010000000100000000") + QByteArray(1024, '\0');
    bytes[9 + 5] = 0x01; // pixel (5, 0)
    const QString png = FDir.filePath("out.png");
    const TCliResult r = RunCli({"show", Write("png.gsu", bytes), "--png", png});
    QCOMPARE(r.ExitCode, 0);
    QImage image(png);
    QCOMPARE(image.size(), QSize(128, 64));
    // An on pixel is written black (gray 0) and its off neighbour white (255).
    QCOMPARE(qGray(image.pixel(5, 0)), 0);
    QCOMPARE(qGray(image.pixel(6, 0)), 255);
}

// %1 in each message is replaced by the file's path; the sizes follow from 9 + 128 × rows / 8,
// i.e. 9 + 1024 = 1033 for 64 rows and 9 + 2048 = 2057 for 128 rows.
void TestCliShow::refusesBrokenFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "Invalid file format: \"%1\" is empty";
    QTest::newRow("version 2")
        << QByteArray::fromHex("020000000100000000") + QByteArray(1024, '\0')
        << "Invalid file format: \"%1\" is of version 2 (this program reads version 1)";
    QTest::newRow("header cut short")
        << QByteArray::fromHex("0100000001")
        << "Invalid file format: \"%1\" is cut short (5 bytes, its header alone has 9)";
    QTest::newRow("short picture")
        << QByteArray::fromHex("010000000100000000") + QByteArray(1023, '\0')
        << "Invalid file format: \"%1\" is cut short (1032 of the 1033 bytes of a setup for a "
           "128x64 screen)";
    // The header announces a 128x128 screen but only a 128x64 picture follows, so the length is
    // judged against the screen the header names.
    QTest::newRow("807 header, 730 length")
        << QByteArray::fromHex("010000000101000000") + QByteArray(1024, '\0')
        << "Invalid file format: \"%1\" is cut short (1033 of the 2057 bytes of a "
           "setup for a 128x128 screen)";
}

void TestCliShow::refusesBrokenFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = Write("broken.gsu", bytes);
    const TCliResult r = RunCli({"show", path});
    QCOMPARE(r.ExitCode, 1);
    QCOMPARE(r.Err.trimmed(), "pelmora-cli: " + message.arg(path));
    // A refused file leaves stdout empty.
    QCOMPARE(r.Out, QString());
}

void TestCliShow::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("needle");
    QTest::newRow("missing file") << QStringList{"show", "/nonexistent/x.gsu"}
                                  << "/nonexistent/x.gsu";
    QTest::newRow("no file") << QStringList{"show"} << "setup file";
    QTest::newRow("unknown option") << QStringList{"show", "--bogus", "a"} << "bogus";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "frobnicate";
}

void TestCliShow::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, needle);
    const TCliResult r = RunCli(arguments);
    QVERIFY(r.ExitCode != 0);
    QVERIFY2(r.Err.contains(needle), qPrintable(r.Err));
    // Exactly one newline: each usage error must be a single line on stderr.
    QCOMPARE(r.Err.count('\n'), 1);
}

void TestCliShow::pngWriteFailureSaysWhy() {
    const QString setup =
        Write("ok.gsu", QByteArray::fromHex("010000000100000000") + QByteArray(1024, '\0'));
    // The folder does not exist, so saving fails and the message must carry the system's reason
    // text.
    const QString png = FDir.filePath("no-such-folder/out.png");
    const TCliResult r = RunCli({"show", setup, "--png", png});
    QCOMPARE(r.ExitCode, 1);
    QCOMPARE(
        r.Err,
        QStringLiteral("pelmora-cli: Cannot write \"%1\": No such file or directory\n").arg(png));
}

void TestCliShow::commandHelp_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::newRow("show") << "show"
                          << "Usage: pelmora-cli show [options] SETUP.gsu\n";
    QTest::newRow("convert") << "convert"
                             << "Usage: pelmora-cli convert [options] [PICTURE]\n";
    QTest::newRow("ports") << "ports"
                           << "Usage: pelmora-cli ports [options]\n";
}

// A command's help names the command as typed, not the program's path.
void TestCliShow::commandHelp() {
    QFETCH(QString, command);
    QFETCH(QString, usage);
    const TCliResult r = RunCli({command, "--help"});
    QCOMPARE(r.ExitCode, 0);
    QVERIFY2(r.Out.startsWith(usage), qPrintable(r.Out));
    // The build directory named by BUILD_BIN_DIR must appear nowhere in the help.
    QVERIFY(!r.Out.contains(QStringLiteral(BUILD_BIN_DIR)));
}

// Every command name is followed by at least two blanks, the longest too.
void TestCliShow::commandList() {
    const TCliResult r = RunCli({"--help"});
    QCOMPARE(r.ExitCode, 0);
    // Descriptions start in one column: "read-batches" is 12 characters plus 2 blanks and "show"
    // is 4 plus 10, both reaching 14.
    QVERIFY2(r.Out.contains(QStringLiteral("\n  read-batches  Read ")), qPrintable(r.Out));
    QVERIFY(r.Out.contains(QStringLiteral("\n  show          Print ")));
}

QTEST_GUILESS_MAIN(TestCliShow)
#include "tst_cli_show.moc"
