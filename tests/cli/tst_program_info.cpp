/*
 * Checks the command-line behaviour of each program built here by running it as a child process
 * without a display: --version and --help exit 0 with a known first line, usage errors exit 2 with
 * one stderr line, and window programs without a display exit 1 with one line pointing to
 * pelmora-cli. Run waits for a child with a timeout, and WithoutDisplay strips the display
 * variables. The last test starts the Pelmora demo with an offscreen platform and a private
 * TMPDIR. It finds the emulator child and its flash folder through /proc and the folder, signals
 * the wizard, then checks that both are gone. Children and Alive read Linux's /proc, so these
 * tests need Linux.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

// No display and no platform asked for: what a GUI program finds on a
// server or in an SSH session without X forwarding.
QProcessEnvironment WithoutDisplay() {
    // Starts from the test's own environment so PATH and the rest stay; only the variables that
    // would give a display or choose a platform are removed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// On a 60 s timeout the child is killed and reaped, and the returned run keeps ExitCode -1 with
// empty output, which fails any check for 0, 1 or 2.
TRun Run(const QString& program, const QStringList& arguments,
         const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BUILD_BIN_DIR "/") + program, arguments);
    TRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // -1 when the child died by a signal, so a crash is never taken for a clean exit code.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The children of a process, from /proc.
QList<qint64> Children(qint64 pid) {
    // Reads the children of the main thread only; the file holds space-separated pids, and an
    // unreadable file or a process without children gives an empty list.
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> children;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& word : file.readAll().split(' '))
            if (!word.trimmed().isEmpty())
                children << word.trimmed().toLongLong();
    return children;
}

// Running or sleeping, not ended (a zombie nobody reaped has ended too).
bool Alive(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    // A missing stat file means the process no longer exists.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    // The last ')' is used because the command name in parentheses may itself hold ')' or spaces;
    // for "42 (a) b) S 1" it finds ") S", and two bytes on is the state 'S'.
    const int afterName = stat.lastIndexOf(')');
    // A stat too short to hold a state counts as 'X', ended.
    const char state = afterName >= 0 && afterName + 2 < stat.size() ? stat.at(afterName + 2) : 'X';
    return state != 'Z' && state != 'X';
}

} // namespace

// --version and --help of every program, with no display to be had: the GUI
// programs must answer before they would need one.
class TestProgramInfo : public QObject {
    Q_OBJECT
  private slots:
    void answers_data() {
        // expected is a prefix of stdout: for most rows the whole first line with its newline, for
        // the emulator's help only "Usage: ".
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cli version") << "pelmora-cli"
                                     << "--version"
                                     << "pelmora-cli 1.03\n";
        QTest::newRow("cli help") << "pelmora-cli"
                                  << "--help"
                                  << "Usage: pelmora-cli [--trace] COMMAND [OPTIONS]\n";
        QTest::newRow("emulator version") << "gauge-emulator"
                                          << "--version"
                                          << "gauge-emulator 1.03\n";
        QTest::newRow("emulator help") << "gauge-emulator"
                                       << "--help"
                                       << "Usage: ";
        QTest::newRow("Pelmora version") << "Pelmora"
                                         << "--version"
                                         << "Pelmora 1.03\n";
        QTest::newRow("Pelmora help") << "Pelmora"
                                      << "--help"
                                      << "Usage: Pelmora [--demo [EMULATOR OPTIONS]]\n";
        QTest::newRow("Pelmora -h") << "Pelmora"
                                    << "-h"
                                    << "Usage: Pelmora [--demo [EMULATOR OPTIONS]]\n";
        QTest::newRow("Tessolin version") << "Tessolin"
                                          << "--version"
                                          << "Tessolin 1.02\n";
        QTest::newRow("Tessolin help") << "Tessolin"
                                       << "--help"
                                       << "Usage: Tessolin [--print-saved] [WIDTH HEIGHT]\n";
        QTest::newRow("PelmoraStation version") << "PelmoraStation"
                                                << "--version"
                                                << "PelmoraStation 1.03\n";
        QTest::newRow("PelmoraStation help") << "PelmoraStation"
                                             << "--help"
                                             << "Usage: PelmoraStation [SETUP.gsu]";
    }
    void answers() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess process;
        // Built like WithoutDisplay, except that a platform is forced which needs a display; a
        // program that made its QApplication before handling the option would abort here instead
        // of printing.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform that cannot start here: a QApplication would abort.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(BUILD_BIN_DIR "/") + program, {option});
        // The answer must come well within 60 s and by a normal exit with code 0.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        QVERIFY2(out.startsWith(expected), qPrintable(out));
        // Help rows (--help and -h) must also offer --version and list exit code 2 as a usage
        // error.
        if (option != QLatin1String("--version")) {
            QVERIFY2(out.contains(QStringLiteral("--version")),
                     qPrintable(out)); // the help offers it
            QVERIFY2(out.contains(QStringLiteral("2 usage error")), qPrintable(out));
        }
        // Nothing at all may go to stderr for these options.
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());
    }

    // A typo in a production script must read as a usage error (2), not as a
    // gauge that failed (1): one line on stderr, naming what was wrong.
    void usageErrorsExitWithTwo_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // said is a part of the single stderr line that names what was wrong.
        QTest::addColumn<QString>("said");
        const QString cli = QStringLiteral("pelmora-cli");
        // With no command at all the whole usage goes to stderr, which is why the one-line check
        // below skips empty arguments.
        QTest::newRow("cli without command") << cli << QStringList{} << "Usage: pelmora-cli";
        QTest::newRow("cli unknown command")
            << cli << QStringList{"uplaod"} << "unknown command 'uplaod'";
        QTest::newRow("show unknown option")
            << cli << QStringList{"show", "a.gsu", "--pgn", "x"} << "pgn";
        QTest::newRow("show missing file") << cli << QStringList{"show"} << "setup file";
        QTest::newRow("show two files")
            << cli << QStringList{"show", "a.gsu", "b.gsu"} << "setup file";
        QTest::newRow("ports with an argument")
            << cli << QStringList{"ports", "extra"} << "\"extra\"";
        QTest::newRow("identify missing port")
            << cli << QStringList{"identify"} << "--port is required";
        QTest::newRow("identify port without value")
            << cli << QStringList{"identify", "--port"} << "port";
        // Repeated options are refused with a count of how often they were given.
        QTest::newRow("identify port twice")
            << cli << QStringList{"identify", "--port", "a", "--port", "b"}
            << "--port is given 2 times";
        QTest::newRow("upload missing file")
            << cli << QStringList{"upload", "--port", "/dev/null"} << "setup file";
        QTest::newRow("upload --verify --no-verify")
            << cli
            << QStringList{"upload", "a.gsu", "--port", "/dev/null", "--verify", "--no-verify"}
            << "--verify and --no-verify exclude each other";
        // The conflict is still a usage error when --json and several ports are given, not a
        // per-gauge failure line.
        QTest::newRow("upload --verify --no-verify --json, several ports")
            << cli << QStringList{"upload", "a.gsu",    "--port",      "a",     "--port",
                                  "b",      "--verify", "--no-verify", "--json"}
            << "--verify and --no-verify exclude each other";
        QTest::newRow("upload interval not a number")
            << cli << QStringList{"upload", "a.gsu", "--watch", "--interval", "soon"}
            << "--interval";
        QTest::newRow("upload --force without --watch")
            << cli << QStringList{"upload", "a.gsu", "--port", "a", "--force"}
            << "--force only applies to --watch";
        QTest::newRow("upload --json without a port")
            << cli << QStringList{"upload", "a.gsu", "--json"}
            << "--port is required, or --all or --watch";
        QTest::newRow("convert missing picture")
            << cli << QStringList{"convert", "-o", "a.gsu"} << "picture";
        QTest::newRow("convert missing output")
            << cli << QStringList{"convert", "a.png"} << "-o SETUP.gsu";
        QTest::newRow("convert unknown gauge")
            << cli << QStringList{"convert", "a.png", "-o", "a.gsu", "--gauge", "999"}
            << "unknown gauge";
        QTest::newRow("convert gauge twice")
            << cli
            << QStringList{"convert", "a.png", "-o", "a.gsu", "--gauge", "730", "--gauge", "807"}
            << "--gauge is given 2 times";
        QTest::newRow("convert decode time limit not a number")
            << cli << QStringList{"convert", "a.png", "-o", "a.gsu", "--decode-time-limit", "soon"}
            << "--decode-time-limit takes a whole number";
        QTest::newRow("read-flash count not a number")
            << cli << QStringList{"read-flash", "--port", "a",  "--first", "0",
                                  "--count",    "many",   "-o", "f"}
            << "--count";
        QTest::newRow("read-flash missing output")
            << cli << QStringList{"read-flash", "--port", "a", "--first", "0", "--count", "1"}
            << "-o FILE";
        QTest::newRow("read-batches missing list command")
            << cli << QStringList{"read-batches", "--port", "a"} << "--list-command";
        // The emulator and the window programs keep the same rule: exit 2 and a line naming the
        // bad word.
        QTest::newRow("emulator unknown option")
            << "gauge-emulator" << QStringList{"--modle", "807"} << "modle";
        QTest::newRow("emulator argument") << "gauge-emulator" << QStringList{"807"} << "807";
        QTest::newRow("emulator value twice")
            << "gauge-emulator" << QStringList{"--model", "807", "--model", "730"}
            << "--model is given 2 times";
        QTest::newRow("emulator number")
            << "gauge-emulator" << QStringList{"--baud", "fast"} << "--baud";
        QTest::newRow("Pelmora unknown option") << "Pelmora" << QStringList{"--dmeo"} << "--dmeo";
        QTest::newRow("Pelmora argument") << "Pelmora" << QStringList{"setup.gsu"} << "setup.gsu";
        QTest::newRow("Tessolin unknown option")
            << "Tessolin" << QStringList{"--width", "128"} << "--width";
        QTest::newRow("Tessolin size not a number")
            << "Tessolin" << QStringList{"10", "abc"} << "whole numbers, not \"abc\"";
        // A size must be from 1 to 4096; 0 is refused even with --print-saved.
        QTest::newRow("Tessolin size out of range")
            << "Tessolin" << QStringList{"--print-saved", "0", "64"} << "from 1 to 4096, not 0";
        QTest::newRow("Tessolin one side only")
            << "Tessolin" << QStringList{"128"} << "both the width and the height";
        QTest::newRow("Tessolin three sides")
            << "Tessolin" << QStringList{"128", "64", "32"} << "\"128 64 32\"";
    }
    void usageErrorsExitWithTwo() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        // The same environment as noDisplayIsSaid, so a usage error has to be found before any
        // need for a display.
        const TRun run = Run(program, arguments, WithoutDisplay());
        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Err.contains(said), qPrintable(run.Err));
        // Usage errors go to stderr only; stdout stays empty.
        QCOMPARE(run.Out, QString());
        if (!arguments.isEmpty()) // a missing command prints the whole usage
            QCOMPARE(run.Err.count(QLatin1Char('\n')), 1);
    }

    // Without a display the window programs say so in one line of their own
    // (Qt would abort with advice to reinstall) and point to pelmora-cli.
    void noDisplayIsSaid_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // Each row gives arguments that are not refused as usage errors, so the missing display is
        // what ends the program.
        QTest::newRow("Pelmora") << "Pelmora" << QStringList{};
        QTest::newRow("Pelmora --demo") << "Pelmora" << QStringList{"--demo"};
        QTest::newRow("Tessolin") << "Tessolin" << QStringList{};
        QTest::newRow("Tessolin with a size") << "Tessolin" << QStringList{"128", "128"};
        QTest::newRow("PelmoraStation ready for a batch")
            << "PelmoraStation" << QStringList{"line.gsu", "--port", "/dev/ttyUSB*", "--start"};
    }
    void noDisplayIsSaid() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const TRun run = Run(program, arguments, WithoutDisplay());
        // Exit 1, one stderr line that starts with the program's name and points to pelmora-cli,
        // and nothing on stdout.
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.Err.startsWith(program + QStringLiteral(": there is no display")),
                 qPrintable(run.Err));
        QVERIFY2(run.Err.contains(QStringLiteral("pelmora-cli works without one")),
                 qPrintable(run.Err));
        QCOMPARE(run.Out, QString());
    }

    // Ended from outside, the demo wizard takes its emulator and the
    // emulator's temporary flash folder with it.
    void demoCleansUpOnSignal_data() {
        QTest::addColumn<int>("signalNumber");
        // Both signals are expected to end the wizard the same way and leave no emulator or flash
        // folder behind.
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void demoCleansUpOnSignal() {
        QFETCH(int, signalNumber);
        QTemporaryDir temp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the wizard run with no display at all.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // TMPDIR points the emulator's Pelmora-* flash folder into this test's folder, where it
        // can be watched and which QTemporaryDir removes afterwards.
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess wizard;
        wizard.setProcessEnvironment(environment);
        wizard.start(QStringLiteral(BUILD_BIN_DIR "/Pelmora"), {"--demo", "--no-wire-time"});
        QVERIFY(wizard.waitForStarted(30000));
        const QDir tempDir(temp.path());
        // Lists the files inside each Pelmora-* folder as "folder/file"; it is empty until the
        // emulator has written its flash.
        const auto flashFiles = [&] {
            QStringList files;
            for (const QString& folder :
                 tempDir.entryList({QStringLiteral("Pelmora-*")}, QDir::Dirs))
                for (const QString& file : QDir(tempDir.filePath(folder)).entryList(QDir::Files))
                    files << folder + QLatin1Char('/') + file;
            return files;
        };
        // Polls every 50 ms for up to 60 s until a flash file exists and the wizard has a child;
        // waitForFinished also ends the wait early if the wizard quits.
        const QDeadlineTimer started(60000);
        while ((flashFiles().isEmpty() || Children(wizard.processId()).isEmpty()) &&
               !started.hasExpired() && wizard.state() == QProcess::Running)
            wizard.waitForFinished(50);
        // On failure the wizard's stderr is shown.
        QVERIFY2(!flashFiles().isEmpty(),
                 qPrintable(QString::fromLocal8Bit(wizard.readAllStandardError())));
        const QList<qint64> emulators = Children(wizard.processId());
        // The wizard's one child is taken as the emulator; its pid is kept to check after the
        // wizard has ended.
        QCOMPARE(emulators.size(), 1);
        ::kill(pid_t(wizard.processId()), signalNumber);
        QVERIFY(wizard.waitForFinished(30000));
        // A normal exit means the wizard handled the signal and exited itself, rather than being
        // ended by it.
        QCOMPARE(wizard.exitStatus(), QProcess::NormalExit);
        QCOMPARE(wizard.exitCode(), 128 + SIGTERM);
        // Hidden entries are listed too, so no leftover Pelmora-* entry of any kind passes.
        QCOMPARE(tempDir.entryList({QStringLiteral("Pelmora-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        // The emulator must be gone or a zombie, not running on with the wizard ended.
        QVERIFY(!Alive(emulators.first()));
    }
};

// The test itself needs no GUI; only the children it starts use a platform.
QTEST_GUILESS_MAIN(TestProgramInfo)
#include "tst_program_info.moc"
