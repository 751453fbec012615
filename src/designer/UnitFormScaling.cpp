#include "UnitFormScaling.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormScalingMethod::TFormScalingMethod(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Scaling Method"));
    setFixedSize(333, 104);

    auto* group = new QGroupBox(this);
    group->setGeometry(4, 4, 325, 69);
    RadioButtonOriginalAspect = new QRadioButton(QStringLiteral("Maintain Original Image Aspect Ratio"), group);
    RadioButtonScaleGraphic = new QRadioButton(QStringLiteral("Scale graphic to fit whole screen"), group);
    RadioButtonOriginalAspect->setChecked(true);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(RadioButtonOriginalAspect);
    choices->addWidget(RadioButtonScaleGraphic);

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonOK->setGeometry(170, 77, 75, 25);
    ButtonCancel->setGeometry(254, 77, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormScalingMethod::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // On the chosen option: Space there keeps the choice, arrows change it, Enter is OK.
    QRadioButton* chosen = RadioButtonScaleGraphic->isChecked() ? RadioButtonScaleGraphic : RadioButtonOriginalAspect;
    chosen->setFocus(Qt::OtherFocusReason);
}

bool TFormScalingMethod::KeepAspect() const { return RadioButtonOriginalAspect->isChecked(); }
