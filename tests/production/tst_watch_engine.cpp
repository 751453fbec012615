#include "GaugeRackProcess.h"
#include "PortScan.h"
#include "WatchEngine.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <map>

namespace {

// The emulator's default InfoValue4 is 0x3F8: a 128x64 screen starts 8 pages below it.
constexpr int FirstPage = 0x3F8 - 8;
constexpr int ScreenPages = 4;
// Far beyond a run at full line speed, far below the jobs' own deadline.
constexpr int RunBoundMs = 120000;

TUploadSetup Setup() {
    TUploadSetup setup;
    setup.Screen730.SetSize(128, 64);
    for (int y = 0; y < setup.Screen730.Height(); ++y)
        for (int x = 0; x < setup.Screen730.Width(); ++x)
            setup.Screen730.SetPixel(x, y, (x + 3 * y) % 5 == 0);
    return setup;
}

// Every event the engine sends, in order, per port.
class TRecorder : public TProductionListener {
  public:
    void Identified(const TJobStatus& job) override {
        Events[job.Port] << QStringLiteral("identified %1 %2").arg(job.Model, job.Firmware);
    }
    void ProgressChanged(const TJobStatus& job) override {
        if (job.State == TUploadSession::TState::Uploading && job.ProgressTotal > 0)
            MaxProgress[job.Port] =
                qMax(MaxProgress[job.Port], job.ProgressWritten * 100 / job.ProgressTotal);
    }
    void Finished(const TJobResult& result) override {
        Events[result.Port] << QStringLiteral("finished");
        Results[result.Port].push_back(result);
        if (OnResult)
            OnResult();
    }
    void Skipped(const TJobResult& result) override {
        Events[result.Port] << QStringLiteral("skipped");
        Results[result.Port].push_back(result);
    }
    void Note(const QString& port, TPortEvent event, const QString&) override {
        Notes[port].push_back(event);
    }

    std::map<QString, QStringList> Events;
    std::map<QString, std::vector<TJobResult>> Results;
    std::map<QString, std::vector<TPortEvent>> Notes;
    std::map<QString, int> MaxProgress;
    std::function<void()> OnResult;
};

// Runs the engine until it ends, stopped after the bound at the latest.
void RunBounded(TWatchEngine& engine) {
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&engine] { engine.Stop(); });
    bound.start(RunBoundMs);
    engine.RunUntilDone();
}

} // namespace

class TestWatchEngine : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void fixedPortsEachGetTheirResult();
    void heldPortIsSkipped();
    void watchingTellsUnchangedFromWritten();

  private:
    QTemporaryDir FDir;
    TUploadSetup FSetup = Setup();
};

void TestWatchEngine::initTestCase() {
    QVERIFY(FDir.isValid());
}

