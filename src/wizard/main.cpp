#include "TGuardedApplication.h"
#include "UnitFormLicense.h"
#include "UnitFormPelmora.h"

int main(int argc, char** argv) {
    TGuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Pelmora"));
    application.setApplicationDisplayName(QStringLiteral("Pelmora"));
    TFormPelmora formPelmora;
    TFormLicense formLicense;
    formPelmora.FormLicense = &formLicense;
    formPelmora.show();
    return application.exec();
}
