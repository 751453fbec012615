#pragma once

class QKeyEvent;
class QWidget;

// Enter (Return or keypad Enter, no other modifier) on a focused push or tool
// button inside window presses that button, as it would in a dialog. Answers
// whether it did; the caller then takes the key as handled.
bool PressFocusedButton(QWidget* window, const QKeyEvent* event);
