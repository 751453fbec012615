#pragma once

#include "TUploadSession.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

class TCliRecording;

// The upload options beyond one port: several --port, --all, --watch, --json.
struct TMultiUploadOptions {
    QCommandLineOption All;
    QCommandLineOption Watch;
    QCommandLineOption Json;
    QCommandLineOption Interval;
    QCommandLineOption Force;
    explicit TMultiUploadOptions(QCommandLineParser& parser);
    // True when the call is for more than the one plain --port.
    bool Wanted(const QCommandLineParser& parser, const QCommandLineOption& port) const;
};

// Uploads to a fixed set of ports, or watches them, and prints as it goes.
// Exit code: 0 when every gauge succeeded, 1 when any failed or none was
// there to program, 128 + the signal when interrupted (watching, a signal
// is the normal end).
int RunMultiUpload(const QCommandLineParser& parser, const TMultiUploadOptions& options,
                   const QCommandLineOption& port, const QString& setupFile,
                   TUploadSession::TVerify verify, const TCliRecording& recording);
