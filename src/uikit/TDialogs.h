#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box and file dialog of both programs goes through here, so
// tests can answer them without a person (see TScriptedDialogs).
class TDialogs {
  public:
    enum class Kind { Error, Warning, Confirmation, Information };

    virtual ~TDialogs() = default;

    virtual QMessageBox::StandardButton
    Message(QWidget* parent, Kind kind, const QString& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // Both answer an empty string when the user cancels.
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& fileName,
                                 const QString& filter);
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& fileName,
                                 const QString& filter, const QString& defaultSuffix);
    // An open dialog that previews the selected picture.
    virtual QString OpenPictureName(QWidget* parent, const QString& title, const QString& fileName,
                                    const QString& filter);

    // The instance in use; tests replace it. Not owned.
    static TDialogs& Current();
    static void SetCurrent(TDialogs* dialogs);
};

// The application's error box: the application's title, an error icon and
// OK; a full stop is added when the message has none.
void ShowErrorBox(QWidget* parent, const QString& message);
QString WithFullStop(const QString& message);
