/*
 * Turns the station's command-line arguments into TStationOptions and throws TUsageError at the
 * first problem it finds. Parse registers every option with QCommandLineParser and lets it parse.
 * It then checks what Qt does not: how many setup files were given, options repeated that take one
 * value, pairs that exclude each other, empty port patterns, --start without a setup file, and the
 * interval's lower bound. An option that was not given stays unset, so the window's remembered
 * choice holds.
 */
#include "StationOptions.h"

#include "ProgramExit.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
struct Text {
    Q_DECLARE_TR_FUNCTIONS(StationOptions)
};
} // namespace

namespace StationOptions {

TStationOptions Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // With this mode a single dash also names a long option, so -all works like --all.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PATTERN"));
    const QCommandLineOption all(QStringLiteral("all"));
    const QCommandLineOption verify(QStringLiteral("verify"));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"));
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption start(QStringLiteral("start"));
    const QCommandLineOption interval(QStringLiteral("interval"), QString(), QStringLiteral("MS"));
    const QCommandLineOption records(QStringLiteral("records"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption recordsServer(QStringLiteral("records-server"), QString(),
                                           QStringLiteral("URL"));
    parser.addOptions(
        {port, all, verify, noVerify, force, start, interval, records, recordsServer});
    parser.addPositionalArgument(QStringLiteral("SETUP.gsu"), QString());
    // parse expects the program's name first, so one is put in front of the arguments the caller
    // passes without it. Unlike process, parse hands a failure back here instead of ending the
    // program.
    if (!parser.parse(QStringList{QStringLiteral("PelmoraStation")} + arguments)) {
        // Qt's own wording names the option; only its language is Qt's.
        throw TUsageError(parser.errorText());
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        throw TUsageError(Text::tr("expected one setup file, not %1 (\"%2\")")
                              .arg(positional.size())
                              .arg(positional.join(QStringLiteral("\", \""))));
    // Qt keeps every copy of a repeated option. For these three only one value can apply, so a
    // second copy is refused rather than letting one of them win. --port may repeat.
    for (const QCommandLineOption* single : {&interval, &records, &recordsServer})
        if (parser.values(*single).size() > 1)
            throw TUsageError(
                Text::tr("--%1 is given more than once").arg(single->names().constFirst()));
    if (parser.isSet(verify) && parser.isSet(noVerify))
        throw TUsageError(Text::tr("--verify and --no-verify exclude each other"));
    if (parser.isSet(all) && parser.isSet(port))
        throw TUsageError(Text::tr(
            "--all and --port exclude each other (--port PATTERN names the ports to watch)"));

    TStationOptions options;
    options.SetupFile = positional.value(0);
    // Each --port adds one trimmed pattern; a value of only blanks is refused.
    for (const QString& value : parser.values(port)) {
        if (value.trimmed().isEmpty())
            throw TUsageError(Text::tr("--port needs a port or a pattern, not an empty text"));
        options.Ports << value.trimmed();
    }
    options.AllPorts = parser.isSet(all);
    // Verify stays empty when neither option is given.
    if (parser.isSet(verify))
        options.Verify = TUploadSession::TVerify::Require;
    else if (parser.isSet(noVerify))
        options.Verify = TUploadSession::TVerify::Skip;
    options.Force = parser.isSet(force);
    options.Start = parser.isSet(start);
    if (options.Start && options.SetupFile.isEmpty())
        throw TUsageError(
            Text::tr("--start needs the setup file to upload (PelmoraStation SETUP.gsu --start)"));
    if (parser.isSet(interval)) {
        bool ok = false;
        // "abc" fails through ok, and "5" fails because it is below MinIntervalMs (10). So an
        // IntervalMs of 0, which means the default, comes about only when the option is left out.
        options.IntervalMs = parser.value(interval).toInt(&ok);
        if (!ok || options.IntervalMs < MinIntervalMs)
            throw TUsageError(
                Text::tr("--interval needs a number of milliseconds of at least %1, not \"%2\"")
                    .arg(MinIntervalMs)
                    .arg(parser.value(interval)));
    }
    if (parser.isSet(records))
        options.Records = parser.value(records);
    if (parser.isSet(recordsServer))
        options.RecordsServer = parser.value(recordsServer);
    return options;
}

} // namespace StationOptions
