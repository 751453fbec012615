#pragma once

#include "StationTexts.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <vector>

// One result as the log shows it.
struct TLogEntry {
    QDateTime Time;
    QString Port;
    QString Gauge;
    TOutcome Outcome = TOutcome::Failed;
    QString Message;
};

TLogEntry LogEntryFor(const TJobResult& result);

// Every result of the station, newest first. Fed by the window from the
// engine's results; only this model knows where its rows come from.
class TStationLog : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum TColumn { TimeColumn, PortColumn, GaugeColumn, ResultColumn, MessageColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void Add(const TLogEntry& entry);
    const TLogEntry& Entry(int row) const { return FEntries.at(FEntries.size() - 1 - size_t(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    // Oldest first, so that adding the newest is cheap; rows count from the end.
    std::vector<TLogEntry> FEntries;
};
