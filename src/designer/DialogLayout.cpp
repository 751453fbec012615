/*
 * Builds one vertical layout owned by the dialog, with the content above a right-aligned button
 * row, and fixes the dialog at that layout's size.
 */
#include "DialogLayout.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace {

constexpr int ClassicButtonWidth = 75;

} // namespace

void LayOutDialog(QDialog* dialog, QWidget* content, std::initializer_list<QPushButton*> buttons) {
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(content);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons) {
        // A caption wider than 75 pixels keeps its own size hint as the minimum; shorter captions
        // are widened to 75.
        button->setMinimumWidth(qMax(ClassicButtonWidth, button->sizeHint().width()));
        row->addWidget(button);
    }
    column->addLayout(row);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->activate();
}
