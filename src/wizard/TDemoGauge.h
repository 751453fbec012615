#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The gauge of demo mode: gauge-emulator from the program's own folder (or,
// in an installed tree, from libexec/pelmora beside bin) on a pseudo-terminal,
// a 730 at 19200 baud with wire timing unless the options say otherwise. It
// ends with its owner, and with the program if that dies.
class TDemoGauge {
  public:
    static QString ProgramName() { return QStringLiteral("gauge-emulator"); }

    // The places the emulator is looked for, in order, for a program in
    // `folder`: beside it, then the installed libexec folder relative to it,
    // so that a moved installation still finds it.
    static QStringList ProgramCandidates(const QString& folder);
    // The first candidate that is an executable file; empty when none is.
    static QString FindProgram(const QString& folder);

    // Throws TAppError when the emulator cannot be found or started.
    TDemoGauge(const QString& folder, const QStringList& options);
    ~TDemoGauge();
    TDemoGauge(const TDemoGauge&) = delete;
    TDemoGauge& operator=(const TDemoGauge&) = delete;

    QString PortPath() const { return FPortPath; }
    // The entry of the port list: "Gauge emulator (PORT)".
    QString Entry() const;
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
