// Pictures of the wizard's pages for a person to look at:
//   pelmora-screenshots OUTPUT_FOLDER
// Walks the new-setup route with a generated picture, then shows the pages
// that route skips. Settings go to a temporary folder, never the user's.
// The transfer pages are left to the demo road's tool.
#include "TOpenPictureDialog.h"
#include "TScriptedDialogs.h"
#include "TWizard.h"
#include "TWizardPage.h"
#include "UnitFormLicense.h"
#include "UnitFormPelmora.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Draws a 320x160 white picture with a black disc of radius 60 centred at (80,80) and bold "ABC"
// in the right part (x 150 to 320), so the new-setup route has something to import and preview. If
// the named font family is not installed, Qt substitutes another, so the lettering can differ
// between machines.
QImage SamplePicture() {
    QImage image(320, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(80, 80), 60, 60);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(56);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(150, 0, 170, 160), Qt::AlignCenter, QStringLiteral("ABC"));
    return image;
}

// Turns the form's current look into PNG files in one folder. It holds a reference to the form,
// which must outlive it.
class TShooter {
  public:
    TShooter(TFormPelmora& form, const QString& folder) : FForm(form), FFolder(folder) {}

    // The name is the two-digit page number, the page's objectName and an optional suffix; for
    // example, page 7 with "-stretched" gives "07-<objectName>-stretched.png".
    void Shoot(const QString& suffix = QString()) {
        const int number = FForm.ActivePageNumber();
        const QString name = QStringLiteral("%1-%2%3.png")
                                 .arg(number, 2, 10, QLatin1Char('0'))
                                 .arg(FForm.PageNumber(number)->objectName(), suffix);
        // grab() renders the whole form, not just the page, so the wizard's frame appears in each
        // picture.
        Save(FForm.grab().toImage(), name);
    }
    // A failed write only prints to stderr, so the run goes on and main still returns 0. Each file
    // written is listed on stdout.
    void Save(const QImage& image, const QString& name) {
        const QString path = QDir(FFolder).filePath(name);
        if (!image.save(path))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
    }

  private:
    TFormPelmora& FForm;
    QString FFolder;
};

// Radio buttons and edits are found by objectName anywhere under the form, so these names must
// match the form's own.
void Check(TFormPelmora& form, const char* name) {
    form.findChild<QRadioButton*>(QLatin1String(name))->setChecked(true);
}

void SetText(TFormPelmora& form, const char* name, const QString& text) {
    form.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Pelmora"));
    // The argument check comes after QApplication, whose constructor first takes out the arguments
    // Qt itself knows.
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelmora-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir work;
    // Both the native and the INI format are pointed at the temporary folder, so whichever one the
    // form uses for user settings lands there and is removed with it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.path());
    TScriptedDialogs dialogs; // no box may wait for a person here
    // The sample picture lives in the temporary folder too and is the file the import edit names
    // below.
    const QString picture = work.filePath(QStringLiteral("sample.png"));
    SamplePicture().save(picture);

    TFormPelmora form;
    TFormLicense license;
    // The license form is wired in before show() so the form can reach it from its first page.
    form.FormLicense = &license;
    form.show();
    TShooter shooter(form, folder);
    TWizard& wizard = *form.KWizardWelcomeScreen;

    // Every choice and file name is set before the walk, so each Next follows the
    // new-setup-with-picture route and no page waits for input.
    Check(form, "RadioButtonImportWelcomeScreen");
    Check(form, "RadioButtonWelcomeImport");
    Check(form, "RadioButtonYesSave");
    Check(form, "RadioButtonYesTransfer");
    SetText(form, "EditFilenameImport", picture);
    SetText(form, "EditFilenameSave", work.filePath(QStringLiteral("new-setup.gsu")));
    SetText(form, "EditFilenameOpen", work.filePath(QStringLiteral("new-setup.gsu")));
    // New setup with a picture: pages 1, 2, 3, 5, 6, 7, 8, 9 and 10.
    while (form.ActivePageNumber() < 10) {
        shooter.Shoot();
        wizard.Next();
    }
    shooter.Shoot();
    Check(form, "RadioButtonStretchGraphic");
    // Page 7 is shot a second time after the stretch choice, keeping the earlier file apart
    // through the suffix.
    wizard.SetActivePage(form.PageNumber(7));
    shooter.Shoot(QStringLiteral("-stretched"));

    // The 807 preview and the pages the route above skips.
    Check(form, "RadioButton807");
    // Leaving page 3 with Next, rather than jumping, goes through the wizard's own step after the
    // 807 choice before page 7 is shot again.
    wizard.SetActivePage(form.PageNumber(3));
    wizard.Next();
    wizard.SetActivePage(form.PageNumber(7));
    shooter.Shoot(QStringLiteral("-807"));
    // Page 4 is not on the route above, so it is enabled before the wizard is sent to it.
    form.PageNumber(4)->SetEnabled(true);
    wizard.SetActivePage(form.PageNumber(4));
    shooter.Shoot();
    wizard.SetActivePage(form.PageNumber(TFormPelmora::PageCount));
    shooter.Shoot();
    license.show();
    shooter.Save(license.grab().toImage(), QStringLiteral("FormLicense.png"));
    TOpenPictureDialog browse(&form, QStringLiteral("Import Graphic"), work.path(),
                              TOpenPictureDialog::ValidGraphicsFilter());
    browse.show();
    browse.selectFile(picture);
    // The signal is emitted by hand so that whatever listens to the dialog's current file sees the
    // sample picture before the grab.
    emit browse.currentChanged(picture);
    shooter.Save(browse.grab().toImage(), QStringLiteral("OpenPictureDialogImport.png"));
    return 0;
}
