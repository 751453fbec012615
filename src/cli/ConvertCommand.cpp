/*
 * Implements the convert subcommand. It parses the options and checks the picture count, gauge
 * model and decode limits. It then draws the picture into a screen sized for the gauge type, or
 * puts in the standard screen when --disabled is given without a picture, and saves the setup
 * file. The limits go to PictureWorker::SetLimits before Draw runs. For the drawing and saving, a
 * SIGHUP handler makes a hang-up end the process as SIGTERM would. Each usage problem is thrown as
 * TUsageError.
 */
#include "CliCommand.h"

#include "BlankScreen.h"
#include "StandardScreen.h"

#include "PictureWorker.h"
#include "SetupFile.h"
#include "SetupPrint.h"
#include "TAppError.h"
#include "UnitDither.h"
#include "UnitScreen730.h"
#include <QCoreApplication>
#include <csignal>

namespace {

// A hang-up ends a conversion as SIGTERM does, with 143 as the help says;
// the picture worker, bound to this process, ends with it.
extern "C" void EndAsTerminated(int) {
    // Restoring the default action first means the raise ends the process with SIGTERM's default
    // action instead of calling a handler again.
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
}

// SIGHUP handled so for as long as the object lives.
class THangUpAsTerminate {
  public:
    THangUpAsTerminate() {
        // Zero-initialised, so sa_flags is 0 and no extra flags are set.
        struct sigaction action {};
        action.sa_handler = EndAsTerminated;
        sigemptyset(&action.sa_mask);
        // The previous action is saved in FOld so the destructor puts back whatever was installed
        // before.
        sigaction(SIGHUP, &action, &FOld);
    }
    ~THangUpAsTerminate() { sigaction(SIGHUP, &FOld, nullptr); }
    THangUpAsTerminate(const THangUpAsTerminate&) = delete;
    THangUpAsTerminate& operator=(const THangUpAsTerminate&) = delete;

  private:
    struct sigaction FOld {};
};

// The gauge models by the setup file's gauge-type code.
int GaugeTypeOf(const QString& model) {
    // The 730, 582 and 961 models share code 0 (128x64 per the help text), while 807 is code 1
    // (128x128); "--gauge 700" is refused.
    if (model == QLatin1String("730") || model == QLatin1String("582") ||
        model == QLatin1String("961"))
        return 0;
    if (model == QLatin1String("807"))
        return 1;
    throw TUsageError(QCoreApplication::translate(
                          "ConvertCommand", "unknown gauge \"%1\" (expected 730, 582, 961 or 807)")
                          .arg(model));
}

// A whole number of option within low..high; a usage error otherwise.
int LimitValue(const QCommandLineParser& parser, const QCommandLineOption& option, int low,
               int high) {
    bool ok = false;
    // toInt fails on empty, non-numeric or out-of-range text; with low 1 and high 60, "0", "61"
    // and "ten" are all refused and quoted back.
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < low || value > high)
        throw TUsageError(QCoreApplication::translate("ConvertCommand",
                                                      "--%1 takes a whole number from %2 to %3, "
                                                      "not \"%4\"")
                              .arg(option.names().constFirst())
                              .arg(low)
                              .arg(high)
                              .arg(parser.value(option)));
    return value;
}

// The limit from its option, else from its environment variable, which
// must then be good: a wrong value is a usage error as it would be given
// as the option.
int LimitOf(const QCommandLineParser& parser, const QCommandLineOption& option,
            PictureWorker::TLimitVariable variable, int fromEnvironment, int low, int high) {
    // A value given as an option wins, and the environment variable is then not checked at all.
    if (parser.isSet(option))
        return LimitValue(parser, option, low, high);
    // A non-empty problem means the variable holds something unusable; otherwise fromEnvironment,
    // the value the caller took from DefaultLimits, is returned unchanged.
    const QString problem = PictureWorker::VariableProblem(variable);
    if (!problem.isEmpty())
        throw TUsageError(QCoreApplication::translate("ConvertCommand", "%1 (or give --%2)")
                              .arg(problem, option.names().constFirst()));
    return fromEnvironment;
}

} // namespace

