/*
 * Converts production records to and from the texts they are stored as. Result names go through
 * one table read both ways, the screen's hash is lowercase hex, and times are fixed-width UTC text
 * that TimeFromText reads back itself before falling back to Qt's parser; NewRecord fills in the
 * fields a host cannot know.
 */
#include "ProductionRecord.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

namespace {

struct TResultName {
    TRecordResult Result;
    const char* Name;
};

// One entry per TRecordResult; ResultName and ResultFromName both scan it, so a result left out
// here names as an empty text and its name parses as nothing.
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
    // End starts equal to Start, so a record the host never finishes has a zero span rather than
    // an unset end time.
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
    // Only reached for a value missing from the table.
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
    // Every output has the same 24 characters: four year digits, "-MM-dd", a "T" at index 10,
    // "HH:mm:ss", ".zzz" and a "Z" at index 23, which is the shape TimeFromText checks first.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime TimeFromText(const QString& text) {
    // Listing reads two per record: the fixed form is taken apart by hand,
    // anything else goes to Qt's general parser.
    const auto number = [&text](int from, int length, bool& ok) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text.at(i).unicode();
            // Once a non-digit is seen, ok stays false for every later field; the digits still add
            // into value, but the caller then discards the result.
            ok = ok && c >= u'0' && c <= u'9';
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    if (text.size() == 24 && text.at(10) == QLatin1Char('T') && text.at(23) == QLatin1Char('Z')) {
        bool ok = true;
        const QDate date(number(0, 4, ok), number(5, 2, ok), number(8, 2, ok));
        const QTime time(number(11, 2, ok), number(14, 2, ok), number(17, 2, ok),
                         number(20, 3, ok));
        // A well-formed but impossible value, such as hour 25, is not kept here but handed to the
        // general parser below.
        if (ok && date.isValid() && time.isValid())
            return QDateTime(date, time, QTimeZone::utc());
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

} // namespace Records
