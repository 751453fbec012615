/*
 * Picks the user's message languages from the gettext-style environment variables and finds the
 * catalog folder relative to the executable. It then installs the program's translators and Qt's
 * qtbase translator for the first language that has catalogs. InstallForUser chains UserLanguages
 * and CatalogFolder into Install. Every translator is parented to the application, so it lives as
 * long as the application does.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#ifndef PELMORA_TRANSLATIONS_FROM_BIN
// This path is relative to the executable's folder and is tried before the other one. Either path
// can be replaced at build time.
#define PELMORA_TRANSLATIONS_FROM_BIN "../share/pelmora/translations"
#endif
#ifndef PELMORA_TRANSLATIONS_FROM_LIBEXEC
#define PELMORA_TRANSLATIONS_FROM_LIBEXEC "../../share/pelmora/translations"
#endif

Q_LOGGING_CATEGORY(lcTranslations, "pelmora.translations", QtWarningMsg)

namespace {

const QString CatalogPrefix = QStringLiteral("pelmora_");
const QString CatalogSuffix = QStringLiteral(".qm");

QString Variable(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name)).trimmed();
}

// Any variant starting with "C.", such as "C.UTF-8", also counts as untranslated.
bool IsSourceLocale(const QString& locale) {
    return locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX") ||
           locale.startsWith(QLatin1String("C."));
}

// "de_DE.UTF-8@euro" -> "de_DE", "de"; appended once each.
void AppendWithFallback(QStringList& languages, QString entry) {
    entry = entry.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    if (entry.isEmpty() || IsSourceLocale(entry))
        return;
    if (!languages.contains(entry))
        languages.append(entry);
    // For an entry without a territory, such as "de", the base equals the entry itself, and
    // contains() skips it.
    const QString base = entry.section(QLatin1Char('_'), 0, 0);
    if (!base.isEmpty() && !languages.contains(base))
        languages.append(base);
}

} // namespace

namespace Translations {

QStringList UserLanguages() {
    QString locale = Variable("LC_ALL");
    if (locale.isEmpty())
        locale = Variable("LC_MESSAGES");
    if (locale.isEmpty())
        locale = Variable("LANG");
    QStringList languages;
    // A C or POSIX locale stops here even when LANGUAGE is set, so LANGUAGE is ignored in that
    // case.
    if (IsSourceLocale(locale))
        return languages;
    for (const QString& entry : Variable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        AppendWithFallback(languages, entry);
    // The locale comes last, so it is tried only after every LANGUAGE entry. Entries already
    // listed are not added again.
    AppendWithFallback(languages, locale);
    return languages;
}

QString CatalogFolder() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const char* relative :
         {PELMORA_TRANSLATIONS_FROM_BIN, PELMORA_TRANSLATIONS_FROM_LIBEXEC}) {
        // cleanPath folds the ".." parts into a plain path before the folder is tested.
        const QString folder = QDir::cleanPath(programFolder.filePath(QString::fromUtf8(relative)));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

QString Install(QCoreApplication& application, const QStringList& languages,
                const QString& folder) {
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    for (const QString& language : languages) {
        // Matches every catalog named prefix, anything, "_", the language, then ".qm" (one catalog
        // per source folder), in name order.
        const QStringList catalogs =
            dir.entryList({CatalogPrefix + QLatin1String("*_") + language + CatalogSuffix},
                          QDir::Files, QDir::Name);
        // A language with no catalog is passed over. For example, "de_DE" falls through to "de"
        // only when no de_DE catalog exists.
        if (catalogs.isEmpty())
            continue;
        for (const QString& catalog : catalogs) {
            // The translator is parented to the application, so it is freed along with it even
            // when loading fails.
            auto* translator = new QTranslator(&application);
            if (translator->load(dir.filePath(catalog)))
                QCoreApplication::installTranslator(translator);
            else
                qCWarning(lcTranslations) << "cannot load" << dir.filePath(catalog);
        }
        // Qt's catalog is optional. When it cannot be loaded, the translator is deleted at once
        // instead of being kept until the application ends.
        auto* qtTranslator = new QTranslator(&application);
        if (qtTranslator->load(QStringLiteral("qtbase_") + language,
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslator);
        else
            delete qtTranslator;
        qCDebug(lcTranslations) << "language" << language << "from" << folder;
        // Only the first language that has a catalog is installed; the languages after it are
        // never tried.
        return language;
    }
    return {};
}

QString InstallForUser(QCoreApplication& application) {
    return Install(application, UserLanguages(), CatalogFolder());
}

} // namespace Translations
