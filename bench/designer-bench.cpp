// Tessolin's editor on a large design: a full repaint, one cell of a stroke,
// and the memory of 64 undo snapshots. Prints medians; no pass or fail.
#include "ScreenTestKit.h"
#include "TDesignHistory.h"
#include "UnitScreen730.h"
#include "UnitScreen730Edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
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

// Counts the paint events and painted pixels the editor really receives.
class TPaintCounter : public QObject {
  public:
    int Paints = 0;
    qint64 Pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            for (const QRect& part : static_cast<QPaintEvent*>(event)->region())
                Pixels += qint64(part.width()) * part.height();
        }
        return false;
    }
};

// A full repaint and one stroke step of a screen of the given size in a
// 1920 x 1080 editor.
void MeasureEditor(int screenWidth, int screenHeight) {
    TScreen730 screen;
    screen.SetSize(screenWidth, screenHeight);
    Scribble(screen, 1);
    TScreen730Edit editor;
    editor.resize(1920, 1080);
    editor.SetScreen(&screen);
    editor.show();
    QApplication::processEvents();
    editor.CalcDrawSize();
    std::printf("design %d x %d in a 1920 x 1080 editor (draw area %d x %d, grid %s)\n",
                screenWidth, screenHeight, editor.DrawWidth(), editor.DrawHeight(),
                editor.GridShown() ? "shown" : "not shown");

    TPaintCounter fullCounter;
    editor.installEventFilter(&fullCounter);
    const double full = MedianMs(41, [&](int) { editor.repaint(); });
    editor.removeEventFilter(&fullCounter);
    std::printf(
        "  full repaint: median %.3f ms (target < 16 ms); %d paint events, %.0f pixels each\n",
        full, fullCounter.Paints,
        fullCounter.Paints ? double(fullCounter.Pixels) / fullCounter.Paints : 0.0);

    // One stroke step: the move event sets the cell and schedules its
    // repaint; the repaint of that region follows.
    const TZoomRenderer& renderer = editor.Renderer();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &press);
    const int row = screenHeight / 2;
    TPaintCounter counter;
    editor.installEventFilter(&counter);
    const double cell = MedianMs(201, [&](int run) {
        const int column = (screenWidth / 10 + run) % screenWidth;
        const QPoint at = renderer.CellRect(column, row).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&editor, &move);
        editor.repaint(renderer.CellWithGrid(column, row));
    });
    editor.removeEventFilter(&counter);
    std::printf("  stroke cell repaint: median %.4f ms (target < 1 ms); %d paint events, %.1f "
                "pixels each\n",
                cell, counter.Paints,
                counter.Paints ? double(counter.Pixels) / counter.Paints : 0.0);
}

void MeasureHistory(int screenWidth, int screenHeight) {
    TScreen730 screen;
    screen.SetSize(screenWidth, screenHeight);
    Scribble(screen, 1);
    TDesignHistory history;
    const double snapshot = MedianMs(64, [&](int run) {
        screen.SetPixel(run, 0, !screen.GetPixel(run, 0));
        history.AddUndo(screen);
    });
    std::printf(
        "64 undo snapshots of %d x %d: %.2f MB (target < 16 MB), median %.3f ms a snapshot\n",
        screenWidth, screenHeight, double(history.MemoryBytes()) / (1024.0 * 1024.0), snapshot);
    const double undo = MedianMs(32, [&](int) { history.Undo(screen); });
    std::printf("undo of one snapshot: median %.3f ms\n", undo);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    MeasureEditor(1280, 1024);
    // For comparison: the gauge's own size, with cells large enough for the grid.
    MeasureEditor(128, 64);
    MeasureHistory(1280, 1024);
    return 0;
}
