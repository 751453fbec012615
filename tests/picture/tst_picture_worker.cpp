#include "HostileMetafiles.h"
#include "PictureTestKit.h"
#include "PictureWorker.h"
#include "TAppError.h"
#include "TCancelScope.h"
#include "TOperationCancelled.h"
#include "TPicture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

using PictureWorker::TFit;

QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) & 0xFF));
    return image;
}

void PngChunk(QByteArray& png, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    char crc[4];
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
        crc);
    png.append(crc, 4);
}

// An RLE8 BMP at the pixel limit whose runs in its second row pass the
// end of that row: a few hundred bytes, damaged whichever rows are read.
QByteArray RleBmpRunPastRow() {
    constexpr int Side = 16384;
    constexpr int Colours = 256;
    constexpr int Offset = 14 + 40 + 4 * Colours;
    QByteArray stream("\0\0", 2); // an empty first row
    for (int run = 0; run <= Side / 255; ++run)
        stream.append(char(255)).append(char(run));
    stream.append('\0').append('\1');
    QByteArray bmp(Offset, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(Offset + stream.size()), bmp.data() + 2);
    qToLittleEndian<quint32>(Offset, bmp.data() + 10);
    const quint32 info[] = {40, Side,    Side, 1 | 8u << 16, 1, quint32(stream.size()), 0,
                            0,  Colours, 0};
    for (int i = 0; i < 10; ++i)
        qToLittleEndian<quint32>(info[i], bmp.data() + 14 + 4 * i);
    return bmp + stream;
}

