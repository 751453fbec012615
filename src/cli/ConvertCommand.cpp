#include "CliCommand.h"

#include "BlankScreen.h"
#include "StandardScreen.h"

#include "SetupFile.h"
#include "SetupPrint.h"
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"
#include <QCoreApplication>

namespace {

// The gauge models by the setup file's gauge-type code.
int GaugeTypeOf(const QString& model) {
    if (model == QLatin1String("730") || model == QLatin1String("582") || model == QLatin1String("961"))
        return 0;
    if (model == QLatin1String("807"))
        return 1;
    throw TAppError(QCoreApplication::translate(
                        "ConvertCommand", "unknown gauge \"%1\" (expected 730, 582, 961 or 807)")
                        .arg(model));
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
    parser.addOptions({output, gauge, stretch, disabled, quiet});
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
    if (pictures.size() > 1 || (pictures.isEmpty() && enabled))
        throw TAppError(QCoreApplication::translate(
            "ConvertCommand", "expected exactly one picture (none with --disabled)"));
    if (!parser.isSet(output))
        throw TAppError(
            QCoreApplication::translate("ConvertCommand", "no setup file given (-o SETUP.gsu)"));
    const int gaugeType = GaugeTypeOf(parser.value(gauge));

    TScreen730 screen;
    screen.SetSize(SetupFile::ScreenWidth, SetupFile::ScreenHeight(gaugeType));
    if (pictures.isEmpty()) {
        // As the wizard's disabled route: the setup holds the standard picture.
        SetStandardScreen(screen, screen.Width(), screen.Height());
    } else {
        const TPicture picture = TPicture::LoadFromFile(pictures.first());
        ConvertPicture(picture, screen.Width(), screen.Height(), !parser.isSet(stretch), screen);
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
    SaveSetupFile(parser.value(output), enabled, gaugeType, screen);

    if (!parser.isSet(quiet))
        Cli::PrintSetup(enabled, gaugeType, screen);
    return 0;
}
