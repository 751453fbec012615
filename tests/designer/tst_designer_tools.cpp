// Tessolin's drawing tools, Edit commands, zoom, Open Design and keyboard work.
#include "DesignGeometry.h"
#include "DesignerTestKit.h"
#include "UnitFormScaling.h"
#include "UnitFormText.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

using DesignGeometry::TCells;

namespace {

// Builds one mouse event and delivers it synchronously. The held buttons are none on a release and
// the button otherwise. A move carries NoButton as the button that changed, as Qt's move events
// do, while the held state still shows the drag.
void Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint point,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Lists the on pixels by row and then by column, the same order InsideScreen sorts into, so the
// two compare directly with QCOMPARE.
TCells OnCells(const TScreen730& screen) {
    TCells cells;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.GetPixel(x, y))
                cells.emplace_back(x, y);
    return cells;
}

// Drops cells off the screen, sorts by row and then column, and removes repeats, which lie next to
// each other after the sort. Geometry results may repeat cells or run past an edge.
TCells InsideScreen(const TCells& cells, const TScreen730& screen) {
    TCells inside;
    for (const QPoint cell : cells)
        if (cell.x() >= 0 && cell.y() >= 0 && cell.x() < screen.Width() &&
            cell.y() < screen.Height())
            inside.push_back(cell);
    std::sort(inside.begin(), inside.end(),
              [](QPoint p, QPoint q) { return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x(); });
    inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    return inside;
}

void SetAll(TScreen730& screen, bool on) {
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, on);
}

// Collects the regions the editor is asked to paint.
class TPaintSpy : public QObject {
  public:
    QRegion Painted;
    // Returns false so every event still reaches the editor; Painted keeps the union of all paint
    // regions while the filter is installed.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Key tests need the active window for focus and shortcuts. A window that never activates gives
// only a warning, and the test goes on.
void Activate(TMainFixture& f) {
    f.Form.activateWindow();
    if (!QTest::qWaitForWindowActive(&f.Form))
        qWarning("main window not active");
}

} // namespace

class TestDesignerTools : public QObject {
    Q_OBJECT
  private slots:
    void ToolsAreOneGroup();
    void ToolKeysChooseTheTool_data();
    void ToolKeysChooseTheTool();
    void Shapes_data();
    void Shapes();
    void EscCancelsADrag();
    void PreviewRepaintsOnlyChangedCells();
    void Fill_data();
    void Fill();
    void Commands_data();
    void Commands();
    void KeyboardDrawing();
    void KeyboardPlacesText();
    void ZoomSteps();
    void CtrlWheelZoomsAboutTheMouse();
    void OpenDesign_data();
    void OpenDesign();
    void ToolBarByKeyboard();
    void MinimumSizeKeepsADrawArea();
    void EnterOnAFocusedDialogButton_data();
    void EnterOnAFocusedDialogButton();
    void ScalingDialogOpensOnTheChosenOption_data();
    void ScalingDialogOpensOnTheChosenOption();
};

// Seven tool actions form one exclusive group in this order. The tools toolbar shows the first
// six, the main toolbar holds Text, and each tooltip ends with its shortcut in parentheses.
void TestDesignerTools::ToolsAreOneGroup() {
    TMainFixture f;
    const QList<QAction*> tools{f.Form.ActionPencil,  f.Form.ActionLine, f.Form.ActionRectangle,
                                f.Form.ActionEllipse, f.Form.ActionFill, f.Form.ActionSelect,
                                f.Form.ActionText};
    QCOMPARE(f.Form.ActionGroupTools->actions(), tools);
    QVERIFY(f.Form.ActionGroupTools->isExclusive());
    QVERIFY(f.Form.ActionPencil->isChecked());
    QCOMPARE(f.Editor()->Tool(), TDrawTool::Pencil);
    QCOMPARE(f.Form.ToolBarTools->actions(), tools.mid(0, 6));
    QVERIFY(f.Form.ToolBarMain->actions().contains(f.Form.ActionText));
    for (QAction* tool : tools)
        QVERIFY2(tool->toolTip().endsWith(QStringLiteral("(%1)").arg(tool->shortcut().toString())),
                 qPrintable(tool->toolTip()));
    f.Form.ActionEllipse->trigger();
    QVERIFY(f.Form.ActionEllipse->isChecked());
    QVERIFY(!f.Form.ActionPencil->isChecked());
    QCOMPARE(f.Editor()->Tool(), TDrawTool::Ellipse);
    // Text cancelled in its dialog: the drawing tool shows again.
    f.Form.ActionText->trigger();
    QVERIFY(f.Form.ActionEllipse->isChecked());
    // Accepted: Text is checked while the placement is pending, then the tool is back.
    f.AnswerModal(QDialog::Accepted);
    f.Form.ActionText->trigger();
    QVERIFY(f.Form.ActionText->isChecked());
    f.Form.ActionEscape->trigger();
    QVERIFY(f.Form.ActionEllipse->isChecked());
    QCOMPARE(f.Editor()->Tool(), TDrawTool::Ellipse);
}

