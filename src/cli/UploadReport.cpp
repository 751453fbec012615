/*
 * Turns the events of many upload jobs into output in one of three modes. Live keeps one row per
 * port in FRows, marks them dirty on change and lets a timer redraw them, or redraws at once when
 * a result arrives. Lines prints one line per event. Json prints one compact object per result and
 * nothing else on stdout. Every result also goes into FRecords and the counters, which Summary
 * prints as a table at the end. Line and table output passes through PrintableText.
 */
#include "UploadReport.h"

#include "CliCommand.h"
#include "ComPortList.h"
#include "PrintableText.h"

#include <QCoreApplication>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// A live redraw happens at most once every 100 ms, however often the rows change.
constexpr int RedrawMs = 100;
constexpr int BarWidth = 20;
constexpr int PortWidth = 20;
constexpr int GaugeWidth = 12;

// This exists only to give tr() the UploadReport translation context.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(UploadReport)
};

// The time has one decimal place, for example 1234 ms gives "1.2 s".
QString Seconds(qint64 ms) {
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

// The gauge column stays blank until the gauge has identified itself.
QString Gauge(bool identified, const QString& model, const QString& firmware) {
    return identified ? Text::tr("%1 fw %2").arg(model, firmware) : QString();
}

// A time that was never set gives an empty string; a valid one is written in UTC with
// milliseconds.
QString Timestamp(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QString StateText(TUploadSession::TState state) {
    switch (state) {
    case TUploadSession::TState::Looking:
        return Text::tr("looking for the gauge");
    case TUploadSession::TState::Checking:
        return Text::tr("reading what the gauge holds");
    case TUploadSession::TState::Uploading:
        return Text::tr("uploading");
    case TUploadSession::TState::Verifying:
        return Text::tr("verifying");
    case TUploadSession::TState::Done:
        return Text::tr("releasing the port");
    }
    return QString();
}

// The result's word in the table and in JSON (English, stable).
QString ResultName(TResultKind kind) {
    switch (kind) {
    case TResultKind::Ok:
        return QStringLiteral("ok");
    case TResultKind::Unchanged:
        return QStringLiteral("unchanged");
    case TResultKind::Failed:
        return QStringLiteral("failed");
    case TResultKind::Skipped:
        return QStringLiteral("skipped");
    }
    return QString();
}

// Skipped falls through to the FAILED text like Failed. An unverified Ok shows the job's message
// as the reason it was not verified.
QString Outcome(const TJobResult& result) {
    switch (result.Kind) {
    case TResultKind::Unchanged:
        return Text::tr("unchanged: %1").arg(result.Message);
    case TResultKind::Ok:
        if (result.Verified)
            return Text::tr("OK, pages %1 to %2 written and verified")
                .arg(result.FirstPage)
                .arg(result.LastPage);
        return Text::tr("OK, pages %1 to %2 written, not verified (%3)")
            .arg(result.FirstPage)
            .arg(result.LastPage)
            .arg(result.Message);
    case TResultKind::Failed:
    case TResultKind::Skipped:
        break;
    }
    return Text::tr("FAILED: %1").arg(result.Message);
}

} // namespace

// written is clamped to 0..total, so the bar never overflows. For example, written 7 and total 9
// give filled 7*20/9 = 15 and 700/9 = 77, which prints as "[###############.....]  77%". A total
// of zero or less gives an empty string.
QString ProgressBar(int written, int total) {
    if (total <= 0)
        return QString();
    const int filled = qBound(0, written, total) * BarWidth / total;
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(BarWidth - filled, QLatin1Char('.')) +
           QStringLiteral("] %1%").arg(qBound(0, written, total) * 100 / total, 3);
}

// The timer runs only in Live mode. Each tick redraws only when something changed since the last
// redraw.
TUploadReport::TUploadReport(TMode mode) : FMode(mode) {
    FRedrawTimer.setInterval(RedrawMs);
    QObject::connect(&FRedrawTimer, &QTimer::timeout, [this] {
        if (FDirty)
            Redraw();
    });
    if (FMode == TMode::Live)
        FRedrawTimer.start();
}

// Each line is flushed at once, so a reader on a pipe sees it as it happens.
void TUploadReport::PrintLine(const QString& line) {
    Cli::Out() << PrintableText(line) << "\n"; // the gauge's texts are part of it
    Cli::Out().flush();
}

// leftJustified pads but never cuts, so a port name longer than 20 characters pushes the later
// columns right.
QString TUploadReport::Row(const QString& port, const QString& gauge, const QString& text) const {
    return port.leftJustified(PortWidth) + QLatin1Char(' ') + gauge.leftJustified(GaugeWidth) +
           QLatin1Char(' ') + text;
}

// Json mode prints nothing here; its only output is the result line.
void TUploadReport::Identified(const TJobStatus& job) {
    if (FMode == TMode::Lines)
        PrintLine(Text::tr("%1: gauge %2, firmware %3").arg(job.Port, job.Model, job.Firmware));
    ProgressChanged(job);
}

void TUploadReport::ProgressChanged(const TJobStatus& job) {
    if (FMode != TMode::Live)
        return;
    QString text;
    // The bar appears only while uploading with a known total; other states show just their text.
    if (job.ProgressTotal > 0 && job.State == TUploadSession::TState::Uploading)
        text += ProgressBar(job.ProgressWritten, job.ProgressTotal) + QLatin1Char(' ');
    SetRow(job.Port, Row(job.Port, Gauge(job.Identified, job.Model, job.Firmware),
                         text + StateText(job.State)));
}

// Skipped results that arrive here count as failed. Only Skipped() counts into FSkipped.
void TUploadReport::Finished(const TJobResult& result) {
    switch (result.Kind) {
    case TResultKind::Ok:
        ++FSucceeded;
        break;
    case TResultKind::Unchanged:
        ++FUnchanged;
        break;
    case TResultKind::Failed:
    case TResultKind::Skipped:
        ++FFailed;
        break;
    }
    // The summary table shows FAILED for failed and skipped results alike, while JSON uses the
    // lowercase word from ResultName.
    const bool failed = result.Kind == TResultKind::Failed || result.Kind == TResultKind::Skipped;
    FRecords.push_back({result.Port, result.Model,
                        failed ? QStringLiteral("FAILED") : ResultName(result.Kind), result.Message,
                        result.Milliseconds()});
    const QString outcome = Outcome(result);
    const QString gauge = Gauge(result.Identified, result.Model, result.Firmware);
    switch (FMode) {
    case TMode::Live:
        SetRow(result.Port,
               Row(result.Port, gauge,
                   outcome + QStringLiteral(" (%1)").arg(Seconds(result.Milliseconds()))));
        // The final row is drawn at once, not on the next timer tick, so it appears even if the
        // run ends now.
        Redraw();
        break;
    case TMode::Lines:
        PrintLine(QStringLiteral("%1: %2 (%3)")
                      .arg(result.Port, outcome, Seconds(result.Milliseconds())));
        break;
    case TMode::Json:
        PrintJson(result);
        break;
    }
}

void TUploadReport::Skipped(const TJobResult& result) {
    ++FSkipped;
    // A skipped port has no model and takes no time in the table.
    FRecords.push_back({result.Port, QString(), QStringLiteral("skipped"), result.Message, 0});
    switch (FMode) {
    case TMode::Live:
        SetRow(result.Port,
               Row(result.Port, QString(), Text::tr("skipped: %1").arg(result.Message)));
        Redraw();
        break;
    case TMode::Lines:
        PrintLine(
            QStringLiteral("%1: %2").arg(result.Port, Text::tr("skipped: %1").arg(result.Message)));
        break;
    case TMode::Json:
        PrintJson(result);
        break;
    }
}

// In Json mode notes are dropped, so stdout carries only result objects.
void TUploadReport::Note(const QString& port, TPortEvent event, const QString& detail) {
    const QString text = PortEventText(event, detail);
    if (FMode == TMode::Lines)
        PrintLine(QStringLiteral("%1: %2").arg(port, text));
    else if (FMode == TMode::Live)
        SetRow(port, Row(port, QString(), text));
}

void TUploadReport::PrintJson(const TJobResult& result) {
    QJsonObject line;
    line[QStringLiteral("port")] = result.Port;
    // Model and firmware are JSON null, not empty strings, when the gauge never identified itself.
    line[QStringLiteral("model")] = result.Identified ? QJsonValue(result.Model) : QJsonValue();
    line[QStringLiteral("firmware")] =
        result.Identified ? QJsonValue(result.Firmware) : QJsonValue();
    // The pages that hold new data, also after a failure midway.
    const bool written = result.PagesWritten > 0;
    line[QStringLiteral("firstPage")] = written ? QJsonValue(result.FirstPage) : QJsonValue();
    // lastPage comes from WrittenLast(), not LastPage, so it marks where writing really stopped.
    line[QStringLiteral("lastPage")] = written ? QJsonValue(result.WrittenLast()) : QJsonValue();
    line[QStringLiteral("verified")] = result.Verified;
    line[QStringLiteral("partlyWritten")] = result.PartlyWritten;
    line[QStringLiteral("result")] = ResultName(result.Kind);
    const char* failure = ResultFailureName(result);
    line[QStringLiteral("failure")] =
        failure ? QJsonValue(QString::fromLatin1(failure)) : QJsonValue();
    // A verified upload needs no words.
    line[QStringLiteral("message")] =
        result.Kind == TResultKind::Ok && result.Verified ? QString() : result.Message;
    line[QStringLiteral("start")] = Timestamp(result.StartTime);
    line[QStringLiteral("end")] = Timestamp(result.EndTime);
    // The serialiser escapes what JSON must; escaping its output again would
    // break the format.
    Cli::Out() << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) << "\n";
    Cli::Out().flush();
}

