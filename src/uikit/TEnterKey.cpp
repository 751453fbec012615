#include "TEnterKey.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

bool PressFocusedButton(QWidget* window, const QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    // The window's own focus child: it is known also while the window is not active.
    QWidget* focused = window ? window->focusWidget() : nullptr;
    if (!focused || !window->isAncestorOf(focused))
        return false;
    // Options (radio buttons, check boxes) keep Enter for the window's default.
    if (!qobject_cast<QPushButton*>(focused) && !qobject_cast<QToolButton*>(focused))
        return false;
    auto* button = static_cast<QAbstractButton*>(focused);
    if (!button->isEnabled())
        return false;
    button->click();
    return true;
}