void TestDesignerTools::ToolKeysChooseTheTool_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("tool");
    QTest::newRow("L") << int(Qt::Key_L) << int(TDrawTool::Line);
    QTest::newRow("R") << int(Qt::Key_R) << int(TDrawTool::Rectangle);
    QTest::newRow("E") << int(Qt::Key_E) << int(TDrawTool::Ellipse);
    QTest::newRow("F") << int(Qt::Key_F) << int(TDrawTool::Fill);
    QTest::newRow("S") << int(Qt::Key_S) << int(TDrawTool::Select);
}

// A tool key works only while the editor has focus in the active window; after it, P returns to
// the pencil.
void TestDesignerTools::ToolKeysChooseTheTool() {
    QFETCH(int, key);
    QFETCH(int, tool);
    TMainFixture f;
    Activate(f);
    f.Editor()->setFocus();
    QTest::keyClick(f.Editor(), Qt::Key(key));
    QCOMPARE(int(f.Editor()->Tool()), tool);
    QVERIFY(f.Form.ToolAction(TDrawTool(tool))->isChecked());
    QTest::keyClick(f.Editor(), Qt::Key_P);
    QCOMPARE(f.Editor()->Tool(), TDrawTool::Pencil);
}

// The rows include a backwards drag, a one-cell line, a right button that erases, Shift for filled
// shapes, and a rectangle from (120, 50) to (140, 70) that runs past the 128 x 64 screen.
void TestDesignerTools::Shapes_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    const int left = int(Qt::LeftButton);
    const int right = int(Qt::RightButton);
    QTest::newRow("line") << int(TDrawTool::Line) << left << false << QPoint(2, 3) << QPoint(20, 9);
    QTest::newRow("line backwards")
        << int(TDrawTool::Line) << left << false << QPoint(30, 40) << QPoint(5, 2);
    QTest::newRow("one-cell line")
        << int(TDrawTool::Line) << left << false << QPoint(7, 7) << QPoint(7, 7);
    QTest::newRow("line erased") << int(TDrawTool::Line) << right << false << QPoint(0, 0)
                                 << QPoint(12, 30);
    QTest::newRow("rectangle") << int(TDrawTool::Rectangle) << left << false << QPoint(10, 5)
                               << QPoint(3, 20);
    QTest::newRow("filled rectangle")
        << int(TDrawTool::Rectangle) << left << true << QPoint(3, 5) << QPoint(10, 20);
    QTest::newRow("rectangle past the edge")
        << int(TDrawTool::Rectangle) << left << false << QPoint(120, 50) << QPoint(140, 70);
    QTest::newRow("ellipse") << int(TDrawTool::Ellipse) << left << false << QPoint(4, 4)
                             << QPoint(40, 25);
    QTest::newRow("filled ellipse erased")
        << int(TDrawTool::Ellipse) << right << true << QPoint(4, 4) << QPoint(40, 25);
}

