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

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setGeometry(170, 77, 75, 25);
    cancel->setGeometry(254, 77, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormScalingMethod::KeepAspect() const { return RadioButtonOriginalAspect->isChecked(); }
