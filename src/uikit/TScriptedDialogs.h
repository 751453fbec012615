/*
 * Answers the TDialogs calls from queues a test fills and records every request for later checks.
 * Constructing it makes it the current TDialogs, and destroying it sets the current one to null,
 * whichever instance is current then. Message reads Answers. The open, picture and save dialogs
 * all read the one FileNames queue and add to the same title, start and filter lists, so those
 * three lists stay aligned by index across all three kinds.
 */
#pragma once

#include "TDialogs.h"

#include <QList>
#include <QStringList>

// For tests: answers dialogs from queues and records what was asked.
// An empty queue answers the default button (or Cancel / an empty name).
class TScriptedDialogs : public TDialogs {
  public:
    struct TShownMessage {
        Kind MessageKind;
        QString Text;
        QMessageBox::StandardButtons Buttons;
    };

    TScriptedDialogs() { TDialogs::SetCurrent(this); }
    ~TScriptedDialogs() override { TDialogs::SetCurrent(nullptr); }

    QList<QMessageBox::StandardButton> Answers;
    QStringList FileNames;
    QList<TShownMessage> Messages;
    QStringList FileDialogTitles;
    QStringList FileDialogFilters;
    // Where each file dialog would have started.
    QStringList FileDialogStarts;

    QMessageBox::StandardButton Message(QWidget*, Kind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override {
        Messages.append({kind, text, buttons});
        if (!Answers.isEmpty())
            return Answers.takeFirst();
        // With no queued answer the caller's default button is returned, or Cancel when that
        // default is NoButton.
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Cancel;
    }
    QString OpenFileName(QWidget*, const QString& title, const QString& start,
                         const QString& filter) override {
        FileDialogTitles.append(title);
        FileDialogStarts.append(start);
        FileDialogFilters.append(filter);
        return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
    }
    QString OpenPictureName(QWidget* parent, const QString& title, const QString& fileName,
                            const QString& filter) override {
        return OpenFileName(parent, title, fileName, filter);
    }
    QString SaveFileName(QWidget*, const QString& title, const QString& start,
                         const QString& filter, const QString&) override {
        FileDialogTitles.append(title);
        FileDialogStarts.append(start);
        FileDialogFilters.append(filter);
        return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
    }
};