// The shape runs from the press cell to the release cell whatever the path,
// and is one undo step.
void TestDesignerTools::Shapes() {
    QFETCH(int, tool);
    QFETCH(int, button);
    QFETCH(bool, shift);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    TMainFixture f;
    f.Form.ToolAction(TDrawTool(tool))->trigger();
    const bool erase = button == int(Qt::RightButton);
    if (erase)
        SetAll(f.Form.Screen(), true);
    const TCells before = OnCells(f.Form.Screen());
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    // Maps a cell to the point at its centre, spreading 128 columns and 64 rows over the drawn
    // size and offsetting by the top-left of cell (0, 0). For example, with a drawn width of 512
    // each cell is 4 px wide, so cell 2 lands at 2.5 x 4 = 10 px past that offset.
    const auto at = [&f](QPoint cell) {
        // Cells past the picture: the same spacing beyond its edge.
        const QRect last = f.Editor()->Renderer().CellRect(0, 0);
        return QPoint(int((cell.x() + 0.5) * f.Editor()->DrawWidth() / 128.0),
                      int((cell.y() + 0.5) * f.Editor()->DrawHeight() / 64.0)) +
               last.topLeft();
    };
    Mouse(f.Editor(), QEvent::MouseButtonPress, Qt::MouseButton(button), at(from), modifiers);
    // The detours pass through far cells, so only the press cell and the final cell decide the
    // shape.
    for (const QPoint detour : {QPoint(60, 60), QPoint(1, 30), QPoint(100, 2)})
        Mouse(f.Editor(), QEvent::MouseMove, Qt::MouseButton(button), at(detour), modifiers);
    QVERIFY(f.Editor()->ShapePending());
    QCOMPARE(f.Form.History().UndoCount(), 0); // the step comes on release
    Mouse(f.Editor(), QEvent::MouseMove, Qt::MouseButton(button), at(to), modifiers);
    Mouse(f.Editor(), QEvent::MouseButtonRelease, Qt::MouseButton(button), at(to), modifiers);
    QVERIFY(!f.Editor()->ShapePending());

    TCells shape;
    if (tool == int(TDrawTool::Line))
        shape = DesignGeometry::Line(from, to);
    else if (tool == int(TDrawTool::Rectangle))
        shape = DesignGeometry::Rectangle(from, to, shift);
    else
        shape = DesignGeometry::Ellipse(from, to, shift);
    // The expected design is built by clipping the geometry to the screen and applying it to a
    // blank or full 128 x 64 screen. Apply sets cells on for the left button and off for the
    // right.
    shape = InsideScreen(shape, f.Form.Screen());
    TScreen730 expected;
    expected.SetSize(128, 64);
    SetAll(expected, erase);
    DesignGeometry::Apply(expected, shape, !erase);
    QCOMPARE(OnCells(f.Form.Screen()), OnCells(expected));
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QVERIFY(f.Form.Screen().Modified);
    f.Form.ActionUndo->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), before);
}

// During a drag the preview is drawn on the design itself; (9, 2) is the top-right corner of the
// rectangle from (2, 2) to (9, 9). Escape puts back the design from before the drag, leaving only
// (5, 5).
void TestDesignerTools::EscCancelsADrag() {
    TMainFixture f;
    Activate(f);
    f.Form.ActionRectangle->trigger();
    f.Form.Screen().SetPixel(5, 5, true);
    Mouse(f.Editor(), QEvent::MouseButtonPress, Qt::LeftButton, f.Centre(2, 2));
    Mouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(9, 9));
    QVERIFY(f.Form.Screen().GetPixel(9, 2)); // the preview is on the design
    QTest::keyClick(f.Editor(), Qt::Key_Escape);
    QVERIFY(!f.Editor()->ShapePending());
    QCOMPARE(OnCells(f.Form.Screen()), (TCells{{5, 5}}));
    // The rest of the drag draws nothing and records nothing.
    Mouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(12, 12));
    Mouse(f.Editor(), QEvent::MouseButtonRelease, Qt::LeftButton, f.Centre(12, 12));
    QCOMPARE(OnCells(f.Form.Screen()), (TCells{{5, 5}}));
    QCOMPARE(f.Form.History().UndoCount(), 0);
    QVERIFY(!f.Form.Screen().Modified);
}