// Good gauges among a wrong model, a refusal, a hang-up, one that cannot read
// back and a port that is not there: each port gets one result of its own kind,
// and no failure keeps another gauge from being programmed.
void TestWatchEngine::fixedPortsEachGetTheirResult() {
    const QString base = FDir.filePath(QStringLiteral("fixed"));
    TGaugeRackProcess rack(5,
                           {"--link", base, "--gauge", "2=--model 807", "--gauge", "3=--bel-upload",
                            "--gauge", "4=--hangup-after 2", "--gauge", "5=--bel-read"});
    QCOMPARE(rack.Ports.size(), 5);
    const QString missing = base + QStringLiteral("-9");
    QStringList ports{missing};
    for (int i = 1; i <= 6; ++i)
        ports << QStringLiteral("%1-%2").arg(base).arg(
            i == 6 ? 1 : i); // port 1 named twice: served once

    std::map<QString, QString> devices; // before a hang-up takes one away
    for (const QString& port : ports)
        devices[port] = PortScan::Device(port);

    TRecorder recorder;
    TWatchEngine engine(FSetup, recorder, TUploadSession::TVerify::Try, false);
    bool ended = false;
    engine.OnEnded = [&ended] { ended = true; };
    QVERIFY(engine.StartOnce(ports, false));
    RunBounded(engine);
    QVERIFY(ended);
    QVERIFY(engine.Ended());
    QCOMPARE(engine.StopSignal(), 0);

    struct TExpected {
        QString Port;
        TResultKind Kind;
        TUploadSession::TFailure Failure;
        QString Model;
        bool Verified;
        int PagesWritten;
    };
    using F = TUploadSession::TFailure;
    const std::vector<TExpected> expected{
        {base + "-1", TResultKind::Ok, F::None, "730", true, ScreenPages},
        {base + "-2", TResultKind::Failed, F::WrongGauge, "807", false, 0},
        {base + "-3", TResultKind::Failed, F::Refused, "730", false, 0},
        {base + "-4", TResultKind::Failed, F::LinkLost, "730", false, 1},
        {base + "-5", TResultKind::Ok, F::None, "730", false, ScreenPages},
        {missing, TResultKind::Failed, F::None, QString(), false, 0},
    };
    QCOMPARE(recorder.Results.size(), expected.size());
    for (const TExpected& want : expected) {
        const QString port = want.Port;
        QVERIFY2(recorder.Results[port].size() == 1, qPrintable(port));
        const TJobResult& got = recorder.Results[port].front();
        QVERIFY2(got.Kind == want.Kind, qPrintable(port + QStringLiteral(": ") + got.Message));
        QVERIFY2(got.Failure == want.Failure, qPrintable(port + QStringLiteral(": ") +
                                                         TUploadSession::FailureName(got.Failure)));
        QCOMPARE(got.Model, want.Model);
        QCOMPARE(got.Identified, !want.Model.isEmpty());
        QCOMPARE(got.Verified, want.Verified);
        // The gauge that hangs up after storing its second page may do so
        // before or after that page's acknowledgement leaves it.
        const bool hangUp = port == base + "-4";
        QVERIFY2(
            hangUp ? got.PagesWritten >= 1 && got.PagesWritten <= 2
                   : got.PagesWritten == want.PagesWritten,
            qPrintable(port + QStringLiteral(": %1 pages, ").arg(got.PagesWritten) + got.Message));
        QCOMPARE(got.SystemName, devices[port]);
        QVERIFY(got.StartTime.isValid() && got.EndTime.isValid() && got.StartTime <= got.EndTime);
        if (got.Kind == TResultKind::Ok) {
            QCOMPARE(got.FirstPage, FirstPage);
            QCOMPARE(got.WrittenLast(), FirstPage + ScreenPages - 1);
            QCOMPARE(recorder.MaxProgress[port], 100);
        }
        // The words come with every result that is not a plain success.
        QCOMPARE(got.Message.isEmpty(), got.Kind == TResultKind::Ok && got.Verified);
        // An identified gauge is said before its result, once.
        const QStringList events = recorder.Events[port];
        QCOMPARE(events.last(), QStringLiteral("finished"));
        QCOMPARE(events.size(), got.Identified ? 2 : 1);
    }
    const TJobResult& hungUp = recorder.Results[base + "-4"].front();
    QVERIFY(hungUp.PartlyWritten);
    QCOMPARE(hungUp.WrittenLast(), FirstPage + hungUp.PagesWritten - 1);
    QVERIFY(recorder.Results[missing].front().PortOpenFailed);
    QVERIFY(recorder.Results[missing].front().PortState == TPortState::Missing);
    QCOMPARE(ResultFailureName(recorder.Results[missing].front()), "portMissing");
    QCOMPARE(ResultFailureName(recorder.Results[base + "-2"].front()), "wrongGauge");
    QVERIFY(!ResultFailureName(recorder.Results[base + "-1"].front()));
    QVERIFY(recorder.Notes.empty());
}

