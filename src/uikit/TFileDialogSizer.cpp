#include "TFileDialogSizer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QTreeView>

#include "TPicture.h"

namespace {

enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

QTreeView* DetailView(const QFileDialog& dialog) {
    return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

// The widest of the texts the dialog's model shows in a column, with room
// for the cell margins and the header's sort mark.
int ColumnWidth(const QTreeView& view, const QStringList& samples, int column) {
    const QFontMetrics metrics(view.font());
    const QStyle* style = view.style();
    const QString title =
        view.model() ? view.model()->headerData(column, Qt::Horizontal).toString() : QString();
    const int header = metrics.horizontalAdvance(title) +
                       2 * style->pixelMetric(QStyle::PM_HeaderMargin) +
                       style->pixelMetric(QStyle::PM_HeaderMarkSize);
    int widest = 0;
    for (const QString& sample : samples)
        widest = qMax(widest, metrics.horizontalAdvance(sample));
    const int cellMargins = 4 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    return qMax(header, widest + cellMargins + metrics.averageCharWidth());
}

} // namespace

void TFileDialogSizer::Attach(QFileDialog& dialog) {
    if (DetailView(dialog))
        new TFileDialogSizer(dialog);
}

TFileDialogSizer::TFileDialogSizer(QFileDialog& dialog) : QObject(&dialog), FDialog(dialog) {
    WidenColumns();
    dialog.installEventFilter(this);
}

void TFileDialogSizer::WidenColumns() {
    QTreeView* view = DetailView(FDialog);
    // The file model writes sizes and dates in the system locale's forms.
    const QLocale locale = QLocale::system();
    QStringList sizes;
    for (int power = 0; power <= 4; ++power)
        sizes.append(locale.formattedDataSize((qint64(1) << (10 * (power + 1))) - 1));
    const QDateTime latest(QDate(2088, 12, 28), QTime(23, 58, 58));
    const QStringList dates{locale.toString(latest, QLocale::ShortFormat)};
    // The type is the file's kind as the MIME database names it ("PNG image").
    const QMimeDatabase mimes;
    // Looked up in Qt's own catalog, where the file model's texts are.
    static const char* const iconProvider = "QAbstractFileIconProvider";
    static const char* const folder = "Folder";
    static const char* const suffixFile = "%1 File";
    QStringList types{
        QCoreApplication::translate(iconProvider, folder),
        QCoreApplication::translate(iconProvider, suffixFile).arg(QStringLiteral("gsu"))};
    for (const QString& extension : TPicture::Extensions())
        types.append(mimes
                         .mimeTypeForFile(QStringLiteral("picture.") + extension,
                                          QMimeDatabase::MatchExtension)
                         .comment());
    QHeaderView* header = view->header();
    header->resizeSection(
        SizeColumn, qMax(header->sectionSize(SizeColumn), ColumnWidth(*view, sizes, SizeColumn)));
    header->resizeSection(
        TypeColumn, qMax(header->sectionSize(TypeColumn), ColumnWidth(*view, types, TypeColumn)));
    header->resizeSection(
        DateColumn, qMax(header->sectionSize(DateColumn), ColumnWidth(*view, dates, DateColumn)));
}

void TFileDialogSizer::GrowToColumns() {
    const QTreeView* view = DetailView(FDialog);
    int needed = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColumnCount; ++column)
        needed += view->header()->sectionSize(column);
    if (needed > view->width())
        FDialog.resize(FDialog.width() + needed - view->width(), FDialog.height());
}

bool TFileDialogSizer::eventFilter(QObject* watched, QEvent* event) {
    // At the first showing the dialog's layout has placed the list: only
    // now is it known how much wider the dialog must be.
    if (watched == &FDialog && event->type() == QEvent::Show) {
        FDialog.removeEventFilter(this);
        GrowToColumns();
    }
    return QObject::eventFilter(watched, event);
}