// Moving the end of a line repaints the cells that change, not the rest.
void TestDesignerTools::PreviewRepaintsOnlyChangedCells() {
    TMainFixture f;
    // The window is made large so that cells are big enough for the grid, and CalcDrawSize runs
    // after the resize has been processed.
    f.Form.resize(1100, 700);
    QApplication::processEvents();
    f.Editor()->CalcDrawSize();
    QVERIFY(f.Editor()->GridShown());
    f.Form.ActionLine->trigger();
    Mouse(f.Editor(), QEvent::MouseButtonPress, Qt::LeftButton, f.Centre(2, 2));
    Mouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(20, 2));
    // This flushes the paints of the first preview before the spy goes in, so only the repaint for
    // the second move is caught.
    QApplication::processEvents();
    TPaintSpy spy;
    f.Editor()->installEventFilter(&spy);
    Mouse(f.Editor(), QEvent::MouseMove, Qt::LeftButton, f.Centre(20, 4));
    // QTRY_VERIFY waits, because update() schedules its paint for later rather than painting at
    // once.
    QTRY_VERIFY(!spy.Painted.isEmpty());
    f.Editor()->removeEventFilter(&spy);
    const TCells before = DesignGeometry::Line({2, 2}, {20, 2});
    const TCells after = DesignGeometry::Line({2, 2}, {20, 4});
    QRegion changed;
    int changedCells = 0;
    // The box from 0..20 by 0..4 covers both lines. A changed cell is one that lies in exactly one
    // of them, and each adds its rectangle including the grid lines.
    for (int x = 0; x <= 20; ++x)
        for (int y = 0; y <= 4; ++y) {
            const QPoint cell(x, y);
            const bool was = std::find(before.begin(), before.end(), cell) != before.end();
            const bool is = std::find(after.begin(), after.end(), cell) != after.end();
            if (was != is) {
                changed += f.Editor()->Renderer().CellWithGrid(x, y);
                ++changedCells;
            }
        }
    QVERIFY(changedCells > 0);
    QVERIFY2(changed.contains(spy.Painted.boundingRect()) || (spy.Painted - changed).isEmpty(),
             "painted beyond the changed cells");
    // Cells of the line that stay (its first cells) are not painted again.
    QVERIFY(!spy.Painted.intersects(f.Editor()->Renderer().CellRect(3, 2)));
    QVERIFY(spy.Painted.intersects(f.Editor()->Renderer().CellRect(20, 4)));
}

// The ring from (1, 1) to (10, 6) covers 10 x 6 = 60 cells; the 8 x 4 = 32 inside them leave 28
// for the ring.
void TestDesignerTools::Fill_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("onAfter");
    // A 10 x 6 ring (28 cells) with 32 cells inside.
    QTest::newRow("inside") << int(Qt::LeftButton) << QPoint(4, 4) << 28 + 32;
    // A right-button fill on a ring cell turns off the on cells joined to it, which is the whole
    // ring.
    QTest::newRow("the ring erased") << int(Qt::RightButton) << QPoint(1, 1) << 0;
    // Filling outside turns on all 8192 - 60 outer cells; with the ring already on, only the 32
    // enclosed cells stay off.
    QTest::newRow("outside") << int(Qt::LeftButton) << QPoint(50, 40) << 128 * 64 - 32;
}

void TestDesignerTools::Fill() {
    QFETCH(int, button);
    QFETCH(QPoint, click);
    QFETCH(int, onAfter);
    TMainFixture f;
    DesignGeometry::Apply(f.Form.Screen(), DesignGeometry::Rectangle({1, 1}, {10, 6}, false), true);
    const TCells before = OnCells(f.Form.Screen());
    f.Form.ActionFill->trigger();
    f.Click(f.Centre(click.x(), click.y()), Qt::MouseButton(button));
    QCOMPARE(int(OnCells(f.Form.Screen()).size()), onAfter);
    QCOMPARE(f.Form.History().UndoCount(), 1);
    f.Form.ActionUndo->trigger();
    QCOMPARE(OnCells(f.Form.Screen()), before);
    // A fill that changes nothing is no step.
    f.Click(f.Centre(1, 1), Qt::LeftButton);
    QCOMPARE(f.Form.History().UndoCount(), 0);
}

// When keys is empty the command is found by its menu text. The shifts wrap around: shifting left
// moves (0, 0) to (127, 0), and flipping horizontally maps x to 127 - x.
void TestDesignerTools::Commands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QKeySequence>("keys"); // empty: from the menu
    QTest::addColumn<TCells>("after");
    // The design: on at (0, 0), (1, 0) and (127, 63).
    QTest::newRow("invert") << "Invert" << QKeySequence(Qt::CTRL | Qt::Key_I) << TCells{};
    QTest::newRow("flip horizontal")
        << "Flip Horizontal" << QKeySequence() << TCells{{126, 0}, {127, 0}, {0, 63}};
    QTest::newRow("flip vertical")
        << "Flip Vertical" << QKeySequence() << TCells{{127, 0}, {0, 63}, {1, 63}};
    QTest::newRow("shift left") << "Shift Left" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)
                                << TCells{{0, 0}, {127, 0}, {126, 63}};
    QTest::newRow("shift right") << "Shift Right"
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)
                                 << TCells{{1, 0}, {2, 0}, {0, 63}};
    QTest::newRow("shift up") << "Shift Up" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)
                              << TCells{{127, 62}, {0, 63}, {1, 63}};
    QTest::newRow("shift down") << "Shift Down" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)
                                << TCells{{0, 1}, {1, 1}, {127, 0}};
}

