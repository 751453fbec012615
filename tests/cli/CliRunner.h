/*
 * Starts a program from the build's binary folder, waits up to a timeout and returns its exit code
 * with its stdout and stderr decoded; RunCli is the shorthand for pelmora-cli.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a program of this build and keeps what it printed.
struct TCliResult {
    // Stays -1 after a timeout or a crash.
    int ExitCode = -1;
    QString Out;
    QString Err;
};

inline TCliResult RunProgram(const QString& program, const QStringList& arguments,
                             int timeoutMs = 60000) {
    QProcess process;
    process.start(QStringLiteral(BUILD_BIN_DIR "/") + program, arguments);
    TCliResult result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.Err = QStringLiteral("timed out");
        return result;
    }
    // A crash also gives -1, so a test never takes a signal number for an exit code.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

inline TCliResult RunCli(const QStringList& arguments, int timeoutMs = 60000) {
    return RunProgram(QStringLiteral("pelmora-cli"), arguments, timeoutMs);
}
