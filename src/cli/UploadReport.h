#pragma once

#include "ProductionEvents.h"

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <vector>

// The one progress bar of every upload: "[#####...............]  25%".
QString ProgressBar(int written, int total);

// What a multi-port or watching upload prints. On a terminal one live line
// per port, redrawn in place; otherwise one line per event; with --json one
// JSON object per result on stdout. The summary table ends every run.
class TUploadReport : public TProductionListener {
  public:
    enum class TMode { Live, Lines, Json };
    explicit TUploadReport(TMode mode);

    void Identified(const TJobStatus& job) override;
    void ProgressChanged(const TJobStatus& job) override;
    void Finished(const TJobResult& result) override;
    void Skipped(const TJobResult& result) override;
    // A port event without a result (plugged in, unplugged, waiting).
    void Note(const QString& port, TPortEvent event, const QString& detail) override;
    // The table of every result (in port order, or as they came) and the counts.
    void Summary(bool byPort);

    int Succeeded() const { return FSucceeded; }
    int Unchanged() const { return FUnchanged; }
    int Failed() const { return FFailed; }
    int SkippedCount() const { return FSkipped; }

  private:
    struct TRecord {
        QString Port;
        QString Model;
        QString Result;
        QString Message;
        qint64 Ms = 0;
    };
    struct TRow {
        QString Port;
        QString Text;
    };
    void SetRow(const QString& port, const QString& text);
    void Redraw();
    void PrintLine(const QString& line);
    void PrintJson(const TJobResult& result);
    QString Row(const QString& port, const QString& gauge, const QString& text) const;

    TMode FMode;
    std::vector<TRecord> FRecords;
    std::vector<TRow> FRows;
    int FDrawnRows = 0;
    bool FDirty = false;
    QTimer FRedrawTimer;
    int FSucceeded = 0;
    int FUnchanged = 0;
    int FFailed = 0;
    int FSkipped = 0;
};
