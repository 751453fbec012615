#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The gauge of demo mode: gauge-emulator from the program's own folder on a
// pseudo-terminal, a 730 at 19200 baud with wire timing unless the options
// say otherwise. It ends with its owner, and with the program if that dies.
class TDemoGauge {
  public:
    static QString ProgramName() { return QStringLiteral("gauge-emulator"); }

    // Throws TAppError when the emulator cannot be started.
    TDemoGauge(const QString& folder, const QStringList& options);
    ~TDemoGauge();
    TDemoGauge(const TDemoGauge&) = delete;
    TDemoGauge& operator=(const TDemoGauge&) = delete;

    QString PortPath() const { return FPortPath; }
    // The entry of the port list: "Gauge emulator (PORT)".
    QString Entry() const { return QStringLiteral("Gauge emulator (%1)").arg(FPortPath); }
    bool Running() const { return FProcess.state() == QProcess::Running; }

    // The emulator's arguments: --wire-time unless --no-wire-time is given,
    // and a flash file of its own unless --flash is given.
    static QStringList EmulatorArguments(const QStringList& options, const QString& defaultFlash);

  private:
    void Stop();

    QTemporaryDir FDir;
    QProcess FProcess;
    QString FPortPath;
};
