/*
 * Keeps the designer's recent-file list and last-used folder in per-user native settings. Each
 * call opens its own QSettings object, so reads see what earlier calls wrote. The recent list
 * holds absolute paths, newest first. AddRecentDesign caps it at RecentCount, and RecentDesigns
 * returns at most that many.
 */
#include "DesignerSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The store is the native format, in user scope, under a fixed organisation and application name.
QSettings Store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrevan"),
                     QStringLiteral("Tessolin"));
}

const QString RecentKey = QStringLiteral("Files/Recent");
const QString FolderKey = QStringLiteral("Files/LastFolder");

void WriteRecent(const QStringList& files) {
    QSettings settings = Store();
    settings.setValue(RecentKey, files);
}

} // namespace

QStringList DesignerSettings::RecentDesigns() {
    QStringList files = Store().value(RecentKey).toStringList();
    // Empty entries are dropped before the list is capped, so a damaged stored list shows no blank
    // items.
    files.removeAll(QString());
    return files.mid(0, RecentCount);
}

void DesignerSettings::AddRecentDesign(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // Removing the path before prepending it moves a file that is already listed to the top
    // instead of listing it twice.
    QStringList files = RecentDesigns();
    files.removeAll(path);
    files.prepend(path);
    WriteRecent(files.mid(0, RecentCount));
}

void DesignerSettings::RemoveRecentDesign(const QString& fileName) {
    QStringList files = RecentDesigns();
    // The name is made absolute so that it matches the form in which entries are stored.
    files.removeAll(QFileInfo(fileName).absoluteFilePath());
    WriteRecent(files);
}

QString DesignerSettings::StartFolder() {
    const QString last = Store().value(FolderKey).toString();
    // A stored folder is used only while it still exists.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Otherwise the user's pictures folder is used when it exists, and the home folder when it
    // does not.
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

void DesignerSettings::SetLastFolder(const QString& folder) {
    QSettings settings = Store();
    // Storing the absolute path keeps the folder valid after the current directory changes.
    settings.setValue(FolderKey, QFileInfo(folder).absoluteFilePath());
}
