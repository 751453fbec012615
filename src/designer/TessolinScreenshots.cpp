// Writes pictures of the designer into a folder for a person to look at:
// a drawn design at a few window sizes, a text preview, a logo made with the
// drawing tools, zoomed views, the dialogs, each menu open, the tool tips.
#include "DesignText.h"
#include "UnitFormAbout.h"
#include "UnitFormMain.h"
#include "UnitFormScaling.h"
#include "UnitFormText.h"
#include "UnitScreen730.h"
#include "UnitScreen730Edit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>
#include <cstdio>

namespace {

void DrawSampleDesign(TScreen730& screen) {
    const int w = screen.Width();
    const int h = screen.Height();
    for (int x = 0; x < w; ++x) {
        screen.SetPixel(x, 0, true);
        screen.SetPixel(x, h - 1, true);
    }
    for (int y = 0; y < h; ++y) {
        screen.SetPixel(0, y, true);
        screen.SetPixel(w - 1, y, true);
    }
    for (int i = 0; i < 20; ++i) // a diagonal like a hand-drawn stroke
        screen.SetPixel(6 + i, 40 + i / 2, true);
    const int charHeight = 16;
    DrawTextLines(screen, {QStringLiteral("Welcome"), QStringLiteral("730")},
                  DesignFont(QStringLiteral("DejaVu Sans"), charHeight), charHeight, 8, 6);
}

void Save(QWidget& widget, const QString& folder, const QString& name) {
    const QString fileName = QDir(folder).filePath(name);
    widget.grab().save(fileName);
    std::printf("%s\n", qPrintable(fileName));
    std::fflush(stdout);
}

void MouseMove(QWidget* widget, QPoint point) {
    QMouseEvent event(QEvent::MouseMove, QPointF(point), widget->mapToGlobal(QPointF(point)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A drag with a tool from one cell to another, as the mouse does it.
void Drag(TFormMain& form, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TScreen730Edit* editor = form.Editor();
    const auto send = [&](QEvent::Type type, QPoint cell) {
        const QPoint point = editor->Renderer().CellRect(cell.x(), cell.y()).center();
        QMouseEvent event(type, QPointF(point), editor->mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                             : Qt::MouseButtons(button),
                          modifiers);
        QApplication::sendEvent(editor, &event);
    };
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, (from + to) / 2);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
}

// A company logo made only with the drawing tools: a gauge dial, its needle,
// a frame, the name and a telephone number.
void DrawLogo(TFormMain& form, const QString& folder) {
    form.Screen().Clear();
    form.resize(1000, 640);
    QApplication::processEvents();
    form.ActionEllipse->trigger();
    Drag(form, QPoint(4, 6), QPoint(54, 57)); // the dial's two edges
    Drag(form, QPoint(9, 11), QPoint(49, 52));
    form.ActionFill->trigger();
    Drag(form, QPoint(6, 31), QPoint(6, 31)); // the band between them
    form.ActionLine->trigger();
    Drag(form, QPoint(29, 31), QPoint(43, 17)); // the needle
    Drag(form, QPoint(30, 31), QPoint(44, 17));
    form.ActionEllipse->trigger();
    Drag(form, QPoint(26, 28), QPoint(33, 35), Qt::LeftButton, Qt::ShiftModifier); // its hub
    Drag(form, QPoint(29, 31), QPoint(30, 32), Qt::RightButton);
    form.ActionRectangle->trigger();
    Drag(form, QPoint(0, 0), QPoint(127, 63));                                      // the frame
    Drag(form, QPoint(62, 40), QPoint(122, 41), Qt::LeftButton, Qt::ShiftModifier); // a rule
    TFormText* text = form.FormText();
    text->MemoText->setPlainText(QStringLiteral("TESSOLIN"));
    text->ComboBoxFontSize->setCurrentIndex(text->ComboBoxFontSize->findText(QStringLiteral("9")));
    form.ActionText->trigger();
    MouseMove(form.Editor(), form.Editor()->Renderer().CellRect(64, 34).center());
    Drag(form, QPoint(64, 34), QPoint(64, 34));
    text->MemoText->setPlainText(QStringLiteral("0123 456 789"));
    text->ComboBoxFontSize->setCurrentIndex(text->ComboBoxFontSize->findText(QStringLiteral("6")));
    form.ActionText->trigger();
    MouseMove(form.Editor(), form.Editor()->Renderer().CellRect(64, 55).center());
    Drag(form, QPoint(64, 55), QPoint(64, 55));
    form.ActionEllipse->trigger();
    QApplication::processEvents();
    Save(form, folder, QStringLiteral("tools-logo.png"));

    // The same logo zoomed in about the dial's needle, with the grid.
    form.ZoomAbout(12, form.Editor()->Renderer().CellRect(40, 20).center());
    QApplication::processEvents();
    Save(form, folder, QStringLiteral("tools-logo-zoomed.png"));
    form.ActionZoomFit->trigger();
    QApplication::processEvents();
    form.Editor()->setFocus();
}

// Each menu of the menu bar opened under its title, and every action's tool
// tip: translated texts must fit where they are shown.
void SaveMenusAndToolTips(TFormMain& form, const QString& folder) {
    int number = 0;
    for (QAction* title : form.menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu)
            continue;
        menu->popup(form.mapToGlobal(form.menuBar()->actionGeometry(title).bottomLeft()));
        QApplication::processEvents();
        Save(*menu, folder, QStringLiteral("menu-%1.png").arg(++number));
        menu->hide();
    }
    number = 0;
    for (QAction* action : form.actions()) {
        if (action->toolTip().isEmpty() || action->toolTip() == action->text())
            continue;
        QToolTip::showText(form.mapToGlobal(QPoint(40, 80)), action->toolTip(), &form);
        QApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                Save(*widget, folder, QStringLiteral("tooltip-%1.png").arg(++number));
        QToolTip::hideText();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessolin"));
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("designer-screenshots");
    QDir().mkpath(folder);

    TFormMain form({QStringLiteral("128"), QStringLiteral("64")});
    DrawSampleDesign(form.Screen());
    form.Screen().Modified = true;
    form.UpdateActions();
    form.show();
    for (const QSize size : {QSize(471, 360), QSize(800, 520), QSize(1150, 720)}) {
        form.resize(size);
        QApplication::processEvents();
        Save(form, folder,
             QStringLiteral("designer-%1x%2.png").arg(size.width()).arg(size.height()));
    }

    // A fast stroke (two reported positions far apart) and the mouse position.
    form.resize(800, 520);
    QApplication::processEvents();
    const auto send = [&form](QEvent::Type type, QPoint cell) {
        const QPoint point = form.Editor()->Renderer().CellRect(cell.x(), cell.y()).center();
        QMouseEvent event(type, QPointF(point), form.Editor()->mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(form.Editor(), &event);
    };
    send(QEvent::MouseButtonPress, QPoint(70, 40));
    send(QEvent::MouseMove, QPoint(100, 60));
    send(QEvent::MouseMove, QPoint(124, 42));
    send(QEvent::MouseButtonRelease, QPoint(124, 42));
    MouseMove(form.Editor(), form.Editor()->Renderer().CellRect(110, 30).center());
    QApplication::processEvents();
    Save(form, folder, QStringLiteral("stroke-and-position.png"));
    form.ActionUndo->trigger();

    // The preview in the free part of the design, right of "730".
    TFormText* text = form.FormText();
    text->MemoText->setPlainText(QStringLiteral("Hello\nworld"));
    text->ComboBoxFontSize->setCurrentIndex(text->ComboBoxFontSize->findText(QStringLiteral("10")));
    form.SetModalRunner([](QDialog&) { return int(QDialog::Accepted); });
    form.resize(800, 520);
    QApplication::processEvents();
    form.ActionText->trigger();
    MouseMove(form.Editor(), form.Editor()->Renderer().CellRect(64, 44).center());
    QApplication::processEvents();
    Save(form, folder, QStringLiteral("text-preview.png"));
    form.ActionEscape->trigger();

    text->MemoText->setPlainText(QStringLiteral(
        "Hello\n\nA line long enough to be wrapped where the text box is too narrow for it"));
    text->show();
    QApplication::processEvents();
    Save(*text, folder, QStringLiteral("text-dialog.png"));
    text->hide();
    form.FormAbout()->show();
    QApplication::processEvents();
    Save(*form.FormAbout(), folder, QStringLiteral("about.png"));
    form.FormAbout()->hide();
    form.FormScalingMethod()->show();
    QApplication::processEvents();
    Save(*form.FormScalingMethod(), folder, QStringLiteral("scaling-dialog.png"));
    form.FormScalingMethod()->hide();

    form.resize(800, 520);
    SaveMenusAndToolTips(form, folder);

    DrawLogo(form, folder);

    // --hold SECONDS: the logo stays on the display for a look (or a screen grab).
    const int holdSeconds =
        argc > 3 && QByteArray(argv[2]) == "--hold" ? QByteArray(argv[3]).toInt() : 0;
    if (holdSeconds > 0) {
        // exit, not quit: quit would close the window and ask about saving.
        QTimer::singleShot(holdSeconds * 1000, &application, [] { QCoreApplication::exit(0); });
        application.exec();
    }
    form.Screen().Modified = false; // nothing to ask on the way out
    return 0;
}
