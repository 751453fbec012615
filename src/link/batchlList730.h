#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One stored batch: the first three fields come from the batch list, the
// rest from the batch-details message.
struct T730Batch {
    qint32 Number = 0;
    QString Name;
    qint32 ReadingCount = 0;
    uint8_t DetailCode14 = 0;
    uint8_t DetailCode15 = 0;
    QDateTime Date;
    QString DetailText3;
    QString DetailText4;
    QString Names[2];
    uint8_t DetailCode7 = 0;
    qint32 DetailNumber8 = 0;
    uint8_t DetailCode9 = 0;
    double DetailValue10 = 0;
    double DetailValue11 = 0;
    double DetailValue12 = 0;
    bool DetailFlag13 = false;
};

// The gauge's batches in the order the batch list gave them.
class T730BatchList {
  public:
    void Clear() { FItems.clear(); }
    T730Batch& Add(qint32 number, const QString& name, qint32 readingCount);
    void Delete(int i);
    int Count() const { return int(FItems.size()); }
    bool IsIndex(int i) const { return i >= 0 && i < Count(); }
    T730Batch& Items(int i) { return *FItems.at(size_t(i)); }
    const T730Batch& Items(int i) const { return *FItems.at(size_t(i)); }

  private:
    std::vector<std::unique_ptr<T730Batch>> FItems;
};
