#pragma once

#include <QDialog>

class QPushButton;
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
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

  protected:
    // Each opening starts on the chosen option, whatever had the focus when it last closed.
    void showEvent(QShowEvent* event) override;
};
