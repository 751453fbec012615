#pragma once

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
    bool WaitFinished(int ms) { return FProcess.state() == QProcess::NotRunning || FProcess.waitForFinished(ms); }

    QString PortPath;

private:
    QProcess FProcess;
};

// Runs the event loop until done() holds or the cap has passed; answers done().
