#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

// A gauge-emulator rack (--count N) as a child process: its ports, and its
// control FIFO for plugging gauges in and out.
class TGaugeRackProcess {
  public:
    TGaugeRackProcess(int count, const QStringList& arguments,
                      const QString& controlFifo = QString())
        : FControl(controlFifo) {
        QStringList all{QStringLiteral("--count"), QString::number(count)};
        if (!controlFifo.isEmpty())
            all << QStringLiteral("--control") << controlFifo;
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(BUILD_BIN_DIR "/gauge-emulator"), all + arguments);
        for (int i = 0; i < count; ++i) {
            const QString line = NextLine();
            if (line.isEmpty())
                break;
            Ports << line;
        }
    }
    ~TGaugeRackProcess() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(10000))
                FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    // Sends "plug I", "unplug I", "mute I", "unmute I" or "swap I" and waits for the rack to
    // confirm it.
    bool Control(const QString& command) {
        QFile fifo(FControl);
        if (!fifo.open(QIODevice::WriteOnly) ||
            fifo.write((command + QLatin1Char('\n')).toLocal8Bit()) < 0)
            return false;
        fifo.close();
        const QString index = command.section(QLatin1Char(' '), 1);
        // "plug I" is confirmed by "plugged I PATH", the others by their past form and I.
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString expected =
            verb == QLatin1String("plug") ? QStringLiteral("plugged ") + index + QLatin1Char(' ')
            : verb == QLatin1String("unplug") ? QStringLiteral("unplugged ") + index
            : verb == QLatin1String("swap")   ? QStringLiteral("swapped ") + index
                                              : verb + QStringLiteral("d ") + index;
        for (QString line = NextLine(); !line.isEmpty(); line = NextLine())
            if (line == expected ||
                (expected.endsWith(QLatin1Char(' ')) && line.startsWith(expected)))
                return true;
        return false;
    }

    QStringList Ports;

  private:
    QString NextLine() {
        // Generous: a loaded machine under a sanitizer starts programs slowly.
        const QDeadlineTimer deadline(30000);
        while (!FProcess.canReadLine() && !deadline.hasExpired())
            if (!FProcess.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                break;
        return FProcess.canReadLine() ? QString::fromLocal8Bit(FProcess.readLine()).trimmed()
                                      : QString();
    }

    QProcess FProcess;
    QString FControl;
};
