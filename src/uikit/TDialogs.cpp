/*
 * Implements the standard dialogs behind TDialogs: each method builds a modal box or dialog on the
 * stack, runs it with exec() and turns the outcome into a button or a file name. Current() hands
 * out the instance installed with SetCurrent(), otherwise a function-local default. ShowErrorBox
 * goes through Current(), so a replaced instance answers error boxes too.
 */
#include "TDialogs.h"

#include "TFileDialogSizer.h"
#include "TOpenPictureDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// Set by SetCurrent; null means the built-in default instance is used.
TDialogs* CurrentDialogs = nullptr;

// The file the user confirmed, or an empty string on Cancel.
QString ChosenFile(QFileDialog& dialog) {
    // An accepted dialog with no selected file also gives an empty string, the same as Cancel.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QMessageBox::Icon IconOf(TDialogs::Kind kind) {
    switch (kind) {
    case TDialogs::Kind::Error:
        return QMessageBox::Critical;
    case TDialogs::Kind::Warning:
        return QMessageBox::Warning;
    case TDialogs::Kind::Confirmation:
        return QMessageBox::Question;
    case TDialogs::Kind::Information:
        // Information falls through to the return after the switch, which also covers any value
        // outside the enum.
        break;
    }
    return QMessageBox::Information;
}

} // namespace

QMessageBox::StandardButton TDialogs::Message(QWidget* parent, Kind kind, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    QMessageBox box(IconOf(kind), QApplication::applicationDisplayName(), text, buttons, parent);
    // NoButton leaves the choice of default button to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

QString TDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& fileName,
                               const QString& filter) {
    QFileDialog dialog(parent, title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    TFileDialogSizer::Attach(dialog);
    return ChosenFile(dialog);
}

QString TDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& fileName,
                               const QString& filter, const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // The programs ask "Overwrite existing file?" themselves where they must.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    TFileDialogSizer::Attach(dialog);
    return ChosenFile(dialog);
}

QString TDialogs::OpenPictureName(QWidget* parent, const QString& title, const QString& fileName,
                                  const QString& filter) {
    TOpenPictureDialog dialog(parent, title, fileName, filter);
    return ChosenFile(dialog);
}

TDialogs& TDialogs::Current() {
    static TDialogs standard;
    // Passing null to SetCurrent brings back the standard instance.
    return CurrentDialogs ? *CurrentDialogs : standard;
}

void TDialogs::SetCurrent(TDialogs* dialogs) {
    CurrentDialogs = dialogs;
}

QString WithFullStop(const QString& message) {
    // "Disk full" becomes "Disk full."; "Done." stays as it is; an empty message becomes ".".
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    TDialogs::Current().Message(parent, TDialogs::Kind::Error, WithFullStop(message),
                                QMessageBox::Ok);
}