int RunConvert(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QCoreApplication::translate("ConvertCommand", "The setup file to write."),
        QStringLiteral("SETUP.gsu"));
    const QCommandLineOption gauge(
        QStringLiteral("gauge"),
        QCoreApplication::translate("ConvertCommand",
                                    "Gauge model: 730, 582, 961 (128x64) or 807 (128x128)."),
        QStringLiteral("MODEL"), QStringLiteral("730"));
    const QCommandLineOption stretch(
        QStringLiteral("stretch"),
        QCoreApplication::translate("ConvertCommand",
                                    "Stretch the picture over the whole screen."));
    const QCommandLineOption disabled(
        QStringLiteral("disabled"),
        QCoreApplication::translate("ConvertCommand", "Write the welcome screen as disabled."));
    const QCommandLineOption quiet(
        {QStringLiteral("q"), QStringLiteral("quiet")},
        QCoreApplication::translate("ConvertCommand", "Print nothing on success."));
    const QCommandLineOption timeLimit(
        QStringLiteral("decode-time-limit"),
        QCoreApplication::translate("ConvertCommand",
                                    "CPU seconds the picture's decoding may take (default %1, or "
                                    "PELMORA_DECODE_TIME_LIMIT).")
            .arg(PictureWorker::DefaultTimeLimitSeconds),
        QStringLiteral("SECONDS"));
    const QCommandLineOption memoryLimit(
        QStringLiteral("decode-memory-limit"),
        QCoreApplication::translate(
            "ConvertCommand", "Megabytes of memory the picture's decoding may use (default %1, or "
                              "PELMORA_DECODE_MEMORY_LIMIT).")
            .arg(PictureWorker::DefaultMemoryLimitMegabytes),
        QStringLiteral("MEGABYTES"));
    parser.addOptions({output, gauge, stretch, disabled, quiet, timeLimit, memoryLimit});
    parser.addPositionalArgument(
        QStringLiteral("PICTURE"),
        QCoreApplication::translate("ConvertCommand",
                                    "A bmp, wmf, emf, ico, png, jpg, jpeg, svg or svgz picture; "
                                    "with --disabled it may be left out."),
        QStringLiteral("[PICTURE]"));
    Cli::Parse(
        parser, arguments,
        QCoreApplication::translate(
            "ConvertCommand", "Converts a picture to the welcome screen and writes a setup file."));
    const bool enabled = !parser.isSet(disabled);
    const QStringList pictures = parser.positionalArguments();
    // Two pictures are always refused, and none is refused unless --disabled is given; with
    // --disabled, zero or one picture is accepted.
    if (pictures.size() > 1 || (pictures.isEmpty() && enabled))
        throw TUsageError(QCoreApplication::translate(
            "ConvertCommand", "expected exactly one picture (none with --disabled)"));
    if (!parser.isSet(output))
        throw TUsageError(
            QCoreApplication::translate("ConvertCommand", "no setup file given (-o SETUP.gsu)"));
    // Every usage check (pictures, output, gauge, limits) runs before any drawing, so a bad call
    // leaves no file behind.
    const int gaugeType = GaugeTypeOf(parser.value(gauge));
    PictureWorker::TLimits limits = PictureWorker::DefaultLimits();
    limits.Hint = PictureWorker::THint::CliOptions;
    limits.TimeSeconds =
        LimitOf(parser, timeLimit, PictureWorker::TLimitVariable::Time, limits.TimeSeconds,
                PictureWorker::MinTimeLimitSeconds, PictureWorker::MaxTimeLimitSeconds);
    limits.MemoryMegabytes =
        LimitOf(parser, memoryLimit, PictureWorker::TLimitVariable::Memory, limits.MemoryMegabytes,
                PictureWorker::MinMemoryLimitMegabytes, PictureWorker::MaxMemoryLimitMegabytes);
    // This must come before Draw so the decoding runs under these limits.
    PictureWorker::SetLimits(limits);
    // Installed only after every usage check has passed, and held until RunConvert returns, so the
    // save is covered too.
    const THangUpAsTerminate hangUp;

    TScreen730 screen;
    // The height follows the gauge type, so a 807 setup gets the taller screen.
    screen.SetSize(SetupFile::ScreenWidth, SetupFile::ScreenHeight(gaugeType));
    if (pictures.isEmpty()) {
        // As the wizard's disabled route: the setup holds the standard picture.
        SetStandardScreen(screen, screen.Width(), screen.Height());
    } else {
        const PictureWorker::TFit fit =
            parser.isSet(stretch) ? PictureWorker::TFit::Stretch : PictureWorker::TFit::KeepAspect;
        const PictureWorker::TDrawnPicture drawn =
            PictureWorker::Draw(pictures.first(), {{QSize(screen.Width(), screen.Height()), fit}});
        // The keep-aspect choice is passed to the conversion as well as to Draw.
        PictureWorker::ConvertDrawnPicture(drawn, 0, fit == PictureWorker::TFit::KeepAspect,
                                           screen);
        // A blank result only warns: the setup is still saved and the exit code stays 0.
        if (ScreenIsBlank(screen)) {
            Cli::Err()
                << QCoreApplication::translate(
                       "ConvertCommand",
                       "pelmora-cli: warning: %1 (\"%2\"); the setup is written all the same")
                       .arg(BlankScreenWarning(), pictures.first())
                << "\n";
            Cli::Err().flush();
        }
    }
    // With --disabled and no picture, the standard screen is saved with the welcome screen marked
    // disabled.
    SaveSetupFile(parser.value(output), enabled, gaugeType, screen);

    // The summary is printed after the save; -q leaves out only this summary, not the blank-screen
    // warning on stderr.
    if (!parser.isSet(quiet))
        Cli::PrintSetup(enabled, gaugeType, screen);
    return 0;
}
