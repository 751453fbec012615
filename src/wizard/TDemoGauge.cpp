/*
 * Starts the gauge emulator as a child process and learns the port it serves. The constructor
 * finds the program, builds its arguments and waits for it to start. It then reads the first
 * printed line as the port path, and any failure throws TAppError. Stop, which the destructor
 * calls, ends the process gently first and then by force.
 */
#include "TDemoGauge.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

constexpr int StartTimeoutMs = 10000;

// Set by the build from the install directories; this is their default.
#ifndef PELMORA_LIBEXEC_FROM_BIN
#define PELMORA_LIBEXEC_FROM_BIN "../libexec/pelmora"
#endif

} // namespace

QStringList TDemoGauge::EmulatorArguments(const QStringList& options, const QString& defaultFlash) {
    QStringList arguments = options;
    // removeAll drops every copy of the opt-out and returns how many it removed, so any copy turns
    // wire timing off and none reaches the emulator.
    const bool wireTime = !arguments.removeAll(QStringLiteral("--no-wire-time"));
    if (wireTime && !arguments.contains(QStringLiteral("--wire-time")))
        arguments.prepend(QStringLiteral("--wire-time"));
    // Both "--flash FILE" and "--flash=FILE" count. With empty options and defaultFlash F the
    // result is --wire-time, --flash, F.
    const bool hasFlash =
        std::any_of(arguments.cbegin(), arguments.cend(), [](const QString& argument) {
            return argument == QLatin1String("--flash") ||
                   argument.startsWith(QLatin1String("--flash="));
        });
    if (!hasFlash && !defaultFlash.isEmpty())
        arguments << QStringLiteral("--flash") << defaultFlash;
    return arguments;
}

QStringList TDemoGauge::ProgramCandidates(const QString& folder) {
    const QDir programFolder(folder);
    // With folder /opt/p/bin and the default relative path this gives /opt/p/bin/gauge-emulator,
    // then /opt/p/libexec/pelmora/gauge-emulator once cleanPath folds the "..".
    return {QDir::cleanPath(programFolder.filePath(ProgramName())),
            QDir::cleanPath(programFolder.filePath(QStringLiteral(PELMORA_LIBEXEC_FROM_BIN "/") +
                                                   ProgramName()))};
}

QString TDemoGauge::FindProgram(const QString& folder) {
    for (const QString& candidate : ProgramCandidates(folder)) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return QString();
}

TDemoGauge::TDemoGauge(const QString& folder, const QStringList& options) {
    const QString program = FindProgram(folder);
    if (program.isEmpty())
        throw TAppError(
            QCoreApplication::translate("TDemoGauge",
                                        "Cannot find the gauge emulator: neither \"%1\" nor \"%2\" "
                                        "is a program; reinstall Pelmora")
                .arg(ProgramCandidates(folder).at(0), ProgramCandidates(folder).at(1)));
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // A wizard that is killed must not leave its gauge behind.
    FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Without a usable temporary folder the flash path is empty, and EmulatorArguments then adds
    // no --flash.
    const QString flash = FDir.isValid() ? FDir.filePath(QStringLiteral("flash.bin")) : QString();
    FProcess.start(program, EmulatorArguments(options, flash));
    if (!FProcess.waitForStarted(StartTimeoutMs))
        throw TAppError(
            QCoreApplication::translate("TDemoGauge", "Cannot start the gauge emulator \"%1\": %2")
                .arg(program, FProcess.errorString()));
    // Waits until a whole line is buffered. A wait that times out ends the loop and leaves
    // whatever readLine returns to the check below.
    while (!FProcess.canReadLine() && FProcess.waitForReadyRead(StartTimeoutMs)) {
    }
    FPortPath = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    if (!FPortPath.startsWith(QLatin1Char('/'))) {
        // A constructor that throws runs no destructor of its own, so the started process is
        // stopped here.
        Stop();
        throw TAppError(QCoreApplication::translate(
                            "TDemoGauge", "The gauge emulator \"%1\" did not report its port")
                            .arg(program));
    }
}

QString TDemoGauge::Entry() const {
    return QCoreApplication::translate("TDemoGauge", "Gauge emulator (%1)").arg(FPortPath);
}

TDemoGauge::~TDemoGauge() {
    Stop();
}

void TDemoGauge::Stop() {
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    // Each wait lasts up to 3000 ms.
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
}
