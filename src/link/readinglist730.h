#pragma once

#include <QString>
#include <memory>
#include <vector>

// One reading of a batch as the gauge stored it.
struct T730Reading {
    qint32 Index = 0; // 1-based position given when added
    QString Name;     // the batch name string chosen by the reading's flags
    double Value = 0;
    bool NotCounted = false;
    qint32 NameIndex = 0; // which of the batch's two names Name is
};

// The readings of the batch being read, in arrival order; keeps count of
// those that count.
class T730ReadingList {
  public:
    void Clear();
    void Add(qint32 index, const QString& name, double value, bool notCounted, qint32 nameIndex);
    void Delete(int i);
    int Count() const { return int(FItems.size()); }
    const T730Reading& Items(int i) const { return *FItems.at(size_t(i)); }
    qint32 CountedReadings() const { return FCountedReadings; }

  private:
    std::vector<std::unique_ptr<T730Reading>> FItems;
    qint32 FCountedReadings = 0;
};
