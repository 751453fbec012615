/*
 * Sets up the panel so that neither Qt nor the system erases its background.
 */
#include "UnitNoErasePanel.h"

TNoErasePanel::TNoErasePanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
}
