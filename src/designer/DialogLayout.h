#pragma once

#include <initializer_list>

class QDialog;
class QPushButton;
class QWidget;

// The designer's small dialogs: their content above a row of buttons at the
// right, with the style's margins and each button as wide as its caption
// needs (at least the classic 75 pixels) in any language. The dialog keeps
// the size this gives.
void LayOutDialog(QDialog* dialog, QWidget* content, std::initializer_list<QPushButton*> buttons);
