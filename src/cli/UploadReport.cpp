#include "UploadReport.h"

#include "CliCommand.h"
#include "ComPortList.h"
#include "PrintableText.h"
#include "UploadJob.h"

#include <QCoreApplication>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

constexpr int RedrawMs = 100;
constexpr int BarWidth = 20;
constexpr int PortWidth = 20;
constexpr int GaugeWidth = 12;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(UploadReport)
};

QString Seconds(qint64 ms) {
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

qint64 JobMs(const TUploadJob& job) {
    return job.StartTime.isValid() && job.EndTime.isValid() ? job.StartTime.msecsTo(job.EndTime) : 0;
}

QString Gauge(const TUploadJob& job) {
    if (job.OpenFailed() || !job.Session().Identified())
        return QString();
    return Text::tr("%1 fw %2").arg(job.Session().Model(), job.Session().Firmware());
}

QString Timestamp(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QString StateText(TUploadSession::TState state) {
    switch (state) {
    case TUploadSession::TState::Looking: return Text::tr("looking for the gauge");
    case TUploadSession::TState::Checking: return Text::tr("reading what the gauge holds");
    case TUploadSession::TState::Uploading: return Text::tr("uploading");
    case TUploadSession::TState::Verifying: return Text::tr("verifying");
    case TUploadSession::TState::Done: return Text::tr("releasing the port");
    }
    return QString();
}

// The result's word in the table and in JSON (English, stable).
QString ResultName(const TUploadJob& job) {
    if (!job.Succeeded())
        return QStringLiteral("failed");
    return job.Session().Result() == TUploadSession::TResult::Unchanged ? QStringLiteral("unchanged")
                                                                         : QStringLiteral("ok");
}

QString Outcome(const TUploadJob& job) {
    if (!job.Succeeded())
        return Text::tr("FAILED: %1").arg(job.Message());
    const TUploadSession& session = job.Session();
    switch (session.Result()) {
    case TUploadSession::TResult::Unchanged:
        return Text::tr("unchanged: %1").arg(session.Message());
    case TUploadSession::TResult::Verified:
        return Text::tr("OK, pages %1 to %2 written and verified").arg(session.FirstPage()).arg(session.LastPage());
    default:
        return Text::tr("OK, pages %1 to %2 written, not verified (%3)")
            .arg(session.FirstPage())
            .arg(session.LastPage())
            .arg(session.Message());
    }
}

} // namespace

TUploadReport::TUploadReport(TMode mode) : FMode(mode) {
    FRedrawTimer.setInterval(RedrawMs);
    QObject::connect(&FRedrawTimer, &QTimer::timeout, [this] {
        if (FDirty)
            Redraw();
    });
    if (FMode == TMode::Live)
        FRedrawTimer.start();
}

void TUploadReport::PrintLine(const QString& line) {
    Cli::Out() << PrintableText(line) << "\n"; // the gauge's texts are part of it
    Cli::Out().flush();
}

QString TUploadReport::Row(const QString& port, const QString& gauge, const QString& text) const {
    return port.leftJustified(PortWidth) + QLatin1Char(' ') + gauge.leftJustified(GaugeWidth) + QLatin1Char(' ') + text;
}

void TUploadReport::Identified(const TUploadJob& job) {
    if (FMode == TMode::Lines)
        PrintLine(Text::tr("%1: gauge %2, firmware %3").arg(job.Port, job.Session().Model(), job.Session().Firmware()));
    Changed(job);
}

void TUploadReport::Changed(const TUploadJob& job) {
    if (FMode != TMode::Live)
        return;
    QString text;
    const TUploadSession::TState state = job.Session().State();
    if (job.ProgressTotal > 0 && state == TUploadSession::TState::Uploading) {
        const int filled = job.ProgressWritten * BarWidth / job.ProgressTotal;
        text += QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('.')) +
                QStringLiteral("] %1% ").arg(job.ProgressWritten * 100 / job.ProgressTotal, 3);
    }
    SetRow(job.Port, Row(job.Port, Gauge(job), text + StateText(state)));
}

void TUploadReport::Finished(const TUploadJob& job) {
    const QString result = ResultName(job);
    if (!job.Succeeded())
        ++FFailed;
    else if (result == QLatin1String("unchanged"))
        ++FUnchanged;
    else
        ++FSucceeded;
    const bool identified = !job.OpenFailed() && job.Session().Identified();
    FRecords.push_back({job.Port, identified ? job.Session().Model() : QString(),
                        job.Succeeded() ? result : QStringLiteral("FAILED"), job.Message(), JobMs(job)});
    const QString outcome = Outcome(job);
    switch (FMode) {
    case TMode::Live:
        SetRow(job.Port, Row(job.Port, Gauge(job), outcome + QStringLiteral(" (%1)").arg(Seconds(JobMs(job)))));
        Redraw();
        break;
    case TMode::Lines:
        PrintLine(QStringLiteral("%1: %2 (%3)").arg(job.Port, outcome, Seconds(JobMs(job))));
        break;
    case TMode::Json:
        PrintJson(job.Port, &job, result, job.Succeeded() && job.Session().Result() == TUploadSession::TResult::Verified
                                              ? QString()
                                              : job.Message());
        break;
    }
}

