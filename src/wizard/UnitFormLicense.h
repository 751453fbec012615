#pragma once

#include <QDialog>

// The licence terms, opened from the hyperlink of the terms view.
class TFormLicense : public QDialog {
    Q_OBJECT
  public:
    explicit TFormLicense(QWidget* parent = nullptr);
    static QString LicenseText();

  protected:
    void showEvent(QShowEvent* event) override;
};