void TestDesignerTools::Commands() {
    QFETCH(QString, command);
    QFETCH(QKeySequence, keys);
    QFETCH(TCells, after);
    TMainFixture f;
    Activate(f);
    f.Editor()->setFocus();
    TScreen730& screen = f.Form.Screen();
    for (const QPoint cell : {QPoint(0, 0), QPoint(1, 0), QPoint(127, 63)})
        screen.SetPixel(cell.x(), cell.y(), true);
    const TCells before = OnCells(screen);
    // Every item of every menu is searched, and the last one whose text matches wins.
    if (keys.isEmpty()) {
        QAction* action = nullptr;
        for (QAction* menu : f.Form.menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == command)
                    action = item;
        QVERIFY(action);
        action->trigger();
    } else {
        QTest::keySequence(f.Editor(), keys);
    }
    if (command == QLatin1String("Invert")) {
        QCOMPARE(int(OnCells(screen).size()), 128 * 64 - 3);
        QVERIFY(!screen.GetPixel(0, 0) && !screen.GetPixel(127, 63) && screen.GetPixel(2, 0));
    } else {
        // `after` is written in any order in the table, so it is sorted into OnCells'
        // row-then-column order before the compare.
        std::sort(after.begin(), after.end(), [](QPoint p, QPoint q) {
            return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
        });
        QCOMPARE(OnCells(screen), after);
    }
    QCOMPARE(f.Form.History().UndoCount(), 1);
    QCOMPARE(f.Form.StatusPanelText(0), QStringLiteral("Modified"));
    // Ctrl+Z goes to the editor as keys, so the undo shortcut itself has to restore the three
    // starting pixels.
    QTest::keySequence(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(OnCells(screen), before);
}

// Arrows move the cell cursor, Space applies the tool there, Delete clears.
void TestDesignerTools::KeyboardDrawing() {
    TMainFixture f;
    Activate(f);
    f.Editor()->setFocus();
    QCOMPARE(f.Editor()->CellCursor(), QPoint(0, 0));
    QTest::keyClick(f.Editor(), Qt::Key_Left); // stays inside the screen
    QTest::keyClick(f.Editor(), Qt::Key_Up);
    QCOMPARE(f.Editor()->CellCursor(), QPoint(0, 0));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.Editor(), Qt::Key_Right);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    QCOMPARE(f.Editor()->CellCursor(), QPoint(3, 2));
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    QCOMPARE(OnCells(f.Form.Screen()), (TCells{{3, 2}}));
    QTest::keyClick(f.Editor(), Qt::Key_Space); // the pencil sets; a set cell stays
    QCOMPARE(OnCells(f.Form.Screen()), (TCells{{3, 2}}));
    // Two Spaces make one step, because the second changed nothing.
    QCOMPARE(f.Form.History().UndoCount(), 1);
    // Delete clears the whole design as a step of its own.
    QTest::keyClick(f.Editor(), Qt::Key_Delete);
    QVERIFY(OnCells(f.Form.Screen()).empty());
    QCOMPARE(f.Form.History().UndoCount(), 2);

    // A line: the first Space is its start, the second its end.
    QTest::keyClick(f.Editor(), Qt::Key_L);
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(f.Editor(), Qt::Key_Right);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    QVERIFY(f.Editor()->ShapePending());
    QVERIFY(f.Form.Screen().GetPixel(7, 3)); // previewed
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    QVERIFY(!f.Editor()->ShapePending());
    QCOMPARE(OnCells(f.Form.Screen()),
             InsideScreen(DesignGeometry::Line({3, 2}, {7, 3}), f.Form.Screen()));
    QCOMPARE(f.Form.History().UndoCount(), 3);

    // A filled rectangle with Shift at the end, and Esc between two Spaces.
    QTest::keyClick(f.Editor(), Qt::Key_R);
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    QTest::keyClick(f.Editor(), Qt::Key_Escape);
    QVERIFY(!f.Editor()->ShapePending());
    QCOMPARE(f.Form.History().UndoCount(), 3);
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    QTest::keyClick(f.Editor(), Qt::Key_Down);
    QTest::keyClick(f.Editor(), Qt::Key_Right);
    QTest::keyClick(f.Editor(), Qt::Key_Space, Qt::ShiftModifier);
    for (const QPoint cell : {QPoint(7, 4), QPoint(8, 4), QPoint(7, 5), QPoint(8, 5)})
        QVERIFY(f.Form.Screen().GetPixel(cell.x(), cell.y()));
    QCOMPARE(f.Form.History().UndoCount(), 4);

    // Fill at the cursor: inside a closed ring.
    DesignGeometry::Apply(f.Form.Screen(), DesignGeometry::Rectangle({20, 20}, {24, 24}, false),
                          true);
    f.Editor()->SetCellCursor(QPoint(22, 22));
    QTest::keyClick(f.Editor(), Qt::Key_F);
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    QVERIFY(f.Form.Screen().GetPixel(22, 22) && f.Form.Screen().GetPixel(21, 23));
    QVERIFY(!f.Form.Screen().GetPixel(19, 22));
    QCOMPARE(f.Form.History().UndoCount(), 5);
}

