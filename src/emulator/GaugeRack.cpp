/*
 * Runs several gauge emulators as child processes of this same program. RunIfWanted splits the
 * command line into options shared by all gauges, per-gauge suffixed paths and per-index extras.
 * It starts each gauge through Plug, prints their port paths and then serves an optional control
 * FIFO, whose lines HandleControl splits for HandleCommand. ChildPids links Plug, Unplug and
 * HandleCommand with EndRack, the signal handler that ends the children and removes the FIFO.
 */
#include "GaugeRack.h"

#include <QCoreApplication>
#include <QMap>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Upper bound of --count and the size of ChildPids, whose slot index - 1 holds gauge index's
// process id, or 0 when there is none.
constexpr int MaxGauges = 256;
constexpr int StartBoundMs = 30000;
constexpr int StopBoundMs = 5000;
// Child ids for the signal handler, which may only call async-signal-safe functions.
volatile pid_t ChildPids[MaxGauges] = {};
// The FIFO path already in local 8-bit form, so EndRack can unlink it without converting anything;
// empty when there is no --control.
QByteArray ControlPathBytes;

// Installed for SIGTERM and SIGINT, and also called directly when a gauge fails to plug; it leaves
// through std::_Exit, so no destructors or exit handlers run.
void EndRack(int) {
    for (int i = 0; i < MaxGauges; ++i) {
        if (ChildPids[i] <= 0)
            continue;
        ::kill(ChildPids[i], SIGTERM); // each child removes its own link
        ::kill(ChildPids[i], SIGCONT); // also a muted one
    }
    if (!ControlPathBytes.isEmpty())
        ::unlink(ControlPathBytes.constData());
    std::_Exit(0);
}

void Fail(const QString& message) {
    std::fprintf(stderr, "gauge-emulator: %s\n", qPrintable(message));
    std::exit(2);
}

// The value of "--name VALUE" or "--name=VALUE" at arguments[i]; i moves past it.
bool TakeOption(const QStringList& arguments, int& i, const QString& name, QString& value) {
    const QString flag = QStringLiteral("--") + name;
    // A bare flag takes the next argument: for "--count 3" i advances onto "3", while for
    // "--count=3" i stays. Requiring '=' after the name keeps "--counter" from matching.
    if (arguments.at(i) == flag) {
        if (i + 1 >= arguments.size())
            Fail(QCoreApplication::translate("GaugeRack", "%1 needs a value").arg(flag));
        value = arguments.at(++i);
        return true;
    }
    if (arguments.at(i).startsWith(flag + QLatin1Char('='))) {
        value = arguments.at(i).mid(flag.size() + 1);
        return true;
    }
    return false;
}

} // namespace