void TestWatchEngine::heldPortIsSkipped() {
    const QString base = FDir.filePath(QStringLiteral("held"));
    TGaugeRackProcess rack(2, {"--link", base});
    QCOMPARE(rack.Ports.size(), 2);
    // Another program holds gauge 2, as serial terminals do, with flock.
    QProcess other;
    other.start(QStringLiteral("flock"),
                {"-x", rack.Ports.at(1), "-c", "echo held; exec sleep 120"});
    QVERIFY2(other.waitForReadyRead(10000), qPrintable(other.errorString()));
    const auto release = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished(5000);
    });

    TRecorder recorder;
    TWatchEngine engine(FSetup, recorder, TUploadSession::TVerify::Try, false);
    QVERIFY(engine.StartOnce(PortScan::Expand({base + QStringLiteral("-*")}), true));
    RunBounded(engine);
    const std::vector<TJobResult>& held = recorder.Results[base + "-2"];
    QCOMPARE(held.size(), size_t(1));
    QVERIFY(held.front().Kind == TResultKind::Skipped);
    QVERIFY(held.front().PortState == TPortState::Held);
    QVERIFY2(held.front().Message.contains(QStringLiteral("in use by another program")),
             qPrintable(held.front().Message));
    QCOMPARE(recorder.Results[base + "-1"].size(), size_t(1));
    QVERIFY(recorder.Results[base + "-1"].front().Kind == TResultKind::Ok);
    QCOMPARE(other.state(), QProcess::Running);

    // Nothing left to do: no job starts and the engine has ended at once.
    TRecorder none;
    TWatchEngine idle(FSetup, none, TUploadSession::TVerify::Try, false);
    QVERIFY(!idle.StartOnce({rack.Ports.at(1)}, true));
    QVERIFY(idle.Ended());
    QCOMPARE(none.Results[rack.Ports.at(1)].size(), size_t(1));
}

// Watching: a gauge that already holds the screen is left unchanged, a new
// one is written; Stop ends the engine with every port released.
void TestWatchEngine::watchingTellsUnchangedFromWritten() {
    const QString base = FDir.filePath(QStringLiteral("watch"));
    TGaugeRackProcess rack(2, {"--link", base, "--flash", base + "-flash"});
    QCOMPARE(rack.Ports.size(), 2);
    {
        TRecorder first;
        TWatchEngine engine(FSetup, first, TUploadSession::TVerify::Try, false);
        QVERIFY(engine.StartOnce({base + "-1"}, false));
        RunBounded(engine);
        QVERIFY(first.Results[base + "-1"].front().Kind == TResultKind::Ok);
    }

    TRecorder recorder;
    TWatchEngine engine(FSetup, recorder, TUploadSession::TVerify::Try, false);
    recorder.OnResult = [&] {
        if (recorder.Results.size() == 2)
            QTimer::singleShot(0, [&engine] { engine.Stop(); });
    };
    engine.StartWatching({base + QStringLiteral("-*")}, 100);
    QVERIFY(engine.Watching());
    RunBounded(engine);
    QVERIFY(engine.Ended());
    QCOMPARE(recorder.Results.size(), size_t(2));
    const TJobResult& kept = recorder.Results[base + "-1"].front();
    QVERIFY2(kept.Kind == TResultKind::Unchanged, qPrintable(kept.Message));
    QVERIFY(kept.Verified);
    QCOMPARE(kept.PagesWritten, 0);
    const TJobResult& written = recorder.Results[base + "-2"].front();
    QVERIFY2(written.Kind == TResultKind::Ok, qPrintable(written.Message));
    QCOMPARE(written.PagesWritten, ScreenPages);
    for (const QString& port : {base + "-1", base + "-2"}) {
        QCOMPARE(recorder.Results[port].size(), size_t(1));
        QVERIFY(!recorder.Notes[port].empty());
        QVERIFY(recorder.Notes[port].front() == TPortEvent::PluggedIn);
    }
    // Released: another program may open both ports now.
    for (const QString& port : rack.Ports) {
        QSerialPort next(port);
        QVERIFY2(next.open(QIODevice::ReadWrite),
                 qPrintable(port + QStringLiteral(": ") + next.errorString()));
    }
}

QTEST_GUILESS_MAIN(TestWatchEngine)
#include "tst_watch_engine.moc"