// Without a mouse: T, the dialog, arrows to move the preview, Space to place.
void TestDesignerTools::KeyboardPlacesText() {
    TMainFixture f;
    Activate(f);
    f.Editor()->setFocus();
    // The answer puts "Hi" into the text dialog and accepts it, so T starts a placement that
    // follows the cell cursor.
    f.ModalAnswers.append([](QDialog& dialog) {
        auto* text = qobject_cast<TFormText*>(&dialog);
        text->MemoText->setPlainText(QStringLiteral("Hi"));
        return int(QDialog::Accepted);
    });
    QTest::keyClick(f.Editor(), Qt::Key_T);
    QVERIFY(f.Form.PlacingText());
    // Twenty Downs from (0, 0) take the cursor to row 20.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(f.Editor(), Qt::Key_Down);
    QVERIFY(!OnCells(f.Form.Screen()).empty()); // the preview follows the cursor
    QVERIFY(!f.Form.Screen().Modified);
    QTest::keyClick(f.Editor(), Qt::Key_Space);
    QVERIFY(!f.Form.PlacingText());
    QVERIFY(f.Form.Screen().Modified);
    QCOMPARE(f.Form.History().UndoCount(), 1);
    const TCells placed = OnCells(f.Form.Screen());
    QVERIFY(!placed.empty());
    for (const QPoint cell : placed)
        QVERIFY(cell.y() < 20 && cell.x() >= 0); // the text ends just above the cursor row
}

// Zoom 0 means fit to the viewport. Ctrl+Plus from the fit picks a whole zoom larger than the
// fitted pixels per cell, width / 128. At a fixed zoom the editor is 128 x zoom by 64 x zoom, and
// Ctrl+0 returns to the fit.
void TestDesignerTools::ZoomSteps() {
    TMainFixture f;
    Activate(f);
    QCOMPARE(f.Form.Zoom(), 0);
    const QSize fitted = f.Editor()->size();
    QCOMPARE(fitted, f.Form.ScrollBox()->viewport()->size());
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    const int first = f.Form.Zoom();
    QVERIFY(first > 0);
    QVERIFY(first > double(fitted.width()) / 128); // larger than the fit
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QVERIFY(f.Form.Zoom() > first);
    QCOMPARE(f.Editor()->size(), QSize(128 * f.Form.Zoom(), 64 * f.Form.Zoom()));
    QVERIFY(f.Form.ScrollBox()->horizontalScrollBar()->maximum() > 0); // the view scrolls
    f.Editor()->CalcDrawSize();
    QCOMPARE(f.Editor()->GridShown(), f.Form.Zoom() > 3); // the grid switch is on at start
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QVERIFY(f.Form.Zoom() < 128);
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::Key_0));
    QCOMPARE(f.Form.Zoom(), 0);
    QApplication::processEvents();
    QCOMPARE(f.Editor()->size(), f.Form.ScrollBox()->viewport()->size());
    // Zoomed out below the fit: a smaller picture, no scroll bar.
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QVERIFY(f.Form.Zoom() > 0 && f.Form.Zoom() < double(fitted.width()) / 128);
    QCOMPARE(f.Form.ScrollBox()->horizontalScrollBar()->maximum(), 0);
}