int TGaugeRack::RunIfWanted(const QStringList& arguments) {
    int count = 0;
    QString control;
    QMap<int, QStringList> own;
    QStringList common;
    QMap<QString, QString> perGauge; // --link, --alias, --flash, --log: suffixed by the index
    // Starts at 1 to skip the program path; every argument not taken as a rack option goes
    // unchanged to all gauges.
    for (int i = 1; i < arguments.size(); ++i) {
        QString value;
        if (TakeOption(arguments, i, QStringLiteral("count"), value)) {
            bool ok = false;
            count = value.toInt(&ok);
            if (!ok || count < 1 || count > MaxGauges)
                Fail(QCoreApplication::translate("GaugeRack",
                                                 "--count needs a number from 1 to %1, not \"%2\"")
                         .arg(MaxGauges)
                         .arg(value));
        } else if (TakeOption(arguments, i, QStringLiteral("control"), value)) {
            control = value;
        } else if (TakeOption(arguments, i, QStringLiteral("gauge"), value)) {
            const int equals = value.indexOf(QLatin1Char('='));
            bool ok = false;
            const int index = value.left(equals).toInt(&ok);
            if (equals < 0 || !ok || index < 1)
                Fail(QCoreApplication::translate("GaugeRack",
                                                 "--gauge needs INDEX=OPTIONS, not \"%1\"")
                         .arg(value));
            // The part after '=' is split like a shell command line, and repeated --gauge options
            // for one index add up: the value "2=--model 807" gives gauge 2 the two arguments
            // --model and 807.
            own[index] << QProcess::splitCommand(value.mid(equals + 1));
        } else if (TakeOption(arguments, i, QStringLiteral("link"), value)) {
            perGauge[QStringLiteral("--link")] = value;
        } else if (TakeOption(arguments, i, QStringLiteral("alias"), value)) {
            perGauge[QStringLiteral("--alias")] = value;
        } else if (TakeOption(arguments, i, QStringLiteral("flash"), value)) {
            perGauge[QStringLiteral("--flash")] = value;
        } else if (TakeOption(arguments, i, QStringLiteral("log"), value)) {
            perGauge[QStringLiteral("--log")] = value;
        } else {
            common << arguments.at(i);
        }
    }
    // No --count means no rack: -1 tells the caller so, and the rack-only options are refused
    // rather than ignored.
    if (count == 0) {
        if (!control.isEmpty() || !own.isEmpty())
            Fail(QCoreApplication::translate("GaugeRack", "--gauge and --control need --count"));
        return -1;
    }
    if (!own.isEmpty() && own.lastKey() > count)
        Fail(QCoreApplication::translate("GaugeRack", "--gauge %1 is beyond --count %2")
                 .arg(own.lastKey())
                 .arg(count));

    TGaugeRack rack(QCoreApplication::applicationFilePath());
    for (int index = 1; index <= count; ++index) {
        TGauge gauge;
        gauge.Arguments = common;
        // Each per-gauge value gets "-index": --link /tmp/g becomes /tmp/g-1 for gauge 1 and
        // /tmp/g-2 for gauge 2; a repeated --link keeps only its last value.
        for (auto it = perGauge.cbegin(); it != perGauge.cend(); ++it)
            gauge.Arguments << it.key() << QStringLiteral("%1-%2").arg(it.value()).arg(index);
        gauge.Arguments << own.value(index); // after the common ones: the last value counts
        rack.FGauges.push_back(std::move(gauge));
    }
    // The handlers go in before any child starts, so a signal during start-up still ends the
    // gauges already recorded in ChildPids.
    std::signal(SIGTERM, EndRack);
    std::signal(SIGINT, EndRack);
    if (!control.isEmpty()) {
        ControlPathBytes = control.toLocal8Bit();
        ::unlink(ControlPathBytes.constData());
        if (::mkfifo(ControlPathBytes.constData(), 0600) != 0)
            Fail(QCoreApplication::translate("GaugeRack", "--control %1: cannot make the FIFO")
                     .arg(control));
        // Read and write: the FIFO never reads end-of-file between two writers.
        rack.FControlFd = ::open(ControlPathBytes.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (rack.FControlFd < 0)
            Fail(QCoreApplication::translate("GaugeRack", "--control %1: cannot open the FIFO")
                     .arg(control));
        // The notifier fires whenever the FIFO has data. O_NONBLOCK lets HandleControl read until
        // nothing is left, and O_CLOEXEC keeps the descriptor out of the gauges.
        rack.FControl = std::make_unique<QSocketNotifier>(rack.FControlFd, QSocketNotifier::Read);
        QObject::connect(rack.FControl.get(), &QSocketNotifier::activated,
                         [&rack] { rack.HandleControl(); });
    }
    // One port path a line, in the gauges' order, as a single gauge prints its own.
    for (int index = 1; index <= count; ++index) {
        // One gauge that fails to start ends the whole rack, stopping the gauges started before
        // it.
        if (!rack.Plug(index))
            EndRack(0);
        std::printf("%s\n", qPrintable(rack.FGauges.at(size_t(index - 1)).Port));
    }
    // stdout is buffered when it is not a terminal; flushing lets a reader on a pipe see every
    // port line before the event loop starts.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

bool TGaugeRack::Plug(int index) {
    TGauge& gauge = FGauges.at(size_t(index - 1));
    // The index is 1-based and must already lie within the gauge count; a gauge that is still
    // running is left as it is.
    if (gauge.Process && gauge.Process->state() != QProcess::NotRunning)
        return true; // already in
    gauge.Process = std::make_unique<QProcess>();
    gauge.Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A rack that dies unannounced must not leave its gauges behind.
    gauge.Process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    gauge.Process->start(FProgram, gauge.Arguments);
    if (!gauge.Process->waitForStarted(StartBoundMs) ||
        !gauge.Process->waitForReadyRead(StartBoundMs)) {
        std::fprintf(
            stderr, "gauge-emulator: %s\n",
            qPrintable(
                QCoreApplication::translate("GaugeRack", "gauge %1 did not start").arg(index)));
        return false;
    }
    // Only a gauge that started and wrote something is recorded for the signal handler, mute and
    // swap; its first output line is its port path.
    ChildPids[index - 1] = pid_t(gauge.Process->processId());
    gauge.Port = QString::fromLocal8Bit(gauge.Process->readLine()).trimmed();
    return true;
}

void TGaugeRack::Unplug(int index) {
    TGauge& gauge = FGauges.at(size_t(index - 1));
    if (gauge.Process && gauge.Process->state() != QProcess::NotRunning) {
        ::kill(pid_t(gauge.Process->processId()), SIGCONT); // a muted gauge must run to end
        // terminate sends SIGTERM; after StopBoundMs the gauge is killed outright and waited for
        // once more.
        gauge.Process->terminate();
        if (!gauge.Process->waitForFinished(StopBoundMs))
            gauge.Process->kill();
        gauge.Process->waitForFinished(StopBoundMs);
    }
    ChildPids[index - 1] = 0;
    gauge.Process.reset();
}

void TGaugeRack::HandleControl() {
    char buffer[512];
    // Reads until read returns 0 or -1, the latter also when the non-blocking FIFO is empty, and
    // appends everything to the buffer.
    for (ssize_t got; (got = ::read(FControlFd, buffer, sizeof buffer)) > 0;)
        FControlBuffer.append(buffer, int(got));
    // Only complete lines are handled; a partial line stays in FControlBuffer for the next
    // notification.
    for (qsizetype end; (end = FControlBuffer.indexOf('\n')) >= 0;) {
        const QByteArray line = FControlBuffer.left(end).trimmed();
        FControlBuffer.remove(0, end + 1);
        if (!line.isEmpty())
            HandleCommand(line);
    }
    if (FControlBuffer.size() > 4096)
        FControlBuffer.clear(); // no line in sight: not a command
}

void TGaugeRack::HandleCommand(const QByteArray& line) {
    // Runs of whitespace collapse to one space, so exactly two words are required: a verb and a
    // gauge index from 1 to the count.
    const QList<QByteArray> words = line.simplified().split(' ');
    bool ok = false;
    const int index = words.size() == 2 ? words.at(1).toInt(&ok) : 0;
    const QByteArray verb = words.at(0);
    if (!ok || index < 1 || index > int(FGauges.size()) ||
        (verb != "plug" && verb != "unplug" && verb != "mute" && verb != "unmute" &&
         verb != "swap")) {
        std::fprintf(
            stderr, "gauge-emulator: %s\n",
            qPrintable(
                QCoreApplication::translate(
                    "GaugeRack",
                    "control: expected plug, unplug, mute, unmute or swap and a gauge, not \"%1\"")
                    .arg(QString::fromLocal8Bit(line))));
        return;
    }
    if (verb == "mute" || verb == "unmute") {
        // A stopped gauge answers nothing while its port stays: switched off on its adapter.
        const pid_t pid = ChildPids[index - 1];
        if (pid > 0)
            ::kill(pid, verb == "mute" ? SIGSTOP : SIGCONT);
        // The verb plus "d" makes the reply: "mute 3" prints "muted 3" and "unmute 3" prints
        // "unmuted 3", even when gauge 3 is not running.
        std::printf("%sd %d\n", verb.constData(), index);
    } else if (verb == "swap") {
        // Another gauge, its flash erased, on the adapter that stays plugged in.
        const pid_t pid = ChildPids[index - 1];
        if (pid > 0)
            ::kill(pid, SIGUSR1);
        std::printf("swapped %d\n", index);
    } else if (verb == "unplug") {
        Unplug(index);
        std::printf("unplugged %d\n", index);
    } else if (Plug(index)) {
        std::printf("plugged %d %s\n", index, qPrintable(FGauges.at(size_t(index - 1)).Port));
    }
    std::fflush(stdout);
}
