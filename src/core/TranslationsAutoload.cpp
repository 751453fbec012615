// Compiled into each program (not into the libraries, so tests keep the
// source texts): its catalogs are installed as soon as its application
// object exists, before any text is shown.
#include "Translations.h"

#include <QCoreApplication>

namespace {

void InstallUserTranslations() {
    if (QCoreApplication* application = QCoreApplication::instance())
        Translations::InstallForUser(*application);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallUserTranslations)