// The screen point under the mouse stays under the mouse.
void TestDesignerTools::CtrlWheelZoomsAboutTheMouse() {
    TMainFixture f;
    // Starts at zoom 8. Cell (90, 40) is scrolled into view and its point in the viewport
    // recorded. After one wheel notch of 120 units with Ctrl held, the zoom must be 10 and that
    // same viewport point must still map to the cell.
    f.Form.ZoomAbout(8, f.Centre(0, 0));
    QApplication::processEvents();
    QScrollArea* box = f.Form.ScrollBox();
    const QPoint cell(90, 40);
    const QPoint inEditor = f.Editor()->Renderer().CellRect(cell.x(), cell.y()).center();
    box->ensureVisible(inEditor.x(), inEditor.y(), 10, 10);
    const QPoint inViewport = f.Editor()->mapTo(box->viewport(), inEditor);
    QWheelEvent wheel(QPointF(inEditor), f.Editor()->mapToGlobal(QPointF(inEditor)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.Editor(), &wheel);
    QCOMPARE(f.Form.Zoom(), 10);
    const QPoint now = f.Editor()->mapFrom(box->viewport(), inViewport);
    QCOMPARE(QPoint(f.Editor()->XToColumn(now.x()), f.Editor()->YToRow(now.y())), cell);
    // A plain wheel is left to the scroll area: no zoom.
    QWheelEvent plain(QPointF(inEditor), f.Editor()->mapToGlobal(QPointF(inEditor)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.Editor(), &plain);
    // Without Ctrl the editor leaves the event unaccepted, so the scroll area can scroll with it.
    QVERIFY(!plain.isAccepted());
    QCOMPARE(f.Form.Zoom(), 10);
}

void TestDesignerTools::OpenDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message"); // a part of the message
    // Only a picture of the design's own size opens. Another size points to Import Graphic, and an
    // unreadable file gives an error that names it. The message is empty in the rows that open.
    QTest::newRow("png of the design's size") << "design.png" << QSize(128, 64) << true << "";
    QTest::newRow("bmp of the design's size") << "design.bmp" << QSize(128, 64) << true << "";
    QTest::newRow("another size") << "big.png" << QSize(256, 64) << false << "Use Import Graphic";
    QTest::newRow("not a picture") << "broken.png" << QSize() << false << "broken.png";
}

void TestDesignerTools::OpenDesign() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(name);
    if (size.isValid()) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // Open maps each pixel by its grey level: darker than mid grey is on and lighter is off.
        // So (3, 4) and (127, 63) end on, (5, 4) off, and the (60, 30) set before is replaced.
        picture.setPixelColor(3, 4, QColor(100, 100, 100)); // darker than mid grey
        picture.setPixelColor(5, 4, QColor(200, 200, 200)); // lighter
        picture.setPixelColor(127, 63, Qt::black);
        QVERIFY(picture.save(fileName));
    } else {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    TMainFixture f;
    f.Form.Screen().SetPixel(60, 30, true);
    const TCells before = OnCells(f.Form.Screen());
    f.Dialogs.FileNames = {fileName};
    // Both the shortcut and the action ask for a file, but only one name is queued and only the
    // first dialog's title is checked.
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    f.Form.ActionOpenDesign->trigger();
    QCOMPARE(f.Dialogs.FileDialogTitles.value(0), QStringLiteral("Open Design"));
    // No scaling dialog is shown, because a design-sized picture needs no choice.
    QCOMPARE(f.ModalTitles, QStringList()); // no scaling question
    if (opened) {
        QCOMPARE(OnCells(f.Form.Screen()), (TCells{{3, 4}, {127, 63}}));
        QCOMPARE(f.Form.History().UndoCount(), 1);
        QVERIFY(f.Dialogs.Messages.isEmpty());
        f.Form.ActionUndo->trigger();
        QCOMPARE(OnCells(f.Form.Screen()), before);
    } else {
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Error);
        QVERIFY2(f.Dialogs.Messages[0].Text.contains(message),
                 qPrintable(f.Dialogs.Messages[0].Text));
        QVERIFY(f.Dialogs.Messages[0].Text.contains(name));
        QCOMPARE(OnCells(f.Form.Screen()), before);
        QCOMPARE(f.Form.History().UndoCount(), 0);
    }
}

