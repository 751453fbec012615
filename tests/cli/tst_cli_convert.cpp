/*
 * Tests pelmora-cli's convert and show commands end to end: each test runs the built program as a
 * child process and checks its exit code, stdout, stderr and the setup file it writes. Helpers in
 * the anonymous namespace build damaged or hand-made PNG, ICO, BMP and JPEG bytes, run the tool
 * with a changed environment and read process state and child memory use from the system. Every
 * test works in one QTemporaryDir owned by the test object, and initTestCase writes the black
 * pictures that later tests convert. Each *_data function supplies rows that the test of the same
 * name runs one by one.
 */
#include "CliRunner.h"
#include "SetupFile.h"
#include "StandardScreen.h"
#include "TestSamples.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <zlib.h>

namespace {

// Encodes the image in memory with Qt's writer for the format; an empty array results if that
// writer fails.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The chunk at offset (its length field) gets a correct checksum again.
void FixPngCrc(QByteArray& png, int offset) {
    // A PNG chunk is a 4-byte big-endian length, a 4-byte type, the data and a CRC-32 over type
    // and data. The CRC therefore covers length + 4 bytes from offset + 4 and sits at offset + 8 +
    // length.
    const quint32 length = qFromBigEndian<quint32>(png.constData() + offset);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + offset + 4), length + 4));
    qToBigEndian<quint32>(crc, png.data() + offset + 8 + length);
}

QByteArray WithGarbageIdat(QByteArray png) {
    // The chunk's length field sits 4 bytes before its "IDAT" type; only the first IDAT chunk is
    // damaged.
    const int idat = png.indexOf("IDAT") - 4;
    const quint32 length = qFromBigEndian<quint32>(png.constData() + idat);
    // The first two data bytes, the zlib stream header, are kept, so the stream still opens and
    // the damage lies in the compressed data. Every later byte becomes 0xA5 XOR its index,
    // truncated to a char.
    for (quint32 i = 2; i < length; ++i)
        png[int(idat + 8 + i)] = char(0xA5 ^ i);
    // Without a correct CRC the file could be refused at the chunk check instead of in the pixel
    // data that this row is about.
    FixPngCrc(png, idat);
    return png;
}

// A one-image icon file holding image as its PNG entry.
QByteArray IconOf(const QByteArray& image) {
    // A 6-byte header and one 16-byte directory entry come before the image, so the image starts
    // at 6 + 8 + 8 = 22, the offset written below.
    QByteArray icon("\0\0\1\0\1\0", 6);
    icon += QByteArray("\0\0\0\0\1\0\x20\0", 8);
    QByteArray numbers(8, '\0');
    // The entry's last two fields, little-endian, are the image's byte size and its offset from
    // the file's start.
    qToLittleEndian<quint32>(quint32(image.size()), numbers.data());
    qToLittleEndian<quint32>(22u, numbers.data() + 4);
    return icon + numbers + image;
}

QByteArray WithIhdrWidth(QByteArray png, quint32 width) {
    // After the 8-byte signature and the IHDR chunk's length and type fields, the width is the
    // big-endian word at byte 16. The chunk begins at 8, which is why its CRC is fixed from there.
    qToBigEndian<quint32>(width, png.data() + 16);
    FixPngCrc(png, 8);
    return png;
}

// An RLE8 BMP of four grey levels holding stream as its pixels.
QByteArray RleBmp(int width, int height, const QByteArray& stream) {
    constexpr int Colours = 4;
    // 14-byte file header, 40-byte info header and four 4-byte palette entries: the pixel stream
    // starts at byte 70.
    constexpr int Offset = 14 + 40 + 4 * Colours;
    QByteArray bmp(Offset, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(Offset + stream.size()), bmp.data() + 2);
    qToLittleEndian<quint32>(Offset, bmp.data() + 10);
    // The info header in order: its size, width, height, 1 plane and 8 bits per pixel packed into
    // one word, compression 1 (RLE8), stream size, two zero resolutions, 4 colours used, 0
    // important.
    const quint32 info[] = {
        40, quint32(width), quint32(height), 1 | 8u << 16, 1, quint32(stream.size()), 0, 0, Colours,
        0};
    for (int i = 0; i < 10; ++i)
        qToLittleEndian<quint32>(info[i], bmp.data() + 14 + 4 * i);
    // Palette entry i is grey at level i * 85, so 0, 85, 170 and 255; the fourth byte of each
    // entry stays 0.
    for (int i = 0; i < Colours; ++i)
        bmp[14 + 40 + 4 * i] = bmp[14 + 40 + 4 * i + 1] = bmp[14 + 40 + 4 * i + 2] = char(i * 85);
    return bmp + stream;
}

