/*
 * Turns engine job results into log entries and keeps them in a table model that shows the newest
 * row first. LogEntryFor stamps a result with its end time and builds its gauge text and outcome
 * through StationTexts. Add keeps the vector sorted by time, oldest first, and turns the insertion
 * point into a reversed row before telling the views. data and Entry read rows counting from the
 * end of the vector.
 */
#include "StationLog.h"

#include <algorithm>

#include <QBrush>

TLogEntry LogEntryFor(const TJobResult& result) {
    TLogEntry entry;
    // A result without a valid end time is logged at the moment it is turned into an entry.
    entry.Time = result.EndTime.isValid() ? result.EndTime : QDateTime::currentDateTime();
    entry.Port = result.Port;
    entry.Gauge = StationTexts::GaugeText(result.Model, result.Firmware);
    entry.Outcome = OutcomeOf(result);
    entry.Message = result.Message;
    return entry;
}

void TStationLog::Add(const TLogEntry& entry) {
    // By end time: a result reported a moment after a later one still goes below it.
    const auto place =
        std::upper_bound(FEntries.begin(), FEntries.end(), entry,
                         [](const TLogEntry& a, const TLogEntry& b) { return a.Time < b.Time; });
    // Rows count from the end of the vector. With entries at times 1, 3 and 5, a new one at 4
    // lands at index 2, so row is 3 - 2 = 1, just below the newest. upper_bound puts an equal time
    // after its equals, so it shows above them.
    const int row = int(FEntries.end() - place);
    beginInsertRows(QModelIndex(), row, row);
    FEntries.insert(place, entry);
    endInsertRows();
}

int TStationLog::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FEntries.size());
}

int TStationLog::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TStationLog::data(const QModelIndex& index, int role) const {
    // A row past the end gets nothing, so an index left over from an older state never reaches
    // Entry's at().
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const TLogEntry& entry = Entry(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case TimeColumn:
            return entry.Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case PortColumn:
            return entry.Port;
        case GaugeColumn:
            return entry.Gauge;
        case ResultColumn:
            return StationTexts::OutcomeSymbol(entry.Outcome) + QLatin1Char(' ') +
                   StationTexts::OutcomeTitle(entry.Outcome);
        case MessageColumn:
            return entry.Message;
        default:
            return QVariant();
        }
    }
    // Only the result column is coloured; every other column keeps the view's own text colour.
    if (role == Qt::ForegroundRole && index.column() == ResultColumn)
        return QBrush(StationTexts::OutcomeColour(entry.Outcome));
    return QVariant();
}

QVariant TStationLog::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case PortColumn:
        return tr("Port");
    case GaugeColumn:
        return tr("Gauge");
    case ResultColumn:
        return tr("Result");
    case MessageColumn:
        return tr("Details");
    default:
        return QVariant();
    }
}
