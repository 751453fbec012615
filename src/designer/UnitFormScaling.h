#pragma once

#include <QDialog>

class QRadioButton;

// Asks how an imported picture is fitted to the screen; the choice lasts for
// the program's run.
class TFormScalingMethod : public QDialog {
    Q_OBJECT
public:
    explicit TFormScalingMethod(QWidget* parent = nullptr);

    bool KeepAspect() const;

    QRadioButton* RadioButtonOriginalAspect = nullptr;
    QRadioButton* RadioButtonScaleGraphic = nullptr;
};