constexpr int HugeSide = 12000;
// 12000 * 12000 pixels at 4 bytes each = 576,000,000 bytes for the decoded picture, the memory
// bound's base.
constexpr qint64 HugeDecodedBytes = qint64(HugeSide) * HugeSide * 4;

// Stdout goes to the null device, so a huge printout is never buffered here; the result is the
// exit code, or -1 on a crash or a 120-second timeout.
int RunQuietCli(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Runs pelmora-cli with these variables set (an empty value unsets one).
TCliResult RunCliWith(const QStringList& arguments,
                      const QList<QPair<QString, QString>>& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty value removes the variable; to set one to blank, a test passes a space, as the
    // "memory empty" row does.
    for (const auto& variable : variables)
        variable.second.isEmpty() ? environment.remove(variable.first)
                                  : environment.insert(variable.first, variable.second);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"), arguments);
    TCliResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.Err = QStringLiteral("timed out");
        return result;
    }
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Whether a process runs (a zombie, ended but not yet reaped, does not).
bool Running(qint64 pid) {
    // No stat file means no process with that id, so it counts as not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter follows the command name's closing parenthesis and one space. Searching
    // from the last ')' keeps a name that holds ')' from shifting it.
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

// The largest resident size of any child this process has waited for.
qint64 PeakChildBytes() {
    rusage usage{};
    // On Linux ru_maxrss is in kilobytes, hence * 1024. It is a maximum over every waited-for
    // child, so earlier runs in the same test program count too.
    getrusage(RUSAGE_CHILDREN, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

class TestCliConvert : public QObject {
    Q_OBJECT
  private slots:
    // Every path comes from FDir, so nothing runs if the temporary folder could not be made.
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QImage black(100, 100, QImage::Format_RGB32);
        black.fill(Qt::black);
        QVERIFY(black.save(Path(QStringLiteral("black.png"))));
        // QImage::save picks the writer from the suffix, so the picture is saved with a .png
        // suffix and then renamed. black.gif therefore holds PNG bytes, and the "gif refused"
        // row's quoted "gif" can come only from the name.
        QVERIFY(black.save(Path(QStringLiteral("black.gif.png"))));
        QFile::rename(Path(QStringLiteral("black.gif.png")), Path(QStringLiteral("black.gif")));
    }

    void convertsAndWrites_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("gaugeType");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("onPixels");
        // The 100x100 square with its aspect kept fills 64x64 of a 128x64 screen (4096 pixels on);
        // stretched it covers all 128x64; on the 807's 128x128 screen it fills all 128x128. Type 0
        // is shared by 730 and 582, 1 is the 807.
        QTest::newRow("730 kept") << QStringList() << 0 << true << 64 * 64;
        QTest::newRow("582 stretched")
            << QStringList{"--gauge", "582", "--stretch"} << 0 << true << 128 * 64;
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
        // The printout marks each pixel that is on with '#', so their count must equal the row's
        // expected on pixels.
        QCOMPARE(int(result.Out.count(QLatin1Char('#'))), onPixels);
        QVERIFY(
            result.Out.contains(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
        // What convert prints is what show prints of the written file.
        QCOMPARE(RunCli({"show", out}).Out, result.Out);
    }

    void quietPrintsNothing() {
        // Success with --quiet must leave both streams empty while still writing the file.
        const TCliResult result = RunCli({"convert", Path(QStringLiteral("black.png")), "-o",
                                          Path(QStringLiteral("q.gsu")), "--quiet"});
        QCOMPARE(result.ExitCode, 0);
        QCOMPARE(result.Out, QString());
        QCOMPARE(result.Err, QString());
        QVERIFY(QFile::exists(Path(QStringLiteral("q.gsu"))));
    }

    void metafileWithDamagedEmbeddedPngIsQuiet() {
        // This sample carries a PNG bitmap with a broken chunk; the decoder
        // must not get to print about it.
        const QString sample = MetafileSample(QStringLiteral("uemf_ref.emf"));
        SKIP_WITHOUT_SAMPLE(sample);
        const TCliResult result =
            RunCli({"convert", sample, "-o", Path(QStringLiteral("m.gsu")), "--quiet"});
        QCOMPARE(result.ExitCode, 0);
        QCOMPARE(result.Err, QString());
    }

    // Whatever the decoders have to say about a damaged file, the tool
    // prints one line for it.
    void damagedFilesPrintOneLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("needle");
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
        // The picture is a gradient, so the PNG and JPEG data are not trivially small and cutting
        // or garbling them hits pixel data.
        const QByteArray png = Encoded(picture, "png");
        QTest::newRow("png pixel data garbage")
            << "data.png" << WithGarbageIdat(png) << "Damaged png";
        // Only the IHDR width changes, to 2,000,000, with its CRC fixed, so the file is consistent
        // but larger than the decoder accepts.
        QTest::newRow("png too wide for libpng")
            << "wide.png" << WithIhdrWidth(png, 2000000) << "Damaged png";
        QTest::newRow("icon with a damaged png image")
            << "icon.ico" << IconOf(WithGarbageIdat(png)) << "Damaged ico";
        const QByteArray jpeg = Encoded(picture, "jpeg");
        QTest::newRow("jpeg scan cut")
            << "scan.jpg" << jpeg.left(jpeg.size() / 2) + QByteArray("\xFF\xD9", 2) << "cut short";
        QTest::newRow("jpeg cut") << "cut.jpg" << jpeg.left(200) << "cut short";
        QTest::newRow("emf garbage") << "garbage.emf" << QByteArray(200, 'x') << "EMF header";
        // So wide that nothing is drawn with the aspect kept: the damage is
        // found all the same.
        QImage strip(3000, 2, QImage::Format_RGB32);
        strip.fill(Qt::black);
        const QByteArray stripPng = Encoded(strip, "png");
        QTest::newRow("png 3000x2 cut at two thirds")
            << "strip.png" << stripPng.left(stripPng.size() * 2 / 3) << "Damaged png";
        QTest::newRow("rle8 3000x2, a run past its last row")
            << "strip.bmp" << RleBmp(3000, 2, QByteArray("\0\0\0\0\x02\x01\0\x01", 8))
            << "past its last row";
        QImage tall(129, 65, QImage::Format_RGB32);
        tall.fill(Qt::black);
        QByteArray tallJpeg = Encoded(tall, "jpeg");
        // In a baseline frame (FF C0) the height is the big-endian pair at +5 and +6 after the
        // marker. The check makes sure the encoder wrote this frame with height 65 before the high
        // byte is overwritten.
        const int frame = int(tallJpeg.indexOf(QByteArray("\xFF\xC0", 2)));
        QVERIFY(frame > 0 && tallJpeg[frame + 5] == '\0' && tallJpeg[frame + 6] == char(65));
        tallJpeg[frame + 5] = char(0xFF); // 65 rows become 65,345
        QTest::newRow("jpeg 129x65, its height damaged") << "tall.jpg" << tallJpeg << "Damaged jpg";
    }
    void damagedFilesPrintOneLine() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, needle);
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const TCliResult result =
            RunCli({"convert", file.fileName(), "-o", Path(QStringLiteral("e.gsu"))});
        // Exit code 1 is the tool's code for a file it cannot use; stderr must be exactly one line
        // and name the damage.
        QCOMPARE(result.ExitCode, 1);
        QVERIFY2(result.Err.count(QLatin1Char('\n')) == 1 && result.Err.contains(needle),
                 qPrintable(result.Err));
    }

    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("exitCode"); // 1: a file that cannot be used; 2: a usage error
        QTest::newRow("gif refused")
            << QStringList{"convert", Path("black.gif"), "-o", Path("e.gsu")} << "\"gif\"" << 1;
        QTest::newRow("missing") << QStringList{"convert", Path("none.png"), "-o", Path("e.gsu")}
                                 << Path("none.png") << 1;
        QTest::newRow("no output") << QStringList{"convert", Path("black.png")} << "-o" << 2;
        QTest::newRow("bad gauge")
            << QStringList{"convert", Path("black.png"), "-o", Path("e.gsu"), "--gauge", "999"}
            << "999" << 2;
        QTest::newRow("gauge twice")
            << QStringList{"convert", Path("black.png"), "-o", Path("e.gsu"), "--gauge",
                           "807",     "--gauge",         "730"}
            << "--gauge is given 2 times (807, 730); give it once" << 2;
        QTest::newRow("output twice, short and long")
            << QStringList{"convert",     Path("black.png"), "-o",
                           Path("e.gsu"), "--output",        Path("f.gsu")}
            << "is given 2 times" << 2;
        QTest::newRow("no picture")
            << QStringList{"convert", "-o", Path("e.gsu")} << "expected exactly one picture" << 2;
        QTest::newRow("two pictures")
            << QStringList{"convert", Path("black.png"), Path("black.png"), "-o", Path("e.gsu")}
            << "expected exactly one picture" << 2;
    }

    // Without a picture, --disabled writes the standard picture, as the
    // wizard's disabled route does.
    // A limit's variable that is not a whole number in range is a usage
    // error, as the option would be; the option, when given, wins.
    void limitVariablesChecked_data() {
        // Each row sets one variable to the value; the tool's message quotes it.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        const QString time = QStringLiteral("PELMORA_DECODE_TIME_LIMIT");
        const QString memory = QStringLiteral("PELMORA_DECODE_MEMORY_LIMIT");
        QTest::newRow("time not a number")
            << time << "5s" << QStringList() << 2
            << "PELMORA_DECODE_TIME_LIMIT is \"5s\", not a whole number from 1 to 3600";
        // Range is 1 to 3600, so 0 is refused like "5s", with the same message.
        QTest::newRow("time 0") << time << "0" << QStringList() << 2
                                << "PELMORA_DECODE_TIME_LIMIT is \"0\"";
        QTest::newRow("memory below the least")
            << memory << "99" << QStringList() << 2 << "PELMORA_DECODE_MEMORY_LIMIT is \"99\"";
        QTest::newRow("memory empty")
            << memory << " " << QStringList() << 2 << "PELMORA_DECODE_MEMORY_LIMIT is \" \"";
        // The variable is invalid, yet the option is given, so the run succeeds.
        QTest::newRow("time given by the option")
            << time << "soon" << QStringList{"--decode-time-limit", "5"} << 0 << "";
        QTest::newRow("time in range") << time << "7" << QStringList() << 0 << "";
    }
    void limitVariablesChecked() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const TCliResult result =
            RunCliWith(QStringList{"convert", Path(QStringLiteral("black.png")), "-o",
                                   Path(QStringLiteral("v.gsu")), "-q"} +
                           options,
                       {{variable, value}});
        QCOMPARE(result.ExitCode, exitCode);
        // For a success, "said" is empty: contains() holds for it and stderr must have no line at
        // all; -q keeps stdout empty too.
        QVERIFY2(result.Err.contains(said) &&
                     result.Err.count(QLatin1Char('\n')) == (said.isEmpty() ? 0 : 1),
                 qPrintable(result.Err));
    }

    // What the worker writes to stderr is not shown: the user gets one line.
    void workerStderrNotShown() {
        // FAKE_PICTURE_WORKER chooses the fake worker's mode. The conversion must fail with one
        // line saying "malformed", and the worker's own "complaint" text must never appear.
        const TCliResult result = RunCliWith(
            {"convert", Path(QStringLiteral("black.png")), "-o", Path(QStringLiteral("w.gsu"))},
            {{"PELMORA_PICTURE_WORKER", FAKE_WORKER}, {"FAKE_PICTURE_WORKER", "chatty"}});
        QCOMPARE(result.ExitCode, 1);
        QVERIFY2(result.Err.count(QLatin1Char('\n')) == 1 &&
                     result.Err.contains(QStringLiteral("malformed")) &&
                     !result.Err.contains(QStringLiteral("complaint")),
                 qPrintable(result.Err));
    }

    // SIGTERM or a hang-up ends a conversion with SIGTERM's status (143 in
    // a shell), and its worker with it at once.
    void stopSignalEndsWorker_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void stopSignalEndsWorker() {
        QFETCH(int, signal);
        // The fake worker writes its process id here; the file is removed first so a value from
        // the other row cannot be read.
        const QString pidFile = Path(QStringLiteral("worker.pid"));
        QFile::remove(pidFile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELMORA_PICTURE_WORKER"), QStringLiteral(FAKE_WORKER));
        environment.insert(QStringLiteral("FAKE_PICTURE_WORKER"), QStringLiteral("hang"));
        environment.insert(QStringLiteral("FAKE_PICTURE_WORKER_PID"), pidFile);
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.start(
            QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"),
            {"convert", Path(QStringLiteral("black.png")), "-o", Path(QStringLiteral("s.gsu"))});
        QVERIFY(cli.waitForStarted());
        QFile pid(pidFile);
        // The id is awaited for up to 20 seconds, because the worker starts only after pelmora-cli
        // has launched it.
        QTRY_VERIFY_WITH_TIMEOUT(pid.size() > 0, 20000);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const qint64 worker = pid.readAll().trimmed().toLongLong();
        QVERIFY(Running(worker));
        ::kill(pid_t(cli.processId()), signal);
        QVERIFY(cli.waitForFinished(10000));
        QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
        // For SIGHUP too the expected signal is SIGTERM, so the tool must end itself with SIGTERM
        // in either case.
        QCOMPARE(cli.exitCode(), int(SIGTERM));
        // Running() treats a zombie as ended, so this passes once the worker has exited, even if
        // no parent has reaped it yet.
        QTRY_VERIFY_WITH_TIMEOUT(!Running(worker), 2000);
    }

    void disabledWithoutPicture_data() {
        QTest::addColumn<QString>("gauge");
        QTest::addColumn<int>("gaugeType");
        QTest::newRow("730") << "730" << 0;
        QTest::newRow("807") << "807" << 1;
    }
    void disabledWithoutPicture() {
        QFETCH(QString, gauge);
        QFETCH(int, gaugeType);
        const QString out = Path(QStringLiteral("standard-%1.gsu").arg(gauge));
        const TCliResult result = RunCli({"convert", "--disabled", "--gauge", gauge, "-o", out});
        QCOMPARE(result.ExitCode, 0);
        QCOMPARE(result.Err, QString());
        QVERIFY(result.Out.contains(QStringLiteral("Welcome screen: disabled")));
        // Set to the opposite of the expected values, so the checks prove LoadSetupFile wrote
        // them.
        bool enabled = true;
        int type = -1;
        TScreen730 written;
        LoadSetupFile(out, enabled, type, written);
        QCOMPARE(enabled, false);
        QCOMPARE(type, gaugeType);
        TScreen730 standard;
        // The reference screen is 128 wide and as high as the gauge type's screen, so one
        // TScreen730 serves both gauges.
        standard.SetSize(128, SetupFile::ScreenHeight(gaugeType));
        SetStandardScreen(standard, standard.Width(), standard.Height());
        QCOMPARE(written.Packed(), standard.Packed());
        // Guards the comparison above: an all-zero standard picture would match an empty written
        // screen.
        QVERIFY(standard.Packed().count('\0') <
                standard.PackedSize()); // the standard picture has pixels
    }

    // A picture that turns no pixel on is written all the same, with a
    // warning on stderr; the exit code stays 0.
    void blankScreenWarning_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("warned");
        QTest::newRow("white") << QColor(Qt::white) << QStringList() << true;
        // A fully transparent picture counts as blank just as white does.
        QTest::newRow("transparent") << QColor(0, 0, 0, 0) << QStringList() << true;
        // --quiet does not hide the warning; it still must appear on stderr.
        QTest::newRow("white, quiet") << QColor(Qt::white) << QStringList{"--quiet"} << true;
        QTest::newRow("black") << QColor(Qt::black) << QStringList() << false;
    }
    void blankScreenWarning() {
        QFETCH(QColor, colour);
        QFETCH(QStringList, options);
        QFETCH(bool, warned);
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString in = Path(QStringLiteral("blank.png"));
        const QString out = Path(QStringLiteral("blank.gsu"));
        QVERIFY(picture.save(in));
        // The output is removed first so the exists check proves this run wrote it.
        QFile::remove(out);
        const TCliResult result = RunCli(QStringList{"convert", in, "-o", out} + options);
        QCOMPARE(result.ExitCode, 0);
        QVERIFY(QFile::exists(out));
        if (warned) {
            QVERIFY2(result.Err.startsWith(
                         QStringLiteral("pelmora-cli: warning: the converted screen is blank: ")),
                     qPrintable(result.Err));
            QVERIFY(result.Err.contains(in));
            // The warning names the input file and takes exactly one line.
            QCOMPARE(result.Err.count(QLatin1Char('\n')), 1);
        } else {
            QCOMPARE(result.Err, QString());
        }
    }

    void svgConverts() {
        const QString in = Path(QStringLiteral("logo.svg"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 128x64 canvas with a 64x64 rectangle in its left half and no fill given.
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"64\">"
                   "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\"/></svg>");
        file.close();
        const QString out = Path(QStringLiteral("svg.gsu"));
        QCOMPARE(RunCli({"convert", in, "-o", out, "--quiet"}).ExitCode, 0);
        bool enabled = false;
        int type = -1;
        TScreen730 written;
        LoadSetupFile(out, enabled, type, written);
        // Corners of both halves: the left square's pixels are on and the right half's are off, so
        // the SVG was drawn at its own size without a shift.
        QVERIFY(written.GetPixel(0, 0) && written.GetPixel(63, 63));
        QVERIFY(!written.GetPixel(64, 0) && !written.GetPixel(127, 63));
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, needle);
        QFETCH(int, exitCode);
        const TCliResult result = RunCli(arguments);
        QCOMPARE(result.ExitCode, exitCode);
        // Every row, usage error or unusable file, must print exactly one line.
        QCOMPARE(result.Err.count(QLatin1Char('\n')), 1);
        QVERIFY2(result.Err.contains(needle), qPrintable(result.Err));
        // All rows name e.gsu as output, and FDir is shared by all tests, so a failed run
        // elsewhere that left e.gsu also fails this check.
        QVERIFY(!QFile::exists(Path(QStringLiteral("e.gsu"))));
    }

    // A 12000x12000 colour picture (576 MB decoded), left half black: it
    // converts, and the converter never holds much more than the decoded
    // picture (a BMP file is not kept in memory beside it). Each row checks
    // the peak of every child so far against the same bound.
    void hugePictureBoundedMemory_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("png") << "png";
        QTest::newRow("bmp") << "bmp";
    }
    void hugePictureBoundedMemory() {
        QFETCH(QString, format);
        const QString picture = Path(QStringLiteral("huge.") + format);
        WriteHugePicture(picture, format.toLatin1());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Under AddressSanitizer freed memory is kept back unless told otherwise.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("quarantine_size_mb=16"));
        const QString setup = Path(QStringLiteral("huge.gsu"));
        const int exitCode = RunQuietCli({"convert", picture, "-o", setup, "--quiet"}, environment);
        // The huge input is removed before the checks, so its disk space is freed even when one
        // fails.
        QFile::remove(picture);
        QCOMPARE(exitCode, 0);
        // Square picture on 128x64: drawn over columns 32 to 95, black in 32 to 63.
        const QString shown = RunCli({"show", setup}).Out;
        // The square picture becomes 64x64 in columns 32 to 95, and its left half, columns 32 to
        // 63, is on in all 64 rows: 32 * 64 = 2048 pixels.
        QCOMPARE(int(shown.count(QLatin1Char('#'))), 32 * 64);
        QVERIFY(shown.contains(QStringLiteral("\n") + QString(32, '.') + QString(32, '#') +
                               QString(64, '.')));
        const qint64 peak = PeakChildBytes();
        qInfo("peak resident size %lld MB for a %lld MB picture", peak >> 20,
              HugeDecodedBytes >> 20);
        // The bound is the decoded picture plus 250 MiB, 576,000,000 + 262,144,000 bytes, about
        // 838 MB.
        QVERIFY2(peak < HugeDecodedBytes + (qint64(250) << 20),
                 qPrintable(QString::number(peak >> 20)));
    }

  private:
    static void WriteHugePicture(const QString& path, const QByteArray& format) {
        // 12000x12000 at 32 bits needs 576 MB, so isNull() is checked in case the allocation
        // failed.
        QImage image(HugeSide, HugeSide, QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        for (int y = 0; y < HugeSide; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Each row's left half is black and its right half white, which the show output above
            // depends on.
            std::fill(line, line + HugeSide / 2, qRgb(0, 0, 0));
            std::fill(line + HugeSide / 2, line + HugeSide, qRgb(255, 255, 255));
        }
        QImageWriter writer(path, format);
        // Compression level 1 asks the writer for light compression.
        writer.setCompression(1);
        QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }
    // Removed with its contents when the test object is destroyed at the end of the run.
    QTemporaryDir FDir;
};

QTEST_MAIN(TestCliConvert)
#include "tst_cli_convert.moc"
