// Tessolin's editor on a large design: a full repaint, one cell of a stroke,
// and the memory of 64 undo snapshots. Prints medians; no pass or fail.
#include "TDesignHistory.h"
#include "UnitScreen730.h"
#include "UnitScreen730Edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double MedianMs(int runs, const std::function<void(int)>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work(run);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Scribble(TScreen730& screen, quint32 seed) {
    QRandomGenerator random(seed);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, random.bounded(2) == 1);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TScreen730 screen;
    screen.SetSize(1280, 1024);
    Scribble(screen, 1);
    TScreen730Edit editor;
    editor.resize(1920, 1080);
    editor.SetScreen(&screen);
    editor.show();
    QApplication::processEvents();
    editor.CalcDrawSize();
    std::printf("design 1280 x 1024 in a 1920 x 1080 editor (draw area %d x %d)\n", editor.DrawWidth(),
                editor.DrawHeight());

    const double full = MedianMs(41, [&](int) { editor.repaint(); });
    std::printf("full repaint: median %.3f ms (target < 16 ms)\n", full);

    // One stroke step: the move event sets the cell and schedules its
    // repaint; the repaint of that region follows.
    const TZoomRenderer& renderer = editor.Renderer();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&editor, &press);
    const double cell = MedianMs(201, [&](int run) {
        const int column = 100 + run % 1000;
        const QPoint at = renderer.CellRect(column, 500).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &move);
        editor.repaint(renderer.CellWithGrid(column, 500));
    });
    std::printf("stroke cell repaint: median %.4f ms (target < 1 ms)\n", cell);

    TDesignHistory history;
    const double snapshot = MedianMs(64, [&](int run) {
        screen.SetPixel(run, 0, !screen.GetPixel(run, 0));
        history.AddUndo(screen);
    });
    std::printf("64 undo snapshots: %.2f MB (target < 16 MB), median %.3f ms a snapshot\n",
                double(history.MemoryBytes()) / (1024.0 * 1024.0), snapshot);
    const double undo = MedianMs(32, [&](int) { history.Undo(screen); });
    std::printf("undo of one snapshot: median %.3f ms\n", undo);
    return 0;
}
