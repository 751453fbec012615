// Writes pictures of the wizard's demo road into a folder for a person to look
// at: the preview page, the transfer pages during real uploads to the demo
// gauge, the error page for three faults and a busy port.
#include "RunEventsUntil.h"
#include "TDemoGauge.h"
#include "TScriptedDialogs.h"
#include "TWizard.h"
#include "UnitFormPelmora.h"
#include "UnitScreenTransfer730.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

QString Folder;

// The path is printed whatever save returns.
void Save(QWidget& widget, const QString& name) {
    const QString fileName = QDir(Folder).filePath(name);
    widget.grab().save(fileName);
    std::printf("%s\n", qPrintable(fileName));
}

class TDemoRun {
  public:
    // Gauge is declared before Form, so it is built first and its entry exists when appended; the
    // form is destroyed before the gauge.
    TDemoRun(const QStringList& gaugeOptions, const QString& prefix)
        : Gauge(QApplication::applicationDirPath(), gaugeOptions), Prefix(prefix) {
        Form.ExtraComPorts.append(Gauge.Entry());
        Form.show();
    }

    void Next() { Form.KWizardWelcomeScreen->Button(TWizardButton::Next)->click(); }
    // The option must name a radio button that exists on the form.
    void Check(const char* option) {
        Form.findChild<QRadioButton*>(QLatin1String(option))->setChecked(true);
    }
    void Shot(const QString& name) {
        // The condition is never true, so events run for the whole timeout.
        RunEventsUntil([] { return false; }, 50); // let pending paints run
        Save(Form, Prefix + name);
    }

    // A new 128x64 setup from the bundled picture, up to the port page.
    void WalkToPortPage(const QString& picture, bool shootPreview) {
        // Eight Next clicks lead from the welcome page to the port page. The options choose
        // import, the 730 type, a welcome picture, no save and a transfer.
        Next();
        Check("RadioButtonImportWelcomeScreen");
        Next();
        Check("RadioButton730961");
        Next();
        Check("RadioButtonWelcomeImport");
        Next();
        Form.findChild<QLineEdit*>(QStringLiteral("EditFilenameImport"))->setText(picture);
        Next();
        if (shootPreview)
            Shot(QStringLiteral("07-preview.png"));
        Next();
        Check("RadioButtonNoSave");
        Next();
        Check("RadioButtonYesTransfer");
        Next();
    }

    TDemoGauge Gauge;
    TFormPelmora Form;
    QString Prefix;
};

void ShootUpload(const QString& picture) {
    TDemoRun run({}, QStringLiteral("pelmora-"));
    run.WalkToPortPage(picture, true);
    run.Shot(QStringLiteral("11-port.png"));
    run.Next();
    QProgressBar* bar = run.Form.ProgressBarTransfer;
    // Waits until the bar reports a total of 3 and at least 2 written, so the shot shows the
    // upload in progress.
    RunEventsUntil([&] { return bar->maximum() == 3 && bar->value() >= 2; }, 30000);
    run.Shot(QStringLiteral("12-transfer.png"));
    // Page 14 is CompletePage.
    RunEventsUntil([&] { return run.Form.ActivePageNumber() == 14; }, 30000);
    run.Shot(QStringLiteral("14-complete.png"));
}

void ShootFault(const QStringList& gaugeOptions, const QString& name, const QString& picture) {
    TDemoRun run(gaugeOptions, QStringLiteral("pelmora-13-"));
    run.WalkToPortPage(picture, false);
    run.Next();
    // Page 13 is ErrorPage; each fault option given to the emulator should end the upload there.
    RunEventsUntil([&] { return run.Form.ActivePageNumber() == 13; }, 30000);
    run.Shot(name);
}

// The port held open elsewhere: the port-selection dialog, then page 12
// after the user gave up.
void ShootBusyPort(const QString& picture) {
    TDemoRun run({}, QStringLiteral("pelmora-busy-"));
    // Holding the gauge's port open makes the wizard's open fail, which brings up the
    // port-selection dialog.
    QSerialPort holder(run.Gauge.PortPath());
    holder.open(QIODevice::ReadWrite);
    run.WalkToPortPage(picture, false);
    // Queued before Next, because the selection dialog runs while Next is still being handled. The
    // timer saves the dialog and closes it, and closing it is the giving up.
    QTimer::singleShot(300, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            Save(*dialog, QStringLiteral("pelmora-busy-comselect.png"));
            dialog->close();
        }
    });
    run.Next();
    // By now the open has failed and the page shows the "No port was opened" text without the bar.
    run.Shot(QStringLiteral("12-given-up.png"));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Pelmora"));
    Folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pelmora-screenshots");
    QDir().mkpath(Folder);
    // Never the user's remembered settings, and no box waiting for a person.
    QTemporaryDir settings;
    // Both setting formats point into the temporary folder, which is removed when settings goes
    // out of scope at the end of main.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    TScriptedDialogs dialogs;

    const QString picture = QStringLiteral(SOURCE_ROOT_DIR "/examples/welcome-picture.bmp");
    ShootUpload(picture);
    // Each fault comes from emulator options: another model, a hang-up and a different baud rate.
    ShootFault({QStringLiteral("--model"), QStringLiteral("807")},
               QStringLiteral("wrong-gauge.png"), picture);
    ShootFault({QStringLiteral("--hangup-after"), QStringLiteral("2")},
               QStringLiteral("unplugged.png"), picture);
    ShootFault({QStringLiteral("--baud"), QStringLiteral("57600")}, QStringLiteral("silent.png"),
               picture);
    ShootBusyPort(picture);
    // The message boxes the runs raised are listed here, since no person saw them.
    for (const auto& message : dialogs.Messages)
        std::printf("message box: %s\n", qPrintable(message.Text));
    return 0;
}