// A port seen for the first time is added at the bottom, so rows keep the order ports appeared. An
// unchanged text leaves FDirty as it was, so repeating the same progress does not trigger a
// redraw.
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

// Using the ANSI cursor-up sequence, the cursor moves back over the rows drawn last time. Then
// each row is cleared and rewritten, so rows are replaced in place rather than scrolled.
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

// stable_sort keeps the arrival order of records with equal port names.
void TUploadReport::Summary(bool byPort) {
    if (byPort)
        std::stable_sort(FRecords.begin(), FRecords.end(), [](const TRecord& a, const TRecord& b) {
            return CompareComPortNames(a.Port, b.Port) < 0;
        });
    // The timer stops and a last redraw runs, so the live rows are final before the table prints
    // under them.
    if (FMode == TMode::Live) {
        FRedrawTimer.stop();
        Redraw();
    }
    // With --json stdout carries only the result lines.
    QTextStream& out = FMode == TMode::Json ? Cli::Err() : Cli::Out();
    // The port column is at least 4 wide and grows to the longest printable port name. For
    // example, "/dev/ttyUSB10" makes it 13.
    qsizetype width = 4;
    for (const TRecord& record : FRecords)
        width = qMax(width, PrintableText(record.Port).size());
    out << "\n"
        << Text::tr("PORT").leftJustified(width) << "  " << Text::tr("MODEL").leftJustified(5)
        << "  " << Text::tr("RESULT").leftJustified(7) << "  " << Text::tr("TIME").rightJustified(7)
        << "\n";
    for (const TRecord& record : FRecords) {
        out << PrintableText(record.Port).leftJustified(width) << "  "
            << PrintableText(record.Model.isEmpty() ? QStringLiteral("-") : record.Model)
                   .leftJustified(5)
            << "  " << record.Result.leftJustified(7) << "  "
            << Seconds(record.Ms).rightJustified(7);
        if (!record.Message.isEmpty())
            out << "  " << PrintableText(record.Message);
        out << "\n";
    }
    // The failed count includes skipped results that came through Finished, not only those through
    // Skipped.
    out << Text::tr("Programmed: %1, failed: %2, skipped: %3, unchanged: %4")
               .arg(FSucceeded)
               .arg(FFailed)
               .arg(FSkipped)
               .arg(FUnchanged)
        << "\n";
    out.flush();
}
