/*
 * Keeps FCountedReadings in step with the list: Add raises it and Delete lowers it only for
 * readings not marked NotCounted, and Clear resets it. CountedReadings therefore needs no scan.
 */
#include "readinglist730.h"

void T730ReadingList::Clear() {
    FItems.clear();
    FCountedReadings = 0;
}

void T730ReadingList::Add(qint32 index, const QString& name, double value, bool notCounted,
                          qint32 nameIndex) {
    auto reading = std::make_unique<T730Reading>();
    reading->Index = index;
    reading->Name = name;
    reading->Value = value;
    reading->NotCounted = notCounted;
    reading->NameIndex = nameIndex;
    FItems.push_back(std::move(reading));
    if (!notCounted)
        ++FCountedReadings;
}

void T730ReadingList::Delete(int i) {
    if (i < 0 || i >= Count())
        return;
    if (!FItems[size_t(i)]->NotCounted)
        --FCountedReadings;
    FItems.erase(FItems.begin() + i);
}
