#pragma once

// Shared by the designer's tests: mouse events and a shown main
// window whose dialogs are answered by script.
#include "TScriptedDialogs.h"
#include "UnitFormMain.h"
#include "UnitScreen730.h"
#include "UnitScreen730Edit.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The designer remembers folders and files: in a folder of the test run's own.
inline void UseTemporarySettings() {
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

inline void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint point) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

struct TMainFixture {
    TScriptedDialogs Dialogs;
    // Answers of our own modal dialogs, in order; each may first set the
    // dialog's controls. An empty queue answers Rejected.
    QList<std::function<int(QDialog&)>> ModalAnswers;
    QStringList ModalTitles;
    TFormMain Form;

    explicit TMainFixture(const QStringList& parameters = {})
        : Form((UseTemporarySettings(), parameters)) {
        Form.SetModalRunner([this](QDialog& dialog) {
            ModalTitles.append(dialog.windowTitle());
            return ModalAnswers.isEmpty() ? int(QDialog::Rejected)
                                          : ModalAnswers.takeFirst()(dialog);
        });
        Form.show();
        if (!QTest::qWaitForWindowExposed(&Form))
            qWarning("main window not exposed");
    }
    void AnswerModal(int result) {
        ModalAnswers.append([result](QDialog&) { return result; });
    }
    TScreen730Edit* Editor() { return Form.Editor(); }
    // The control point over the middle of screen pixel (column, row).
    QPoint Centre(int column, int row) {
        return Editor()->Renderer().CellRect(column, row).center();
    }
    void Click(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        SendMouse(Editor(), QEvent::MouseButtonPress, button, point);
        SendMouse(Editor(), QEvent::MouseButtonRelease, button, point);
    }
    void MoveTo(QPoint point) { SendMouse(Editor(), QEvent::MouseMove, Qt::NoButton, point); }
};
