// Draws the station in the middle of a real run against a rack of emulated
// gauges, without a display, for the README and the metainfo: programmed,
// unchanged and failed gauges, and one still at work.
#include "SetupFile.h"
#include "StationOptions.h"
#include "TPortTile.h"
#include "TScriptedDialogs.h"
#include "TStationWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

constexpr int Gauges = 8;

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

int Fail(const char* what) {
    std::fprintf(stderr, "station-screenshot: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("station.png");
    QTemporaryDir work;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.path());
    const QString bin = QCoreApplication::applicationDirPath();
    const QString base = work.filePath(QStringLiteral("gauge"));

    // A chequered screen: plain to see on the tiles' gauges.
    const QString setup = work.filePath(QStringLiteral("line.gsu"));
    TScreen730 screen;
    screen.SetSize(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            screen.SetPixel(x, y, (x / 8 + y / 8) % 2 == 0);
    SaveSetupFile(setup, true, 0, screen);

    // Gauge 3 refuses the upload, gauge 8 falls silent once identified (still
    // at work in the picture), gauge 4 already holds the screen.
    QProcess rack;
    rack.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    rack.start(bin + QStringLiteral("/gauge-emulator"),
               {"--count", QString::number(Gauges), "--link", base, "--flash",
                work.filePath("flash"), "--gauge", "3=--bel-upload", "--gauge",
                "8=--silent-after-identify", "--gauge", "2=--model 807"});
    QByteArray announced; // one line per port, as the rack makes them
    if (!RunUntil(
            [&] {
                announced += rack.readAllStandardOutput();
                return announced.count('\n') >= Gauges;
            },
            30000))
        return Fail("the gauge rack did not start");
    QProcess cli;
    cli.start(bin + QStringLiteral("/pelmora-cli"),
              {"upload", setup, "--port", base + QStringLiteral("-4")});
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
        return Fail("pelmora-cli could not program gauge 4 first");

    TScriptedDialogs dialogs;
    TStationWindow window;
    window.ApplyOptions(
        StationOptions::Parse({setup, "--port", base + QStringLiteral("-*"), "--interval", "100"}));
    window.resize(1280, 820);
    window.show();
    if (!window.StartRun())
        return Fail("the station did not start");
    const auto port = [&base](int gauge) { return QStringLiteral("%1-%2").arg(base).arg(gauge); };
    const bool ready = RunUntil(
        [&] {
            for (int gauge = 1; gauge < Gauges; ++gauge)
                if (!window.Tile(port(gauge)) || !window.Tile(port(gauge))->HasResult())
                    return false;
            return window.Tile(port(Gauges)) && window.Tile(port(Gauges))->Busy();
        },
        120000);
    if (!ready)
        return Fail("the gauges did not all answer");
    RunUntil([] { return false; }, 300); // pending paints
    if (!window.grab().save(output))
        return Fail("the picture could not be written");
    std::printf("%s\n", qPrintable(output));
    dialogs.Answers << QMessageBox::Yes;
    window.StopRun();
    RunUntil([&window] { return !window.Running(); }, 30000);
    rack.terminate();
    rack.waitForFinished(10000);
    return 0;
}
