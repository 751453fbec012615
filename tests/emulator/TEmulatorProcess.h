#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// A gauge-emulator child process; its port path is the first line it prints.
class TEmulatorProcess {
  public:
    explicit TEmulatorProcess(const QStringList& arguments) {
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(QStringLiteral(BUILD_BIN_DIR "/gauge-emulator"), arguments);
        // Generous: a loaded CI machine under a sanitizer starts programs slowly.
        if (FProcess.waitForStarted(30000) && FProcess.waitForReadyRead(30000))
            PortPath = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }
    ~TEmulatorProcess() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(5000))
                FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    bool Running() const { return FProcess.state() == QProcess::Running; }
    bool WaitFinished(int ms) {
        return FProcess.state() == QProcess::NotRunning || FProcess.waitForFinished(ms);
    }

    QString PortPath;

  private:
    QProcess FProcess;
};

// How many NAKs the PC sent, from an emulator --log file.
inline int NaksInLog(const QString& logFile) {
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    int naks = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.endsWith(" < 15"))
            ++naks;
    return naks;
}