// A valid RGBA PNG of transparent pixels, a few hundred kilobytes however
// large: its rows are deflated one at a time.
// Interlaced, so that the decoder must hold the whole image: a plain PNG is
// read a row at a time in little memory whatever its size.
QByteArray LargePng(int width, int height) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;  // bits a channel
    header[9] = 6;  // RGBA
    header[12] = 1; // Adam7 interlace
    PngChunk(png, "IHDR", header);
    // The seven interlace passes, each a run of rows of its own width.
    struct TPass {
        int X, Y, StepX, StepY;
    };
    constexpr TPass Passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<int> rowBytes;
    for (const TPass& pass : Passes) {
        const int passWidth = width > pass.X ? (width - pass.X + pass.StepX - 1) / pass.StepX : 0;
        const int passHeight =
            height > pass.Y ? (height - pass.Y + pass.StepY - 1) / pass.StepY : 0;
        if (passWidth > 0)
            rowBytes.insert(rowBytes.end(), size_t(passHeight), 1 + 4 * passWidth);
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray row(1 + 4 * width, '\0');
    QByteArray out(1 << 16, '\0');
    QByteArray data;
    for (size_t y = 0; y < rowBytes.size(); ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = uInt(rowBytes[y]);
        const int flush = y + 1 == rowBytes.size() ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            status = deflate(&stream, flush);
            data.append(out.constData(), out.size() - int(stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    PngChunk(png, "IDAT", data);
    PngChunk(png, "IEND", QByteArray());
    return png;
}

// Sets an environment variable for the scope.
struct TEnvironment {
    QByteArray Name;
    QByteArray Before;
    bool WasSet;
    TEnvironment(const char* name, const QByteArray& value)
        : Name(name), Before(qgetenv(name)), WasSet(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~TEnvironment() {
        if (WasSet)
            qputenv(Name.constData(), Before);
        else
            qunsetenv(Name.constData());
    }
};

// Sets the worker's limits for the scope.
struct TLimitsScope {
    PictureWorker::TLimits Before = PictureWorker::Limits();
    TLimitsScope(int seconds, int megabytes) {
        PictureWorker::TLimits limits;
        limits.TimeSeconds = seconds;
        limits.MemoryMegabytes = megabytes;
        limits.Hint = PictureWorker::THint::CliOptions;
        PictureWorker::SetLimits(limits);
    }
    ~TLimitsScope() { PictureWorker::SetLimits(Before); }
};

// The worker's debug lines, caught for as long as the object lives.
struct TWorkerDebugLines {
    static inline QStringList Lines;
    QtMessageHandler Previous;
    TWorkerDebugLines() : Previous(qInstallMessageHandler(Catch)) { Lines.clear(); }
    ~TWorkerDebugLines() { qInstallMessageHandler(Previous); }
    static void Catch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtDebugMsg && context.category &&
            qstrcmp(context.category, "pelmora.picture.worker") == 0)
            Lines << message;
    }
};

const char Svg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='60'>"
    "<rect width='90' height='60' fill='#ccc'/><circle cx='45' cy='30' r='25' fill='black'/>"
    "<path d='M5 55 L85 5' stroke='#444' stroke-width='4'/></svg>";

} // namespace

class TestPictureWorker : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QVERIFY2(!PictureWorker::FindProgram().isEmpty(),
                 "set PELMORA_PICTURE_WORKER to the built picture-worker");
    }

    // What comes back over the pipe is what this process would draw itself.
    void drawsAsInProcess_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QSize>("canvas");
        const QByteArray png = Encoded(Gradient(200, 90), "png");
        QTest::newRow("png aspect") << "a.png" << png << int(TFit::KeepAspect) << QSize(128, 64);
        QTest::newRow("png stretch") << "a.png" << png << int(TFit::Stretch) << QSize(128, 128);
        QTest::newRow("png preview") << "a.png" << png << int(TFit::Preview) << QSize(150, 150);
        QTest::newRow("jpeg aspect") << "b.jpg" << Encoded(Gradient(64, 200), "jpeg")
                                     << int(TFit::KeepAspect) << QSize(128, 64);
        QTest::newRow("bmp stretch")
            << "c.bmp" << Encoded(Gradient(7, 5), "bmp") << int(TFit::Stretch) << QSize(128, 64);
        QTest::newRow("svg aspect")
            << "d.svg" << QByteArray(Svg) << int(TFit::KeepAspect) << QSize(128, 64);
        QTest::newRow("emf text") << "e.emf" << HostileMetafiles::Text(3, 8)
                                  << int(TFit::KeepAspect) << QSize(128, 128);
    }
    void drawsAsInProcess() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, fit);
        QFETCH(QSize, canvas);
        const QString path = Write(name, bytes);
        const PictureWorker::TDrawRequest request{canvas, TFit(fit)};
        const PictureWorker::TDrawnPicture drawn =
            PictureWorker::Draw(path, {request, {QSize(9, 4), TFit::Stretch}});
        const TPicture picture = TPicture::LoadFromFile(path);
        QCOMPARE(drawn.Size, QSize(picture.Width(), picture.Height()));
        QCOMPARE(int(drawn.Canvases.size()), 2);
        QCOMPARE(drawn.Canvases[0], PictureWorker::DrawOn(picture, request));
        QCOMPARE(drawn.Canvases[1], PictureWorker::DrawOn(picture, {QSize(9, 4), TFit::Stretch}));
    }

    // The loader's own refusals come back word for word.
    void refusalsAsInProcess_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = Encoded(Gradient(64, 48), "png");
        QTest::newRow("png cut short") << "cut.png" << png.left(png.size() / 2);
        QTest::newRow("empty wmf") << "empty.wmf" << QByteArray();
        QTest::newRow("not supported") << "a.gif" << png;
        QTest::newRow("hostile metafile") << "many.emf" << HostileMetafiles::Text(300, 1000);
        // Far more pixels than the memory limit holds, yet read row by row:
        // its damage is said, not taken for a want of memory.
        QTest::newRow("bmp at the pixel limit, run past its row")
            << "run.bmp" << RleBmpRunPastRow();
        // Headers that claim 16384x16384: the files hold far fewer rows.
        QByteArray jpeg = Encoded(Gradient(64, 48), "jpeg");
        const int frame = int(jpeg.indexOf(QByteArray("\xFF\xC0", 2)));
        QVERIFY(frame > 0);
        qToBigEndian<quint16>(quint16(16384), jpeg.data() + frame + 5);
        qToBigEndian<quint16>(quint16(16384), jpeg.data() + frame + 7);
        QTest::newRow("jpeg claiming 16384x16384") << "big.jpg" << jpeg;
        QByteArray header(13, '\0');
        qToBigEndian<quint32>(16384u, header.data());
        qToBigEndian<quint32>(16384u, header.data() + 4);
        header[8] = 8; // bits a channel
        header[9] = 2; // RGB
        QByteArray claiming("\x89PNG\r\n\x1a\n", 8);
        PngChunk(claiming, "IHDR", header);
        PngChunk(claiming, "IEND", QByteArray());
        QTest::newRow("png claiming 16384x16384") << "big.png" << claiming;
    }
    void refusalsAsInProcess() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Write(name, bytes);
        const QString expected = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY(!expected.isEmpty());
        QCOMPARE(Message([&] {
                     PictureWorker::Draw(path, {{QSize(128, 64), TFit::KeepAspect}});
                 }),
                 expected);
    }

    // A picture within the pixel limit whose pixels do not fit under the
    // memory limit: refused naming the limit and the option that raises it.
    void memoryLimitNamed() {
        const QString path = Write(QStringLiteral("large.png"), LargePng(8000, 8000));
        const TLimitsScope limits(PictureWorker::DefaultTimeLimitSeconds, 200);
        const QString message = Message([&] {
            PictureWorker::Draw(path, {{QSize(128, 64), TFit::KeepAspect}});
        });
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("memory limit of 200 MB")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("--decode-memory-limit")), qPrintable(message));
    }

    // The decoder's own bound on a whole image follows the worker's memory
    // limit: a picture that fits under it is drawn, not refused by a smaller
    // bound of the decoder's that no option raises.
    void wholeImageWithinMemoryLimit() {
        const QString path = Write(QStringLiteral("whole.png"), LargePng(8200, 8200));
        const TLimitsScope limits(PictureWorker::DefaultTimeLimitSeconds * 4,
                                  PictureWorker::DefaultMemoryLimitMegabytes);
        const PictureWorker::TDrawnPicture drawn =
            PictureWorker::Draw(path, {{QSize(128, 64), TFit::KeepAspect}});
        QCOMPARE(drawn.Size, QSize(8200, 8200));
    }

    // The worker loads its SVG renderer from beside itself, only for an SVG
    // picture: without the module a raster picture is still drawn, and an SVG
    // is refused in one line that says what to do.
    void svgRendererBesideTheWorker() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString alone = folder.filePath(QStringLiteral("picture-worker"));
        QVERIFY(QFile::copy(PictureWorker::FindProgram(), alone));
        const TEnvironment worker("PELMORA_PICTURE_WORKER", alone.toLocal8Bit());
        const QString png = Write(QStringLiteral("fine.png"), Encoded(Gradient(8, 8), "png"));
        QCOMPARE(PictureWorker::Draw(png, {{QSize(128, 64), TFit::KeepAspect}}).Size, QSize(8, 8));
        const QString svg = Write(QStringLiteral("alone.svg"), QByteArray(Svg));
        const QString message = Message([&] {
            PictureWorker::Draw(svg, {{QSize(128, 64), TFit::KeepAspect}});
        });
        QVERIFY2(message.contains(svg) &&
                     message.contains(QStringLiteral("svg renderer cannot be loaded")) &&
                     message.contains(QStringLiteral("reinstall")) &&
                     !message.contains(QLatin1Char('\n')),
                 qPrintable(message));
    }

    // A worker that misbehaves is stopped and refused in one line naming
    // the picture; nothing it sent is used.
    void misbehavingWorker_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("said");
        QTest::newRow("runs past the time limit")
            << QByteArray(FAKE_WORKER) << QByteArray("spin") << "time limit of 1 s";
        // Killed at the hard limit, it is refused for its time, not its memory.
        QTest::newRow("runs past the time limit, deaf to its warning")
            << QByteArray(FAKE_WORKER) << QByteArray("spin-deaf")
            << "time limit of 1 s; raise it with --decode-time";
        QTest::newRow("answers garbage")
            << QByteArray(FAKE_WORKER) << QByteArray("garbage") << "malformed";
        QTest::newRow("answers too much")
            << QByteArray(FAKE_WORKER) << QByteArray("flood") << "more than was asked";
        QTest::newRow("answers nothing")
            << QByteArray(FAKE_WORKER) << QByteArray("quiet") << "malformed";
        QTest::newRow("crashes") << QByteArray(FAKE_WORKER) << QByteArray("crash") << "crashed";
        // Named on purpose, it is not swapped for the bundled one.
        QTest::newRow("missing") << QByteArray("/nonexistent/picture-worker") << QByteArray()
                                 << "PELMORA_PICTURE_WORKER names \"/nonexistent/picture-worker\"";
        QTest::newRow("a folder") << QByteArray("/") << QByteArray()
                                  << "PELMORA_PICTURE_WORKER names \"/\"";
    }
    void misbehavingWorker() {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, mode);
        QFETCH(QString, said);
        const QString path = Write(QStringLiteral("fine.png"), Encoded(Gradient(8, 8), "png"));
        const TEnvironment worker("PELMORA_PICTURE_WORKER", program);
        const TEnvironment behaviour("FAKE_PICTURE_WORKER", mode);
        const TLimitsScope limits(1, PictureWorker::DefaultMemoryLimitMegabytes);
        const QString message = Message([&] {
            PictureWorker::Draw(path, {{QSize(128, 64), TFit::KeepAspect}});
        });
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1Char('\n')), qPrintable(message));
    }

    // What the worker does is traced only when its category is switched on.
    void debugLinesOnlyWhenSwitchedOn() {
        const QString path = Write(QStringLiteral("traced.png"), Encoded(Gradient(8, 8), "png"));
        {
            const TWorkerDebugLines caught;
            PictureWorker::Draw(path, {{QSize(128, 64), TFit::KeepAspect}});
            QCOMPARE(caught.Lines, QStringList());
        }
        QLoggingCategory::setFilterRules(QStringLiteral("pelmora.picture.worker.debug=true"));
        const TWorkerDebugLines caught;
        PictureWorker::Draw(path, {{QSize(128, 64), TFit::KeepAspect}});
        QLoggingCategory::setFilterRules(QString());
        QVERIFY2(caught.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("starting")),
                 qPrintable(caught.Lines.join(QLatin1Char('\n'))));
    }

    // Cancel kills the worker at once rather than waiting for its bounds.
    void cancelKillsTheWorker() {
        const QString path = Write(QStringLiteral("fine.png"), Encoded(Gradient(8, 8), "png"));
        const TEnvironment worker("PELMORA_PICTURE_WORKER", FAKE_WORKER);
        const TEnvironment behaviour("FAKE_PICTURE_WORKER", "hang");
        const TLimitsScope limits(1, PictureWorker::DefaultMemoryLimitMegabytes);
        std::atomic_bool cancel{false};
        std::thread canceller([&cancel] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            cancel = true;
        });
        QElapsedTimer clock;
        clock.start();
        bool cancelled = false;
        try {
            const TCancelScope scope(cancel);
            PictureWorker::Draw(path, {{QSize(128, 64), TFit::KeepAspect}});
        } catch (const TOperationCancelled&) {
            cancelled = true;
        }
        canceller.join();
        QVERIFY(cancelled);
        // The hanging worker's own bound is the wall-clock limit of 14 s.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    // A malformed answer is refused whatever field is wrong.
    void malformedRepliesRefused_data() {
        QTest::addColumn<QByteArray>("reply");
        PictureWorker::TDrawnPicture drawn;
        drawn.Size = QSize(5, 5);
        QImage canvas(4, 2, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        drawn.Canvases.push_back(canvas);
        const QByteArray good = PictureWorker::EncodeDrawn(drawn);
        QTest::newRow("cut short") << good.left(good.size() - 1);
        QTest::newRow("trailing byte") << good + 'x';
        QByteArray version = good;
        version[4] = char(99);
        QTest::newRow("version") << version;
        QByteArray status = good;
        status[5] = char(7);
        QTest::newRow("status") << status;
        QByteArray count = good;
        qToBigEndian<quint32>(2, count.data() + 14);
        QTest::newRow("canvas count") << count;
        QByteArray size = good;
        qToBigEndian<qint32>(3, size.data() + 18);
        QTest::newRow("canvas size") << size;
        QByteArray negative = good;
        qToBigEndian<qint32>(-1, negative.data() + 6);
        QTest::newRow("negative width") << negative;
        QByteArray message =
            PictureWorker::EncodeRefusal(PictureWorker::TStatus::Refused, QStringLiteral("no"));
        qToBigEndian<quint32>(1u << 30, message.data() + 6);
        QTest::newRow("message length") << message;
    }
    void malformedRepliesRefused() {
        QFETCH(QByteArray, reply);
        PictureWorker::TStatus status = PictureWorker::TStatus::Drawn;
        QString text;
        QVERIFY_THROWS_EXCEPTION(
            TAppError,
            PictureWorker::DecodeReply(reply, {{QSize(4, 2), TFit::Stretch}}, status, text));
    }

  private:
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteTestFile(FDir, name, bytes);
    }
    QTemporaryDir FDir;
};

QTEST_MAIN(TestPictureWorker)
#include "tst_picture_worker.moc"
