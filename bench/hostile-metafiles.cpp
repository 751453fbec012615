// Converts generated hostile metafiles with pelmora-cli, one process each,
// and prints each file's wall time and peak memory against the targets
// (run in a Release build).
#include "HostileHarness.h"
#include "HostileMetafiles.h"

#include <QCoreApplication>
#include <iterator>

using namespace HostileMetafiles;

namespace {

using HostileHarness::TCase;

// Builds an EMF that holds records POLYLINE16 records of points points each; the point data alone
// takes 4 bytes a point, so 60 records of 65000 points carry about 15.6 MB of points.
QByteArray Polylines(int records, int points) {
    QByteArray all;
    for (int r = 0; r < records; ++r) {
        QByteArray body;
        // The four 32-bit values come first, as the bounding rectangle of the EMF POLYLINE16
        // layout; every point made below falls inside 0..99 by 0..49.
        for (qint32 v : {0, 0, 99, 49})
            Put32(body, quint32(v));
        Put32(body, quint32(points));
        // Point i is (i % 100, i*7 % 50), so the line jumps back and forth inside that box; for i
        // = 10 it is (10, 20).
        for (int i = 0; i < points; ++i) {
            Put16(body, quint16(i % 100));
            Put16(body, quint16((i * 7) % 50));
        }
        all += EmfRecord(87, body); // POLYLINE16
    }
    return Emf(all);
}

// The cases run in this order with their labels printed as given; several kinds appear twice, once
// at a size labelled under budget, next to a larger one of the same kind.
const TCase Cases[] = {
    {"40 run-length bitmaps of 8000x8000", [] { return RleBitmaps(40, 8000, 8000); }, "emf"},
    {"15 run-length bitmaps of 2048x2048 (under budget)", [] { return RleBitmaps(15, 2048, 2048); },
     "emf"},
    {"365535 brushes for 65535 slots", [] { return Brushes(365535); }, "wmf"},
    {"30 embedded PNGs of 5700x5700", [] { return Pngs(30, 5700, 5700); }, "emf"},
    {"one text of 10 million characters", [] { return Text(1, 10 * 1000 * 1000); }, "emf"},
    {"125 texts of 1000 characters (under budget)", [] { return Text(125, 1000); }, "emf"},
    {"125 texts of 1000 characters on one spot (under budget)",
     [] { return Text(125, 1000, true); }, "emf"},
    {"3 AlphaBlends of 8000x8000", [] { return AlphaBlends(3, 8000, 8000); }, "emf"},
    {"1 AlphaBlend of 8000x8000 (under budget)", [] { return AlphaBlends(1, 8000, 8000); }, "emf"},
    {"a region of 2000 rectangles selected 20000 times",
     [] { return RegionReselected(2000, 20000); }, "wmf"},
    {"60 polylines of 65000 points", [] { return Polylines(60, 65000); }, "emf"},
    {"24 polylines of 65000 points across the frame (under budget)",
     [] { return Polylines(24, 65000); }, "emf"},
    {"a 4096-rectangle clip, then 30000 rectangles", [] { return ClippedDraws(30000); }, "emf"},
    {"a 4096-rectangle clip, then 30000 set-pixels", [] { return ClippedDraws(30000, true); },
     "emf"},
    {"20000 gradient-fill triangles", [] { return GradientFills(20000); }, "emf"},
    {"100000 gradient-fill triangles", [] { return GradientFills(100000); }, "emf"},
    {"1 million gradient rectangles", [] { return GradientFills(1, 1000 * 1000); }, "emf"},
    {"1 million empty texts (WMF)", [] { return EmptyWmfTexts(1000 * 1000); }, "wmf"},
    {"1 million empty texts (EMF)", [] { return Text(1000 * 1000, 0); }, "emf"},
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // pelmora-cli is taken from the build's bin folder; the exit code is RunCases', which is 1
    // only when a case file cannot be written.
    return HostileHarness::RunCases(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"),
                                    std::vector<TCase>(std::begin(Cases), std::end(Cases)));
}