// Tab reaches every tool-bar button; Enter on one presses it.
void TestDesignerTools::ToolBarByKeyboard() {
    TMainFixture f;
    Activate(f);
    QSet<QAction*> reached;
    f.Editor()->setFocus();
    // Twenty Tabs move the focus around the window, and the default action of each tool button
    // that takes focus is recorded.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget()))
            reached.insert(button->defaultAction());
    }
    for (QAction* action : {f.Form.ActionImportGraphic, f.Form.ActionSaveDesign, f.Form.ActionClear,
                            f.Form.ActionText, f.Form.ActionPencil, f.Form.ActionLine,
                            f.Form.ActionRectangle, f.Form.ActionEllipse, f.Form.ActionFill})
        QVERIFY2(reached.contains(action), qPrintable(action->text()));
    QWidget* lineButton = f.Form.ToolBarTools->widgetForAction(f.Form.ActionLine);
    lineButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lineButton, Qt::Key_Return);
    QVERIFY(f.Form.ActionLine->isChecked());
    QCOMPARE(f.Editor()->Tool(), TDrawTool::Line);
    // Clear asks a question first; the No answer keeps the design, and only the count of questions
    // is checked.
    f.Dialogs.Answers = {QMessageBox::No};
    QWidget* clearButton = f.Form.ToolBarMain->widgetForAction(f.Form.ActionClear);
    clearButton->setFocus(Qt::TabFocusReason);
    // KeypadModifier makes this the keypad's Enter, a key distinct from Return.
    QTest::keyClick(clearButton, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.Dialogs.Messages.size(), 1); // Clear asked its question
}

// Even at 60 x 60 the window's minimum size keeps at least 2 px per cell: 256 = 2 x 128 and 128 =
// 2 x 64.
void TestDesignerTools::MinimumSizeKeepsADrawArea() {
    TMainFixture f;
    f.Form.resize(60, 60);
    QApplication::processEvents();
    QVERIFY(f.Form.width() >= f.Form.minimumSizeHint().width());
    f.Editor()->CalcDrawSize();
    QVERIFY2(
        f.Editor()->DrawWidth() >= 256 && f.Editor()->DrawHeight() >= 128,
        qPrintable(
            QStringLiteral("%1 x %2").arg(f.Editor()->DrawWidth()).arg(f.Editor()->DrawHeight())));
}

void TestDesignerTools::EnterOnAFocusedDialogButton_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("text, OK") << "text"
                              << "OK" << int(QDialog::Accepted);
    QTest::newRow("text, Cancel") << "text"
                                  << "Cancel" << int(QDialog::Rejected);
    QTest::newRow("scaling, Cancel") << "scaling"
                                     << "Cancel" << int(QDialog::Rejected);
}

void TestDesignerTools::EnterOnAFocusedDialogButton() {
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    QFETCH(int, result);
    TMainFixture f;
    QDialog* shown = dialog == QLatin1String("text")
                         ? static_cast<QDialog*>(f.Form.FormText())
                         : static_cast<QDialog*>(f.Form.FormScalingMethod());
    QPushButton* target = nullptr;
    for (QPushButton* candidate : shown->findChildren<QPushButton*>())
        if (candidate->text() == button)
            target = candidate;
    QVERIFY(target);
    // The zero-time timer runs once exec() has entered its loop. done(-1) ends the dialog if
    // Return did nothing, so exec returns -1, which is neither result, and the test cannot hang.
    QTimer::singleShot(0, shown, [&] {
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Return);
        if (shown->isVisible())
            shown->done(-1);
    });
    QCOMPARE(shown->exec(), result);
}

void TestDesignerTools::ScalingDialogOpensOnTheChosenOption_data() {
    QTest::addColumn<bool>("keepAspect");
    QTest::newRow("keep the aspect") << true;
    QTest::newRow("scale to fit") << false;
}

// A Space right after the dialog opens keeps the choice and does not accept.
void TestDesignerTools::ScalingDialogOpensOnTheChosenOption() {
    QFETCH(bool, keepAspect);
    TMainFixture f;
    TFormScalingMethod* dialog = f.Form.FormScalingMethod();
    QRadioButton* chosen =
        keepAspect ? dialog->RadioButtonOriginalAspect : dialog->RadioButtonScaleGraphic;
    chosen->setChecked(true);
    QWidget* focused = nullptr;
    bool stillOpen = false;
    // Space on the focused radio button keeps it checked and leaves the dialog open; Return then
    // accepts, and the focus must have been on the chosen option.
    QTimer::singleShot(0, dialog, [&] {
        focused = dialog->focusWidget();
        QTest::keyClick(focused, Qt::Key_Space);
        stillOpen = dialog->isVisible();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(focused, chosen);
    QVERIFY(stillOpen);
    QCOMPARE(dialog->KeepAspect(), keepAspect);
}

QTEST_MAIN(TestDesignerTools)
#include "tst_designer_tools.moc"
