// The programs speak the language their environment asks for, chosen as
// gettext chooses it, and keep English where none of ours is asked for.
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each row starts a built program in a child process under chosen locale variables, then matches
// its combined output and its exit code.
class TestProgramLanguage : public QObject {
    Q_OBJECT
  private slots:
    void speaksTheAskedLanguage_data();
    void speaksTheAskedLanguage();
    void commandHelpKeepsTheCommandName_data();
    void commandHelpKeepsTheCommandName();

  private:
    // Holds the damaged setup file written by speaksTheAskedLanguage_data. As a member it lasts
    // until every row has run, whereas a folder local to the data function would be removed before
    // any row executes.
    QTemporaryDir FDir;
};

namespace {

// ExitCode stays -1 when the program timed out or crashed, so a row expecting 0, 1 or 2 fails
// instead of matching by chance.
struct TRun {
    int ExitCode = -1;
    QString Output;
};

// Runs a program of this build with only the given locale variables set.
TRun Run(const QString& program, const QStringList& arguments, const QStringList& locale) {
    // Starts from the test's own environment so that search and library paths still reach the
    // program. It then removes every variable gettext consults for the language, so the
    // developer's own locale cannot leak into a row.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    // Each entry is split at its first '=': section 0 is the name and everything after is the
    // value. So "LANG=de_DE.UTF-8" sets LANG, and "DISPLAY=" sets DISPLAY to an empty string
    // rather than removing it.
    for (const QString& assignment : locale)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The program is taken from the build's binary folder, not looked up on the search path, so an
    // installed copy cannot answer instead.
    process.start(QStringLiteral(BUILD_BIN_DIR "/") + program, arguments);
    TRun run;
    constexpr int TimeoutMs = 60000;
    // A program still running after a minute is killed and waited for again, so the process ends
    // before QProcess is destroyed. The run keeps ExitCode -1 and empty output, which fails the
    // row's contains check.
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1, since the exit code has no meaning after an abnormal exit.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are joined so that a row need not know which one its expected text is written
    // to.
    run.Output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

// A path in a folder not expected to exist, so "show" cannot open it and the error message quotes
// the path back.
const QString MissingSetup = QStringLiteral("/nonexistent-folder/missing.gsu");

} // namespace

void TestProgramLanguage::speaksTheAskedLanguage_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");

