#include "ProductionRecord.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QUuid>

namespace {

struct TResultName {
    TRecordResult Result;
    const char* Name;
};

const TResultName ResultNames[] = {
    {TRecordResult::Ok, "ok"},
    {TRecordResult::Unchanged, "unchanged"},
    {TRecordResult::Failed, "failed"},
    {TRecordResult::Skipped, "skipped"},
};

} // namespace

TProductionRecord TProductionRecord::NewRecord(const QString& program, const QString& version) {
    TProductionRecord record;
    record.Id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.Host = QSysInfo::machineHostName();
    record.Program = program;
    record.ProgramVersion = version;
    record.Start = QDateTime::currentDateTimeUtc();
    record.End = record.Start;
    return record;
}

bool TProductionRecord::operator==(const TProductionRecord& other) const {
    return Id == other.Id && Start == other.Start && End == other.End && Host == other.Host &&
           Program == other.Program && ProgramVersion == other.ProgramVersion &&
           Port == other.Port && Device == other.Device && AdapterSerial == other.AdapterSerial &&
           GaugeModel == other.GaugeModel && GaugeFirmware == other.GaugeFirmware &&
           SetupFile == other.SetupFile && ScreenSha256 == other.ScreenSha256 &&
           Result == other.Result && FailureKind == other.FailureKind &&
           FirstPage == other.FirstPage && LastPage == other.LastPage &&
           Verified == other.Verified && Message == other.Message && DurationMs == other.DurationMs;
}

namespace Records {

QString ResultName(TRecordResult result) {
    for (const TResultName& entry : ResultNames)
        if (entry.Result == result)
            return QString::fromLatin1(entry.Name);
    return QString();
}

std::optional<TRecordResult> ResultFromName(const QString& name) {
    for (const TResultName& entry : ResultNames)
        if (name == QLatin1String(entry.Name))
            return entry.Result;
    return std::nullopt;
}

QString ScreenHash(const QByteArray& screenBytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(screenBytes, QCryptographicHash::Sha256).toHex());
}

QString TimeText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime TimeFromText(const QString& text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.toUTC();
}

} // namespace Records
