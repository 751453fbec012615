#pragma once

#include "TScriptedDialogs.h"
#include "TWizard.h"
#include "UnitFormPelmora.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

// A wizard on a settings file in a temporary folder (never the user's), with
// scripted dialogs, driven through its real buttons.
class TWizardFixture {
  public:
    TWizardFixture() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Dir.path());
    }
    void Create() {
        Form = std::make_unique<TFormPelmora>();
        // The port dialog would wait for a user that never comes, for
        // instance when another test holds the system's port for a moment.
        Form->ComSelect = [](const QString&) { return std::optional<QString>(); };
        Form->show();
    }
    template <class T> T* Widget(const QString& name) const {
        T* widget = Form->findChild<T*>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    void Click(const QString& name) {
        QTest::mouseClick(Widget<QAbstractButton>(name), Qt::LeftButton);
    }
    void Next() { Click(QStringLiteral("ButtonNext")); }
    void Back() { Click(QStringLiteral("ButtonBack")); }
    void Check(const QString& option) {
        auto* button = Widget<QRadioButton>(option);
        if (!button->isChecked())
            QTest::mouseClick(button, Qt::LeftButton);
    }
    int Page() const { return Form->ActivePageNumber(); }
    QString File(const QString& name) const { return Dir.filePath(name); }

    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TFormPelmora> Form;
};
