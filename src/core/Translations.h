#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The programs' own catalogs (pelmora_<folder>_<language>.qm, one for each
// source folder) and Qt's qtbase catalog for its dialogs, in the language the
// user's environment asks for.
namespace Translations {

// The languages to try, most wanted first, read as gettext does: LANGUAGE
// (a colon-separated list), then LC_ALL, LC_MESSAGES, LANG. LANGUAGE counts
// only when the locale is not "C" or "POSIX"; those and an empty environment
// mean the source texts (no language). "de_DE.UTF-8@euro" gives "de_DE",
// then "de".
QStringList UserLanguages();

// The folder holding the programs' catalogs: share/pelmora/translations
// beside the program's folder, installed or in the build tree; empty when
// there is none.
QString CatalogFolder();

// Installs into application every catalog of the first of languages that
// has one in folder, and Qt's own for that language when Qt has it.
// Answers the language installed, empty for none.
QString Install(QCoreApplication& application, const QStringList& languages, const QString& folder);

// Install() with the user's languages and the programs' folder.
QString InstallForUser(QCoreApplication& application);

} // namespace Translations
