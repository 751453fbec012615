#pragma once

#include <QFileDialog>
#include <atomic>
#include <memory>

class QLabel;

// An open dialog for pictures with a preview of the selected file beside
// the list, drawn by the same loader that imports it.
class TOpenPictureDialog : public QFileDialog {
    Q_OBJECT
  public:
    TOpenPictureDialog(QWidget* parent, const QString& title, const QString& fileName,
                       const QString& filter);
    ~TOpenPictureDialog() override;

    // The import filter of both programs: "All Valid Graphics" with every
    // extension the picture loader takes (bmp, wmf and emf first), then
    // bitmaps, metafiles and all files.
    static QString ValidGraphicsFilter();

    // The preview of a file: its picture scaled into size and its size in
    // pixels as text, or a null image and the reason it cannot be shown.
    static QImage Preview(const QString& fileName, const QSize& size, QString& caption);

  private:
    // Drawn off the GUI thread, so a slow picture never holds up the list;
    // a newer selection cancels the one still drawing.
    void ShowPreview(const QString& fileName);

    std::shared_ptr<std::atomic_bool> FPreviewCancel;

    QLabel* FPicture = nullptr;
    QLabel* FCaption = nullptr;
};