    const QStringList convertHelp{QStringLiteral("convert"), QStringLiteral("--help")};
    const QStringList showMissing{QStringLiteral("show"), MissingSetup};
    // Most rows set only LANG. The rows below check the precedence gettext applies: LC_ALL over
    // LC_MESSAGES over LANG, and the LANGUAGE list only when the locale is not C.
    const QStringList german{QStringLiteral("LANG=de_DE.UTF-8")};
    QTest::newRow("cli help, LANG")
        << "pelmora-cli" << convertHelp << german << 0 << "Die zu schreibende Einstellungsdatei.";
    QTest::newRow("cli error, LANG")
        << "pelmora-cli" << showMissing << german << 1
        << QStringLiteral("„%1“ kann nicht geöffnet werden").arg(MissingSetup);
    // LC_ALL names German while LANG names English, so German output proves that LC_ALL won.
    QTest::newRow("cli error, LC_ALL over LANG")
        << "pelmora-cli" << showMissing << QStringList{"LC_ALL=de_DE.UTF-8", "LANG=en_US.UTF-8"}
        << 1 << QStringLiteral("„%1“ kann nicht geöffnet werden").arg(MissingSetup);
    // An Austrian region still yields the German text, and LC_MESSAGES wins over an English LANG.
    QTest::newRow("cli error, LC_MESSAGES over LANG")
        << "pelmora-cli" << showMissing
        << QStringList{"LC_MESSAGES=de_AT.UTF-8", "LANG=en_GB.UTF-8"} << 1
        << QStringLiteral("„%1“ kann nicht geöffnet werden").arg(MissingSetup);
    // LANGUAGE lists French first; with no French catalog the next entry, German, is used rather
    // than falling back to English.
    QTest::newRow("cli help, LANGUAGE list past a language we lack")
        << "pelmora-cli" << convertHelp << QStringList{"LANGUAGE=fr:de", "LANG=fr_FR.UTF-8"} << 0
        << "Die zu schreibende Einstellungsdatei.";
    // Under the C locale the LANGUAGE list is disregarded, so English is expected although
    // LANGUAGE asks for German.
    QTest::newRow("cli error, LANGUAGE ignored under C")
        << "pelmora-cli" << showMissing << QStringList{"LANGUAGE=de", "LANG=C"} << 1
        << QStringLiteral("Cannot open \"%1\"").arg(MissingSetup);
    QTest::newRow("cli error, no locale") << "pelmora-cli" << showMissing << QStringList{} << 1
                                          << QStringLiteral("Cannot open \"%1\"").arg(MissingSetup);
    QTest::newRow("wizard help") << "Pelmora" << QStringList{"--help"} << german << 0
                                 << "-h, --help  Diese Hilfe zeigen und beenden.";
    QTest::newRow("designer help") << "Tessolin" << QStringList{"--help"} << german << 0
                                   << "-h, --help     Diese Hilfe zeigen und beenden.";
    // Exit code 2 marks a usage error: the second size argument is not a whole number.
    QTest::newRow("designer usage error, before any window")
        << "Tessolin" << QStringList{"10", "abc"} << german << 2
        << "Tessolin: Breite und Höhe sind ganze Zahlen, nicht „abc“ (siehe Tessolin --help)";
    QTest::newRow("emulator help")
        << "gauge-emulator" << QStringList{"--help"} << german << 0 << "Modellbezeichnung (730).";
    // Printed before the program's application exists, in German all the same.
    QTest::newRow("wizard usage error")
        << "Pelmora" << QStringList{"--bogus"} << german << 2
        << QStringLiteral("Pelmora: unbekanntes Argument „--bogus“ (siehe Pelmora --help)");
    // Emptying the display variables and the platform choice leaves the window program without a
    // display; it must still say so in German and exit with 1.
    QTest::newRow("wizard without a display")
        << "Pelmora" << QStringList{}
        << german + QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="} << 1
        << "Pelmora: es gibt keine Anzeige";
    // A damaged setup file: its name in German quotes, the number it holds not taken for a version.
    const QString damaged = FDir.filePath(QStringLiteral("damaged.gsu"));
    // Written in the data function because the expected message embeds this file's path. The file
    // is 1033 bytes that do not form a valid setup file. If it cannot be written, the row fails
    // with the cannot-open message instead.
    QFile file(damaged);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::fromHex("1e6d1ee0") + QByteArray(1029, '\0'));
    file.close();
    QTest::newRow("damaged setup file")
        << "pelmora-cli" << QStringList{"show", damaged} << german << 1
        << QStringLiteral(
               "Ungültiges Dateiformat: „%1“ ist beschädigt oder keine Einstellungsdatei")
               .arg(damaged);
}

// The text is checked before the exit code so that a failing row prints the whole output, showing
// which language the program used.
void TestProgramLanguage::speaksTheAskedLanguage() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, locale);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const TRun run = Run(program, arguments, locale);
    QVERIFY2(run.Output.contains(expected), qPrintable(run.Output));
    QCOMPARE(run.ExitCode, exitCode);
}

// One row per subcommand of the command-line program, each row named after it.
void TestProgramLanguage::commandHelpKeepsTheCommandName_data() {
    QTest::addColumn<QString>("command");
    for (const char* command :
         {"show", "convert", "ports", "identify", "upload", "read-flash", "read-batches"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

// Qt's own German catalog translates the help's first line; the command
// stays in it as typed, never the program's path.
void TestProgramLanguage::commandHelpKeepsTheCommandName() {
    QFETCH(QString, command);
    // Qt's own German catalog is required: without it the usage line stays in English and the
    // startsWith check fails for a reason unrelated to the programs' catalogs.
    const QString qtCatalog =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    QVERIFY2(QFile::exists(qtCatalog),
             qPrintable(qtCatalog + " is missing (package qt6-translations-l10n)"));
    const TRun run = Run(QStringLiteral("pelmora-cli"), {command, QStringLiteral("--help")},
                         {QStringLiteral("LANG=de_DE.UTF-8")});
    QCOMPARE(run.ExitCode, 0);
    // The output must begin with the German usage prefix, followed by the bare program name and
    // then the command.
    QVERIFY2(
        run.Output.startsWith(QStringLiteral("Aufruf: pelmora-cli %1 [Optionen]").arg(command)),
        qPrintable(run.Output));
    // The build folder must appear nowhere, so the help never shows the path the program was
    // started from.
    QVERIFY2(!run.Output.contains(QStringLiteral(BUILD_BIN_DIR)), qPrintable(run.Output));
}

// No GUI application is created, since these tests only start other processes.
QTEST_GUILESS_MAIN(TestProgramLanguage)
#include "tst_program_language.moc"
