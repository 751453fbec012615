/*
 * Turns job results into production records and writes them. SessionResult condenses a finished
 * upload session into a TJobResult. RecordOf turns any result, skipped ports included, into a
 * record stamped with the application's name and version. TProductionRecorder sits between the
 * engine and its host: it writes a record for each result or skip, then passes it on, and forwards
 * other events untouched.
 */
#include "ProductionRecorder.h"

#include "RecordForwarder.h"
#include "UploadJob.h"

#include <QCoreApplication>
#include <QSerialPortInfo>

namespace {

TRecordResult RecordResult(TResultKind kind) {
    switch (kind) {
    case TResultKind::Ok:
        return TRecordResult::Ok;
    case TResultKind::Unchanged:
        return TRecordResult::Unchanged;
    case TResultKind::Skipped:
        return TRecordResult::Skipped;
    case TResultKind::Failed:
        // Failed, and any value outside the enum, records as Failed.
        break;
    }
    return TRecordResult::Failed;
}

// The failure as the JSON output names it; a port that did not open has no
// session failure, but a failed record always says what kind it was.
QString FailureKind(const TJobResult& result) {
    if (result.Kind != TResultKind::Failed)
        return QString();
    if (result.Failure != TUploadSession::TFailure::None)
        return QString::fromLatin1(TUploadSession::FailureName(result.Failure));
    // A port that did not open has Failure None, so its record says "portUnusable" whatever its
    // PortState. A failed session with no failure set gives an empty kind.
    return result.PortOpenFailed ? QStringLiteral("portUnusable") : QString();
}

} // namespace

namespace Production {

QString AdapterSerial(const QString& device) {
    const QSerialPortInfo info(device);
    // A device the system does not list gives an empty serial.
    return info.isNull() ? QString() : info.serialNumber();
}

TProductionRecord RecordOf(const TJobResult& result, const QString& setupFile,
                           const QByteArray& screenBytes) {
    TProductionRecord record = TProductionRecord::NewRecord(QCoreApplication::applicationName(),
                                                            QCoreApplication::applicationVersion());
    if (result.StartTime.isValid())
        record.Start = result.StartTime.toUTC();
    // A result without an end time gets End equal to Start.
    record.End = result.EndTime.isValid() ? result.EndTime.toUTC() : record.Start;
    record.Port = result.Port;
    record.Device = result.SystemName;
    // Looked up by the resolved device, not the user's port name.
    record.AdapterSerial = AdapterSerial(result.SystemName);
    if (result.Identified) {
        record.GaugeModel = result.Model;
        record.GaugeFirmware = result.Firmware;
    }
    record.SetupFile = setupFile;
    record.ScreenSha256 = Records::ScreenHash(screenBytes);
    record.Result = RecordResult(result.Kind);
    record.FailureKind = FailureKind(result);
    // Pages go into the record only when some were written: FirstPage 4 with 3 pages written
    // records pages 4 to 6.
    if (result.PagesWritten > 0) {
        record.FirstPage = result.FirstPage;
        record.LastPage = result.WrittenLast();
    }
    record.Verified = result.Verified;
    record.Message = result.Message;
    record.DurationMs = result.Milliseconds();
    return record;
}

TJobResult SessionResult(const TUploadSession& session, const QString& port, const QString& device,
                         const QDateTime& start, const QDateTime& end) {
    TJobResult result;
    result.Port = port;
    result.SystemName = device;
    result.StartTime = start;
    result.EndTime = end;
    result.Message = session.Message();
    result.Identified = session.Identified();
    if (result.Identified) {
        result.Model = session.Model();
        result.Firmware = session.Firmware();
    }
    result.Failure = session.Failure();
    result.FirstPage = session.FirstPage();
    result.LastPage = session.LastPage();
    // A negative count is clamped to 0, so WrittenLast stays -1.
    result.PagesWritten = qMax(0, session.PagesWritten());
    // An unchanged gauge counts as verified: it was found holding the screen already.
    result.Verified = session.Result() == TUploadSession::TResult::Verified ||
                      session.Result() == TUploadSession::TResult::Unchanged;
    // Only a failed session can be partly written.
    result.PartlyWritten = !session.Succeeded() && session.Held() == TUploadSession::THeld::Part;
    if (!session.Succeeded())
        result.Kind = TResultKind::Failed;
    else if (session.Result() == TUploadSession::TResult::Unchanged)
        result.Kind = TResultKind::Unchanged;
    else
        result.Kind = TResultKind::Ok;
    return result;
}

} // namespace Production

TProductionRecorder::TProductionRecorder(TProductionListener& host, const TUploadSetup& setup)
    : FHost(host), FSetup(setup) {}

void TProductionRecorder::Finished(const TJobResult& result) {
    // The record is written before the host is told of the result.
    Write(result);
    FHost.Finished(result);
}

void TProductionRecorder::Skipped(const TJobResult& result) {
    Write(result);
    FHost.Skipped(result);
}

void TProductionRecorder::Write(const TJobResult& result) {
    // With records off, nothing is written and neither callback runs.
    if (!FSetup.Records.Enabled)
        return;
    const QString notKept = Records::Write(
        Production::RecordOf(result, FSetup.SetupFile, FSetup.Screen().Packed), FSetup.Records);
    // Records::Write returns a reason when the record was not kept, and empty when it was.
    if (!notKept.isEmpty()) {
        if (FSetup.OnRecordNotKept)
            FSetup.OnRecordNotKept(notKept);
    } else if (FSetup.OnRecordKept) {
        FSetup.OnRecordKept();
    }
}
