#include "CliCommand.h"

#include "BlankScreen.h"
#include "StandardScreen.h"

#include "SetupFile.h"
#include "SetupPrint.h"
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

namespace {

// The gauge models by the setup file's gauge-type code.
int GaugeTypeOf(const QString& model) {
    if (model == QLatin1String("730") || model == QLatin1String("582") || model == QLatin1String("961"))
        return 0;
    if (model == QLatin1String("807"))
        return 1;
    throw TUsageError(TCli::tr("unknown gauge \"%1\" (expected 730, 582, 961 or 807)").arg(model));
}

} // namespace

int RunConvert(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The setup file to write."), QStringLiteral("SETUP.gsu"));
    const QCommandLineOption gauge(QStringLiteral("gauge"),
                                   QStringLiteral("Gauge model: 730, 582, 961 (128x64) or 807 (128x128)."),
                                   QStringLiteral("MODEL"), QStringLiteral("730"));
    const QCommandLineOption stretch(QStringLiteral("stretch"),
                                     QStringLiteral("Stretch the picture over the whole screen."));
    const QCommandLineOption disabled(QStringLiteral("disabled"),
                                      QStringLiteral("Write the welcome screen as disabled."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Print nothing on success."));
    parser.addOptions({output, gauge, stretch, disabled, quiet});
    parser.addPositionalArgument(QStringLiteral("PICTURE"),
                                 QStringLiteral("A bmp, wmf, emf, ico, png, jpg, jpeg, svg or svgz picture; "
                                                "with --disabled it may be left out."),
                                 QStringLiteral("[PICTURE]"));
    Cli::Parse(parser, arguments,
               QStringLiteral("Converts a picture to the welcome screen and writes a setup file."));
    const bool enabled = !parser.isSet(disabled);
    const QStringList pictures = parser.positionalArguments();
    if (pictures.size() > 1 || (pictures.isEmpty() && enabled))
        throw TUsageError(TCli::tr("expected exactly one picture (none with --disabled)"));
    if (!parser.isSet(output))
        throw TUsageError(TCli::tr("no setup file given (-o SETUP.gsu)"));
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
            Cli::Err() << "pelmora-cli: warning: " << BlankScreenWarning() << " (\"" << pictures.first()
                       << "\"); the setup is written all the same\n";
            Cli::Err().flush();
        }
    }
    SaveSetupFile(parser.value(output), enabled, gaugeType, screen);

    if (!parser.isSet(quiet))
        Cli::PrintSetup(enabled, gaugeType, screen);
    return 0;
}
