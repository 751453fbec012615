#include "UploadReport.h"

#include "CliCommand.h"
#include "ComPortList.h"
#include "PrintableText.h"
#include "UploadJob.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

constexpr int RedrawMs = 100;
constexpr int BarWidth = 20;

QString Seconds(qint64 ms) {
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

qint64 JobMs(const TUploadJob& job) {
    return job.StartTime.isValid() && job.EndTime.isValid() ? job.StartTime.msecsTo(job.EndTime) : 0;
}

QString Gauge(const TUploadJob& job) {
    if (!job.Identified)
        return QString();
    return QStringLiteral("%1 fw %2").arg(job.Model, job.Firmware);
}

QString Pages(const TUploadJob& job) {
    return QStringLiteral("pages %1 to %2").arg(job.FirstPage).arg(job.LastPage);
}

QString Timestamp(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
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

void TUploadReport::Identified(const TUploadJob& job) {
    if (FMode == TMode::Lines)
        PrintLine(QStringLiteral("%1: gauge %2, firmware %3").arg(job.Port, job.Model, job.Firmware));
    Changed(job);
}

void TUploadReport::Changed(const TUploadJob& job) {
    if (FMode != TMode::Live)
        return;
    QString text = job.Port.leftJustified(20) + QLatin1Char(' ') + Gauge(job).leftJustified(12) + QLatin1Char(' ');
    if (job.ProgressMax > 0 && job.Phase == QLatin1String("uploading")) {
        const int shown = qBound(0, job.ProgressPos, job.ProgressMax); // the last frame is one past the end
        const int filled = shown * BarWidth / job.ProgressMax;
        text += QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('.')) +
                QStringLiteral("] %1% ").arg(shown * 100 / job.ProgressMax, 3);
    }
    SetRow(job.Port, text + job.Phase);
}

void TUploadReport::Finished(const TUploadJob& job) {
    const bool ok = job.Result == TUploadJob::TResult::Succeeded;
    ok ? ++FSucceeded : ++FFailed;
    FRecords.push_back({job.Port, job.Model, ok ? QStringLiteral("ok") : QStringLiteral("FAILED"), job.Message,
                        JobMs(job)});
    QString outcome = ok ? QStringLiteral("OK, %1 written%2").arg(Pages(job), job.Verified ? QStringLiteral(" and verified") : QString())
                         : QStringLiteral("FAILED: %1").arg(job.Message);
    if (ok && !job.Message.isEmpty())
        outcome += QStringLiteral(" (%1)").arg(job.Message);
    switch (FMode) {
    case TMode::Live:
        SetRow(job.Port, job.Port.leftJustified(20) + QLatin1Char(' ') + Gauge(job).leftJustified(12) + QLatin1Char(' ') +
                             outcome + QStringLiteral(" (%1)").arg(Seconds(JobMs(job))));
        Redraw();
        break;
    case TMode::Lines:
        PrintLine(QStringLiteral("%1: %2 (%3)").arg(job.Port, outcome, Seconds(JobMs(job))));
        break;
    case TMode::Json:
        PrintJson(job.Port, &job, ok ? QStringLiteral("ok") : QStringLiteral("failed"), job.Message);
        break;
    }
}

void TUploadReport::Skipped(const QString& port, const QString& reason) {
    ++FSkipped;
    FRecords.push_back({port, QString(), QStringLiteral("skipped"), reason, 0});
    switch (FMode) {
    case TMode::Live:
        SetRow(port, port.leftJustified(20) + QLatin1Char(' ') + QString().leftJustified(12) +
                         QStringLiteral(" skipped: ") + reason);
        Redraw();
        break;
    case TMode::Lines:
        PrintLine(QStringLiteral("%1: skipped: %2").arg(port, reason));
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
        SetRow(port, port.leftJustified(20) + QLatin1Char(' ') + QString().leftJustified(12) + QLatin1Char(' ') + text);
}

void TUploadReport::PrintJson(const QString& port, const TUploadJob* job, const QString& result,
                              const QString& message) {
    QJsonObject line;
    line[QStringLiteral("port")] = port;
    line[QStringLiteral("model")] = job && job->Identified ? QJsonValue(job->Model) : QJsonValue();
    line[QStringLiteral("firmware")] = job && job->Identified ? QJsonValue(job->Firmware) : QJsonValue();
    const bool written = job && job->FirstPage >= 0;
    line[QStringLiteral("firstPage")] = written ? QJsonValue(job->FirstPage) : QJsonValue();
    line[QStringLiteral("lastPage")] = written ? QJsonValue(job->LastPage) : QJsonValue();
    line[QStringLiteral("verified")] = job && job->Verified;
    line[QStringLiteral("result")] = result;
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
    out << "\n" << QStringLiteral("PORT").leftJustified(width) << "  " << QStringLiteral("MODEL").leftJustified(5) << "  "
        << QStringLiteral("RESULT").leftJustified(7) << "  " << QStringLiteral("TIME").rightJustified(7) << "\n";
    for (const TRecord& record : FRecords) {
        out << record.Port.leftJustified(width) << "  "
            << PrintableText(record.Model.isEmpty() ? QStringLiteral("-") : record.Model).leftJustified(5) << "  "
            << record.Result.leftJustified(7) << "  " << Seconds(record.Ms).rightJustified(7);
        if (!record.Message.isEmpty())
            out << "  " << PrintableText(record.Message);
        out << "\n";
    }
    out << "Programmed: " << FSucceeded << ", failed: " << FFailed << ", skipped: " << FSkipped << "\n";
    out.flush();
}
