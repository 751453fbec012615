#include "TMetaBudget.h"

#include "TCancelScope.h"
#include "TMetaReader.h"

namespace {

// Counts are never negative and stay far below the qint64 range: each
// addition is checked against its limit before it is kept.
void Add(qint64& total, qint64 amount, qint64 limit, const char* what) {
    if (amount < 0 || amount > limit - total)
        TMetaReader::Fail(QStringLiteral("it needs more than the limit of %1 %2 for one picture")
                              .arg(limit)
                              .arg(QLatin1String(what)));
    total += amount;
    TCancelScope::ThrowIfCancelled();
}

} // namespace

void TMetaBudget::AddBitmapPixels(qint64 pixels) {
    Add(FBitmapPixels, pixels, MaxBitmapPixels, "bitmap pixels");
}

void TMetaBudget::AddCharacters(qint64 characters) {
    Add(FCharacters, characters, MaxCharacters, "characters of text");
}

void TMetaBudget::AddPoints(qint64 points) { Add(FPoints, points, MaxPoints, "points of shapes, paths and regions"); }
