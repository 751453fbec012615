#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: name, version and copyright over our own picture.
class TFormAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QLabel* LabelTitle = nullptr;
    QLabel* LabelVersionValue = nullptr;
    QLabel* LabelCopyright = nullptr;
    QPushButton* ButtonOK = nullptr;

    static QString ProductVersion();
    static QString LegalCopyright();

  protected:
    void showEvent(QShowEvent* event) override;
};
