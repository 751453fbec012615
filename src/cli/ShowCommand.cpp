/*
 * Shows a setup file. The single positional file is loaded, its type, state and picture are
 * printed through Cli::PrintSetup, and with --png the picture is also written as a PNG.
 */
#include "CliCommand.h"

#include "SetupFile.h"
#include "SetupPrint.h"
#include "TAppError.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QSaveFile>

int RunShow(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption png(
        QStringLiteral("png"),
        QCoreApplication::translate("ShowCommand", "Also write the picture as PNG."),
        QStringLiteral("OUT.png"));
    parser.addOption(png);
    parser.addPositionalArgument(
        QStringLiteral("SETUP.gsu"),
        QCoreApplication::translate("ShowCommand", "The setup file to show."));
    Cli::Parse(parser, arguments,
               QCoreApplication::translate("ShowCommand",
                                           "Shows a setup file's gauge type, state and picture."));
    const QString fileName =
        Cli::OnePositional(parser, QCoreApplication::translate("ShowCommand", "setup file"));

    // Starting values, filled in by LoadSetupFile.
    bool enabled = true;
    int gaugeType = 0;
    TScreen730 screen;
    LoadSetupFile(fileName, enabled, gaugeType, screen);

    Cli::PrintSetup(enabled, gaugeType, screen);

    if (parser.isSet(png)) {
        const QString out = parser.value(png);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any existing file untouched.
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly))
            throw TAppError(QCoreApplication::translate("ShowCommand", "Cannot write \"%1\": %2")
                                .arg(out, file.errorString()));
        // Any failure, whether opening, encoding or committing, becomes a TAppError naming the
        // file.
        QImageWriter writer(&file, "png");
        if (!writer.write(screen.Bitmap()))
            throw TAppError(QCoreApplication::translate("ShowCommand", "Cannot write \"%1\": %2")
                                .arg(out, writer.errorString()));
        if (!file.commit())
            throw TAppError(QCoreApplication::translate("ShowCommand", "Cannot write \"%1\": %2")
                                .arg(out, file.errorString()));
    }
    return 0;
}
