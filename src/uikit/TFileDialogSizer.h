#pragma once

#include <QObject>

class QFileDialog;

// Gives Qt's own file dialog columns wide enough for a file's size and
// date ("175.82 KiB" was cut to "175...KiB") and, when it opens, the width
// those columns need. A native dialog sizes itself and is left alone.
class TFileDialogSizer : public QObject {
    Q_OBJECT
  public:
    // Owned by the dialog.
    static void Attach(QFileDialog& dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TFileDialogSizer(QFileDialog& dialog);
    void WidenColumns();
    void GrowToColumns();

    QFileDialog& FDialog;
};
