#pragma once

#include "batchlList730.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One decoded reading field; reused for all fields of a readings frame, so
// members a field does not set keep the previous field's values.
struct TBatchDataItem {
    bool Valid = false;
    bool NotCounted = false;
    qint32 NameIndex = 0;
    float Value = 0;
    QString Name;
};

// A little-endian IEEE single from 8 hexadecimal digits; NaN when the field
// does not decode to exactly 4 bytes.
double HexToSingle(const QByteArray& field);

// Decodes one 10-digit reading field (flag byte, single). batch is the batch
// being read, or null when none is chosen.
void DecodeReading(const QByteArray& field, const T730Batch* batch, TBatchDataItem& item);

struct TBatchDate {
    QDateTime Date;
    bool Invalid = false; // the field held no valid date: Date is now
};
// The packed-decimal date of a batch; "FFFFFFFF" means "no date" and gives now.
TBatchDate DecodeBatchDate(const QByteArray& field, const QDateTime& now);

// Decodes a 16-field batch-details text into batch. False, with batch left
// as it was, when one of the hexadecimal fields is not valid hexadecimal.
bool DecodeBatchDetails(const QByteArray& text, T730Batch& batch, const QDateTime& now,
                        bool& dateInvalid);