void TUploadReport::Skipped(const QString& port, const QString& reason) {
    ++FSkipped;
    FRecords.push_back({port, QString(), QStringLiteral("skipped"), reason, 0});
    switch (FMode) {
    case TMode::Live:
        SetRow(port, Row(port, QString(), Text::tr("skipped: %1").arg(reason)));
        Redraw();
        break;
    case TMode::Lines:
        PrintLine(QStringLiteral("%1: %2").arg(port, Text::tr("skipped: %1").arg(reason)));
        break;
    case TMode::Json:
        PrintJson(port, nullptr, QStringLiteral("skipped"), reason);
        break;
    }
}

void TUploadReport::Note(const QString& port, const QString& text) {
    if (FMode == TMode::Lines)
        PrintLine(QStringLiteral("%1: %2").arg(port, text));
    else if (FMode == TMode::Live)
        SetRow(port, Row(port, QString(), text));
}

void TUploadReport::PrintJson(const QString& port, const TUploadJob* job, const QString& result,
                              const QString& message) {
    const TUploadSession* session = job && !job->OpenFailed() ? &job->Session() : nullptr;
    const bool identified = session && session->Identified();
    QJsonObject line;
    line[QStringLiteral("port")] = port;
    line[QStringLiteral("model")] = identified ? QJsonValue(session->Model()) : QJsonValue();
    line[QStringLiteral("firmware")] = identified ? QJsonValue(session->Firmware()) : QJsonValue();
    // The pages that hold new data, also after a failure midway.
    const bool written = session && session->PagesWritten() > 0;
    line[QStringLiteral("firstPage")] = written ? QJsonValue(session->FirstPage()) : QJsonValue();
    line[QStringLiteral("lastPage")] = written ? QJsonValue(session->WrittenLast()) : QJsonValue();
    line[QStringLiteral("verified")] = session && (session->Result() == TUploadSession::TResult::Verified ||
                                                   session->Result() == TUploadSession::TResult::Unchanged);
    line[QStringLiteral("partlyWritten")] = session && !session->Succeeded() &&
                                            session->Held() == TUploadSession::THeld::Part;
    line[QStringLiteral("result")] = result;
    line[QStringLiteral("failure")] = session && session->Failure() != TUploadSession::TFailure::None
                                          ? QJsonValue(QString::fromLatin1(TUploadSession::FailureName(session->Failure())))
                                          : QJsonValue();
    line[QStringLiteral("message")] = message;
    const QDateTime now = QDateTime::currentDateTime();
    line[QStringLiteral("start")] = Timestamp(job ? job->StartTime : now);
    line[QStringLiteral("end")] = Timestamp(job ? job->EndTime : now);
    PrintLine(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
}

void TUploadReport::SetRow(const QString& port, const QString& text) {
    for (TRow& row : FRows)
        if (row.Port == port) {
            FDirty = FDirty || row.Text != text;
            row.Text = text;
            return;
        }
    FRows.push_back({port, text});
    FDirty = true;
}

void TUploadReport::Redraw() {
    QTextStream& out = Cli::Out();
    if (FDrawnRows > 0)
        out << "\x1b[" << FDrawnRows << "A";
    for (const TRow& row : FRows)
        out << "\r\x1b[2K" << PrintableText(row.Text) << "\n";
    FDrawnRows = int(FRows.size());
    FDirty = false;
    out.flush();
}

void TUploadReport::Summary(bool byPort) {
    if (byPort)
        std::stable_sort(FRecords.begin(), FRecords.end(), [](const TRecord& a, const TRecord& b) {
            return CompareComPortNames(a.Port, b.Port) < 0;
        });
    if (FMode == TMode::Live) {
        FRedrawTimer.stop();
        Redraw();
    }
    // With --json stdout carries only the result lines.
    QTextStream& out = FMode == TMode::Json ? Cli::Err() : Cli::Out();
    qsizetype width = 4;
    for (const TRecord& record : FRecords)
        width = qMax(width, record.Port.size());
    out << "\n" << Text::tr("PORT").leftJustified(width) << "  " << Text::tr("MODEL").leftJustified(5) << "  "
        << Text::tr("RESULT").leftJustified(7) << "  " << Text::tr("TIME").rightJustified(7) << "\n";
    for (const TRecord& record : FRecords) {
        out << record.Port.leftJustified(width) << "  "
            << PrintableText(record.Model.isEmpty() ? QStringLiteral("-") : record.Model).leftJustified(5) << "  "
            << record.Result.leftJustified(7) << "  " << Seconds(record.Ms).rightJustified(7);
        if (!record.Message.isEmpty())
            out << "  " << PrintableText(record.Message);
        out << "\n";
    }
    out << Text::tr("Programmed: %1, failed: %2, skipped: %3, unchanged: %4")
               .arg(FSucceeded)
               .arg(FFailed)
               .arg(FSkipped)
               .arg(FUnchanged)
        << "\n";
    out.flush();
}
