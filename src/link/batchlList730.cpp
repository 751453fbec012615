/*
 * Stores batches as owned pointers, so the reference Add returns stays valid as later batches are
 * added; Delete ignores an out-of-range index.
 */
#include "batchlList730.h"

T730Batch& T730BatchList::Add(qint32 number, const QString& name, qint32 readingCount) {
    auto batch = std::make_unique<T730Batch>();
    batch->Number = number;
    batch->Name = name;
    batch->ReadingCount = readingCount;
    FItems.push_back(std::move(batch));
    return *FItems.back();
}

void T730BatchList::Delete(int i) {
    if (IsIndex(i))
        FItems.erase(FItems.begin() + i);
}
