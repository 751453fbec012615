#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// How one upload ended, named as the command-line tool's JSON names it.
enum class TRecordResult { Ok, Unchanged, Failed, Skipped };

// One gauge programmed (or not) by any host: what a quality check later asks
// for. Texts that are not known are empty, never null, so that every record
// has every field.
struct TProductionRecord {
    QString Id;      // a UUID without braces; NewRecord makes one
    QDateTime Start; // UTC
    QDateTime End;   // UTC
    QString Host;
    QString Program;
    QString ProgramVersion;
    QString Port;          // as the user gave it
    QString Device;        // what it resolved to (a link's target)
    QString AdapterSerial; // the USB adapter's serial number, when the system reports one
    QString GaugeModel;
    QString GaugeFirmware;
    QString SetupFile;
    QString ScreenSha256; // hex, of the screen written
    TRecordResult Result = TRecordResult::Failed;
    QString FailureKind;          // such as "noAnswer"; empty unless failed
    std::optional<int> FirstPage; // the pages that hold new data, when any do
    std::optional<int> LastPage;
    bool Verified = false;
    QString Message;
    qint64 DurationMs = 0;

    // A record with a fresh id, this machine's host name and the program's
    // name and version filled in; the host adds the rest.
    static TProductionRecord NewRecord(const QString& program, const QString& version);

    bool operator==(const TProductionRecord& other) const;
    bool operator!=(const TProductionRecord& other) const { return !(*this == other); }
};

namespace Records {
// "ok", "unchanged", "failed", "skipped".
QString ResultName(TRecordResult result);
std::optional<TRecordResult> ResultFromName(const QString& name);
// The hex SHA-256 of a screen's bytes.
QString ScreenHash(const QByteArray& screenBytes);
// UTC with milliseconds and a Z, so that text order is time order.
QString TimeText(const QDateTime& time);
QDateTime TimeFromText(const QString& text);
} // namespace Records
