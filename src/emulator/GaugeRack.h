#pragma once

#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <memory>
#include <vector>

// Several gauges at once: one gauge-emulator child process per gauge, each
// on its own pseudo-terminal. Gauge I (from 1) gets the common options, its
// own from "--gauge I=OPTIONS", and "-I" appended to --link, --flash and
// --log. A control FIFO plugs gauges in and out while the rack runs:
// "unplug I" ends gauge I (its port and link disappear), "plug I" starts it
// again (a new port; the same flash file, when one is given); "mute I" and
// "unmute I" stop and continue it while its port stays (switched off and on).
class TGaugeRack {
  public:
    // Answers -1 when the arguments ask for no rack (no --count); otherwise
    // runs the rack until SIGTERM/SIGINT and answers the exit code.
    static int RunIfWanted(const QStringList& arguments);

  private:
    struct TGauge {
        QStringList Arguments;
        std::unique_ptr<QProcess> Process;
        QString Port;
    };
    explicit TGaugeRack(const QString& program) : FProgram(program) {}
    bool Plug(int index);
    void Unplug(int index);
    void HandleControl();
    void HandleCommand(const QByteArray& line);

    QString FProgram;
    std::vector<TGauge> FGauges;
    int FControlFd = -1;
    std::unique_ptr<QSocketNotifier> FControl;
    QByteArray FControlBuffer;
};
