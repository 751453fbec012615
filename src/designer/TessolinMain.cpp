#include "TGuardedApplication.h"
#include "UnitFormMain.h"

#include <QScreen>

int main(int argc, char* argv[]) {
    TGuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolin"));
    // No display name: the window system would append it to every title
    // ("Text — Tessolin"); message boxes take the name instead.
    QApplication::setApplicationVersion(QStringLiteral(TESSOLIN_VERSION));

    TFormMain formMain(QApplication::arguments().mid(1));
    formMain.move(formMain.screen()->availableGeometry().center() - formMain.rect().center());
    formMain.show();
    return application.exec();
}
