// Writes pictures of the designer into a folder for a person to look at:
// a drawn design at a few window sizes, a text preview, the dialogs.
#include "DesignText.h"
#include "UnitFormAbout.h"
#include "UnitFormMain.h"
#include "UnitFormScaling.h"
#include "UnitFormText.h"
#include "UnitScreen730.h"
#include "UnitScreen730Edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPlainTextEdit>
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
}

void MouseMove(QWidget* widget, QPoint point) {
    QMouseEvent event(QEvent::MouseMove, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessolin"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("designer-screenshots");
    QDir().mkpath(folder);

    TFormMain form({QStringLiteral("128"), QStringLiteral("64")});
    DrawSampleDesign(form.Screen());
    form.Screen().Modified = true;
    form.UpdateActions();
    form.show();
    for (const QSize size : {QSize(471, 360), QSize(800, 520), QSize(1150, 720)}) {
        form.resize(size);
        QApplication::processEvents();
        Save(form, folder, QStringLiteral("designer-%1x%2.png").arg(size.width()).arg(size.height()));
    }

    // A fast stroke (two reported positions far apart) and the mouse position.
    form.resize(800, 520);
    QApplication::processEvents();
    const auto send = [&form](QEvent::Type type, QPoint cell) {
        const QPoint point = form.Editor()->Renderer().CellRect(cell.x(), cell.y()).center();
        QMouseEvent event(type, QPointF(point), form.Editor()->mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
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

    text->MemoText->setPlainText(
        QStringLiteral("Hello\n\nA line long enough to be wrapped where the text box is too narrow for it"));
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

    form.Screen().Modified = false; // nothing to ask on the way out
    return 0;
}
