/*
 * Builds a modal dialog that asks how an imported picture is fitted, using two radio buttons, with
 * OK accepting and Cancel rejecting. The aspect-ratio option starts checked. After the dialog
 * closes, KeepAspect reads the choice, and every showing puts the focus on whichever option is
 * checked.
 */
#include "UnitFormScaling.h"

#include "DialogLayout.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormScalingMethod::TFormScalingMethod(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Select Scaling Method"));

    auto* group = new QGroupBox(this);
    group->setMinimumSize(325, 69);
    RadioButtonOriginalAspect = new QRadioButton(tr("Maintain Original Image Aspect Ratio"), group);
    RadioButtonScaleGraphic = new QRadioButton(tr("Scale graphic to fit whole screen"), group);
    // The two buttons share one group, so checking one unchecks the other; KeepAspect being false
    // therefore means the scale-to-fit option is the one chosen.
    RadioButtonOriginalAspect->setChecked(true);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(RadioButtonOriginalAspect);
    choices->addWidget(RadioButtonScaleGraphic);

    ButtonOK = new QPushButton(tr("OK"), this);
    ButtonCancel = new QPushButton(tr("Cancel"), this);
    LayOutDialog(this, group, {ButtonOK, ButtonCancel});
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormScalingMethod::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // On the chosen option: Space there keeps the choice, arrows change it, Enter is OK.
    QRadioButton* chosen =
        RadioButtonScaleGraphic->isChecked() ? RadioButtonScaleGraphic : RadioButtonOriginalAspect;
    // The focus moves only after the base class has shown the dialog.
    chosen->setFocus(Qt::OtherFocusReason);
}

bool TFormScalingMethod::KeepAspect() const {
    return RadioButtonOriginalAspect->isChecked();
}
