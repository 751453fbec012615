/*
 * An open-file dialog with a preview panel beside Qt's own layout. Each change of the current file
 * starts a background draw; every request has its own shared cancel flag, so a newer selection or
 * the dialog's destruction cancels the older one, and a watcher owned by the dialog applies a
 * result on the GUI thread only while its request is current.
 */
#include "TOpenPictureDialog.h"

#include "GuardedCall.h"
#include "PictureWorker.h"
#include "TCancelScope.h"
#include "TFileDialogSizer.h"
#include "TPicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int PreviewSize = 150;

} // namespace

QString TOpenPictureDialog::ValidGraphicsFilter() {
    // The loader decides what is listed; the classic three lead.
    QStringList extensions = TPicture::Extensions();
    // stable_partition keeps the loader's order inside both groups: png, bmp, jpg, emf becomes
    // bmp, emf, png, jpg.
    std::stable_partition(extensions.begin(), extensions.end(), [](const QString& extension) {
        return extension == QLatin1String("bmp") || extension == QLatin1String("wmf") ||
               extension == QLatin1String("emf");
    });
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    // The %1 placeholder receives the space-joined patterns, such as "*.bmp *.emf *.png".
    return QCoreApplication::translate(
               "TOpenPictureDialog",
               "All Valid Graphics (%1);;Bitmaps (*.bmp);;Meta Files (*.wmf *.emf);;All Files (*)")
        .arg(patterns.join(QLatin1Char(' ')));
}

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent, const QString& title,
                                       const QString& fileName, const QString& filter)
    : QFileDialog(parent, title, fileName, filter) {
    setObjectName(QStringLiteral("OpenPictureDialog"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // The preview needs Qt's own dialog: a native one takes no extra widgets.
    setOption(QFileDialog::DontUseNativeDialog, true);
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    FPicture = new QLabel(panel);
    FPicture->setObjectName(QStringLiteral("LabelPreviewPicture"));
    FPicture->setFixedSize(PreviewSize, PreviewSize);
    FPicture->setFrameShape(QFrame::Box);
    FPicture->setAlignment(Qt::AlignCenter);
    FCaption = new QLabel(panel);
    FCaption->setObjectName(QStringLiteral("LabelPreviewCaption"));
    FCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FCaption->setWordWrap(true);
    FCaption->setFixedWidth(PreviewSize);
    column->addWidget(FPicture);
    column->addWidget(FCaption);
    column->addStretch();
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialog::ShowPreview);
    TFileDialogSizer::Attach(*this);
}

QImage TOpenPictureDialog::Preview(const QString& fileName, const QSize& size, QString& caption) {
    caption.clear();
    // Folders, pipes and devices are never opened: reading them could block.
    if (!QFileInfo(fileName).isFile())
        return QImage();
    try {
        const PictureWorker::TDrawnPicture picture =
            PictureWorker::Draw(fileName, {{size, PictureWorker::TFit::Preview}});
        // The caption shows the returned Size as width x height, for example "640 x 480".
        caption = QCoreApplication::translate("TOpenPictureDialog", "%1 x %2")
                      .arg(picture.Size.width())
                      .arg(picture.Size.height());
        return picture.Canvases.front();
    } catch (const std::exception& error) {
        // A drawing error becomes the caption with an empty image, so the preview still returns a
        // result.
        caption = ErrorMessage(error);
    }
    return QImage();
}

TOpenPictureDialog::~TOpenPictureDialog() {
    // Raises the flag of a preview still drawing so its worker can stop early; its watcher, a
    // child of the dialog, goes with the dialog.
    if (FPreviewCancel)
        *FPreviewCancel = true;
}

namespace {
struct TPreview {
    QImage Image;
    QString Caption;
};
} // namespace

void TOpenPictureDialog::ShowPreview(const QString& fileName) {
    // A newer selection cancels the previous request, whose watcher then drops its result.
    if (FPreviewCancel)
        *FPreviewCancel = true;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    FPreviewCancel = cancel;
    FPicture->clear();
    FCaption->clear();
    // Read on the GUI thread and copied into the task, since the worker must not touch widgets.
    const QSize size = FPicture->contentsRect().size();
    auto* watcher = new QFutureWatcher<TPreview>(this);
    connect(watcher, &QFutureWatcher<TPreview>::finished, this, [this, watcher, cancel] {
        // deleteLater rather than delete, because the watcher is still emitting finished.
        watcher->deleteLater();
        // A cancelled request has been superseded or its dialog is closing; showing it would
        // overwrite a newer preview.
        if (*cancel)
            return;
        const TPreview preview = watcher->result();
        FPicture->setPixmap(QPixmap::fromImage(preview.Image));
        FCaption->setText(preview.Caption);
    });
    watcher->setFuture(QtConcurrent::run([fileName, size, cancel] {
        // The scope is built on this request's own flag, which the captured shared_ptr keeps alive
        // even after the dialog is destroyed.
        const TCancelScope scope(*cancel);
        TPreview preview;
        preview.Image = Preview(fileName, size, preview.Caption);
        return preview;
    }));
}
