/*
 * Runs one emulated gauge on a pseudo-terminal, unless TGaugeRack::RunIfWanted takes the arguments
 * for several gauges and returns its own exit code. ParseOptions turns the command line into
 * TGaugeOptions and also fills the file-scope link paths and the show-screen flag that main reads.
 * With --show-screen the flash welcome screen is printed and the program ends. Otherwise main
 * opens the pty, sets the slave to raw mode, makes the optional symbolic links and installs the
 * signal handlers. It then prints the slave's path and lets TGaugeEmulator run on the master until
 * it returns. The links are removed either by RemoveLink on SIGTERM or SIGINT, or by main after
 * Run returns.
 */
#include "FlashScreen.h"
#include "GaugeRack.h"
#include "ProgramExit.h"
#include "TGaugeEmulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Set by ParseOptions from --link and --alias and read by main; an empty path means that no link
// is made.
QString LinkPath;
QString AliasPath;
// Set by --show-screen; main then prints the welcome screen and ends before any pty is opened.
bool ShowScreen = false;
// The link's path encoded before the handler is installed: a signal handler
// may not allocate.
QByteArray LinkPathBytes;
// Stays empty unless MakeLink encoded an --alias path, and only then do RemoveLink and main unlink
// it.
QByteArray AliasPathBytes;

// Handler for SIGTERM and SIGINT. It unlinks both links and ends with status 0, which the help
// text gives for these signals. std::_Exit is used because it runs no atexit handlers and flushes
// no streams, and that is what a signal handler may do.
void RemoveLink(int) {
    if (!LinkPathBytes.isEmpty())
        ::unlink(LinkPathBytes.constData());
    if (!AliasPathBytes.isEmpty())
        ::unlink(AliasPathBytes.constData());
    std::_Exit(0);
}

// SIGUSR1 handler; it only forwards to TGaugeEmulator::RequestSwap.
void NoteSwap(int) {
    TGaugeEmulator::RequestSwap();
}

// With an empty path it does nothing and leaves bytes empty. Otherwise bytes keeps the encoded
// path even when symlink fails, so the later unlink is still tried. The option name prefixes the
// perror message, for example "gauge-emulator: --link: Permission denied".
void MakeLink(const char* target, const QString& path, QByteArray& bytes, const char* option) {
    if (path.isEmpty())
        return;
    bytes = path.toLocal8Bit();
    ::unlink(bytes.constData());
    if (::symlink(target, bytes.constData()) != 0)
        std::perror(option);
}

// Adds the pointer to --help and exits with ExitCode::Usage, which the help text lists as 2. Being
// noreturn, it lets callers carry on as if the bad value cannot reach them.
[[noreturn]] void UsageError(const QString& message) {
    std::fprintf(
        stderr, "gauge-emulator: %s\n",
        qPrintable(QCoreApplication::translate("GaugeEmulator", "%1 (see gauge-emulator --help)")
                       .arg(message)));
    std::exit(ExitCode::Usage);
}

// A mistyped number must not silently become 0 (no fault, port 0, no pages).
int IntOption(const QCommandLineParser& parser, const QString& name, int fallback) {
    // An option that is not given takes the fallback. A given option must parse as a whole number:
    // "--baud 96OO" is a usage error rather than 0.
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok) {
        UsageError(
            QCoreApplication::translate("GaugeEmulator", "--%1 needs a whole number, not \"%2\"")
                .arg(name, parser.value(name)));
    }
    return value;
}

// An identification frame's text as given: '|' is the field separator,
// "\xHH" any byte and "\\" a backslash, so that a test can send bytes no
// real gauge sends.
QByteArray FrameText(const QString& value) {
    // toLatin1 turns characters outside Latin-1 into '?', so the escapes below are the way to send
    // other bytes.
    const QByteArray text = value.toLatin1();
    QByteArray bytes;
    // Example: "7|\x1F\\" gives the bytes '7', 0x1c, 0x1F and a backslash. A backslash followed by
    // neither a backslash nor 'x', including one at the very end, is copied unchanged.
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '|') {
            bytes.append('\x1c');
        } else if (c == '\\' && text.mid(i + 1, 1) == "\\") {
            bytes.append('\\');
            ++i;
        } else if (c == '\\' && text.mid(i + 1, 1) == "x") {
            const QByteArray digits = text.mid(i + 2, 2);
            const bool ok = digits.size() == 2 && std::isxdigit(uchar(digits[0])) &&
                            std::isxdigit(uchar(digits[1]));
            // The digits are converted before they are checked, but the result is only appended
            // once the check has passed, because UsageError does not return.
            const int byte = digits.toInt(nullptr, 16);
            if (!ok)
                UsageError(QCoreApplication::translate(
                    "GaugeEmulator", "--identification: \\x needs two hexadecimal digits"));
            bytes.append(char(byte));
            // Together with the loop's ++i, this steps past the backslash, the 'x' and both
            // digits.
            i += 3;
        } else {
            bytes.append(c);
        }
    }
    return bytes;
}

// Unknown options, a missing value, a value given twice (the last would
// silently win) and arguments that are no option are usage errors.
void Parse(QCommandLineParser& parser, const QCoreApplication& app) {
    // Qt's error text ends with a full stop, which is cut so that UsageError's hint in brackets
    // follows as part of the same sentence.
    if (!parser.parse(app.arguments())) {
        QString text = parser.errorText();
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1); // the hint follows
        UsageError(text);
    }
    // showHelp and showVersion both end the program, so the checks below run only for a real run.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(ExitCode::Success);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // values(name) holds one entry for each time a value option was given, so "--baud 9600 --baud
    // 19200" is refused here rather than letting 19200 win.
    for (const QString& name : parser.optionNames())
        if (parser.values(name).size() > 1)
            UsageError(
                QCoreApplication::translate("GaugeEmulator", "--%1 is given %2 times; give it once")
                    .arg(name)
                    .arg(parser.values(name).size()));
    if (!parser.positionalArguments().isEmpty())
        UsageError(QCoreApplication::translate("GaugeEmulator", "unexpected argument \"%1\"")
                       .arg(parser.positionalArguments().constFirst()));
}

// Registers every option, then validates the command line through Parse before reading anything.
// For the options that name a page or batch, -1 means "off", because 0 is a valid page or batch
// number. The defaults named in the help texts (19200, 1024, 3) are the same as the fallbacks
// passed to IntOption below.
TGaugeOptions ParseOptions(const QCoreApplication& app) {
    QCommandLineParser parser;
    // Two texts, so that a catalog lacking one still translates the other.
    parser.setApplicationDescription(
        QCoreApplication::translate("GaugeEmulator",
                                    "A gauge on a pseudo-terminal; prints the port path first.") +
        QLatin1Char('\n') +
        QCoreApplication::translate(
            "GaugeEmulator",
            "Exit codes: 0 ended (SIGTERM, SIGINT or the port closed), 1 failure, 2 usage error."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Adds an option that takes a value. The help texts are marked with QT_TRANSLATE_NOOP so that
    // they can be collected for translation, and they are translated here at run time.
    const auto value = [&](const char* name, const char* help, const char* arg) {
        parser.addOption({QString::fromLatin1(name),
                          QCoreApplication::translate("GaugeEmulator", help),
                          QString::fromLatin1(arg)});
    };
    value("baud", QT_TRANSLATE_NOOP("GaugeEmulator", "Line rate the gauge listens at (19200)."),
          "RATE");
    value("letter", QT_TRANSLATE_NOOP("GaugeEmulator", "First letter of the identification (X)."),
          "A-Z");
    value("model", QT_TRANSLATE_NOOP("GaugeEmulator", "Model string (730)."), "MODEL");
    value("firmware", QT_TRANSLATE_NOOP("GaugeEmulator", "Firmware version (207)."), "VERSION");
    value("info2",
          QT_TRANSLATE_NOOP(
              "GaugeEmulator",
              "Identification field 2, hexadecimal: the number of flash pages (as --flash-pages)."),
          "HEX");
    value("info3", QT_TRANSLATE_NOOP("GaugeEmulator", "Identification field 3, hexadecimal (0)."),
          "HEX");
    value("info4", QT_TRANSLATE_NOOP("GaugeEmulator", "Identification field 4, hexadecimal (3F8)."),
          "HEX");
    value("info5", QT_TRANSLATE_NOOP("GaugeEmulator", "Identification field 5, decimal (1)."), "N");
    value(
        "identification",
        QT_TRANSLATE_NOOP("GaugeEmulator",
                          "The whole identification in place of --letter to --info5: '|' separates "
                          "fields, \\xHH is any byte."),
        "TEXT");
    value("flash",
          QT_TRANSLATE_NOOP("GaugeEmulator", "File of 264-byte flash pages, kept across runs."),
          "FILE");
    value("flash-pages", QT_TRANSLATE_NOOP("GaugeEmulator", "Number of flash pages (1024)."), "N");
    value("nak-every", QT_TRANSLATE_NOOP("GaugeEmulator", "Answer every Nth frame with NAK."), "N");
    value("reset-after", QT_TRANSLATE_NOOP("GaugeEmulator", "Send EOS once after page K."), "K");
    value("reset-every-upload",
          QT_TRANSLATE_NOOP(
              "GaugeEmulator",
              "Send EOS after page K of every upload (a gauge that restarts each time)."),
          "K");
    value("alias",
          QT_TRANSLATE_NOOP("GaugeEmulator", "A second symbolic link to the port, as by-id and "
                                             "by-path links name one adapter twice."),
          "PATH");
    value("bel-page",
          QT_TRANSLATE_NOOP(
              "GaugeEmulator",
              "Refuse data page K of every upload with BEL, after storing the pages before it."),
          "K");
    value("silent-after", QT_TRANSLATE_NOOP("GaugeEmulator", "Answer nothing after page K."), "K");
    value("hangup-after", QT_TRANSLATE_NOOP("GaugeEmulator", "Close the line after page K."), "K");
    value("link", QT_TRANSLATE_NOOP("GaugeEmulator", "Also make a symbolic link to the port."),
          "PATH");
    value("log", QT_TRANSLATE_NOOP("GaugeEmulator", "Record every exchange with time and rate."),
          "FILE");
    value("bad-crc-page",
          QT_TRANSLATE_NOOP("GaugeEmulator", "The first read of page N carries a wrong CRC."), "N");
    value("damage-page",
          QT_TRANSLATE_NOOP("GaugeEmulator", "Page N is stored with its byte 100 changed."), "N");
    value("batch-list-command",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "Answer this frame text with the batch list ('|' separates fields)."),
          "TEXT");
    value("batch-details-command",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "Answer this text, '|' and a batch number with its details."),
          "TEXT");
    value("bad-date-batch", QT_TRANSLATE_NOOP("GaugeEmulator", "Batch N's details carry day 00."),
          "N");
    value("reset-after-batch",
          QT_TRANSLATE_NOOP("GaugeEmulator", "Send EOS once after batch N's readings."), "N");
    value("stream-pages",
          QT_TRANSLATE_NOOP(
              "GaugeEmulator",
              "Pages a streamed read (firmware above 207) sends; 0: to the end of flash."),
          "N");
    value("readings",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "Batch readings for \"C\": lines of BATCH FLAGS(hex) VALUE."),
          "FILE");
    value("live-readings",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "\"J\" messages sent after a readings-mode command (3)."),
          "N");
    value("duplicate-ack",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "Send page K's ACK twice and refuse the next page frame with NAK."),
          "K");
    value("answer-delay",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "Wait MS milliseconds before answering each frame or EOT."),
          "MS");
    value("eot-for-details",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "Answer batch N's details with EOT in place of the details."),
          "N");
    value("long-page",
          QT_TRANSLATE_NOOP("GaugeEmulator", "Every read of page N carries one byte too many."),
          "N");
    value("always-bad-crc-page",
          QT_TRANSLATE_NOOP("GaugeEmulator", "Every read of page N carries a wrong CRC."), "N");
    // Options that take no value are added directly, with no value name, and are read with isSet.
    parser.addOption(
        {QStringLiteral("control-noise"),
         QCoreApplication::translate(
             "GaugeEmulator", "Line noise with ACK, NAK, EOT and EOS before the identification.")});
    parser.addOption({QStringLiteral("no-eot-answer"),
                      QCoreApplication::translate("GaugeEmulator", "Never answer EOT.")});
    // Taken by the rack of several gauges before these options are read.
    value("count",
          QT_TRANSLATE_NOOP("GaugeEmulator",
                            "Run N gauges, each on its own port; one port path a line."),
          "N");
    value("gauge",
          QT_TRANSLATE_NOOP(
              "GaugeEmulator",
              "Options of gauge I only, with --count (for example \"3=--bel-upload\")."),
          "I=OPTIONS");
    value("control",
          QT_TRANSLATE_NOOP("GaugeEmulator", "With --count: a FIFO taking \"plug I\", \"unplug "
                                             "I\", \"mute I\", \"unmute I\", \"swap I\"."),
          "FIFO");
    parser.addOption(
        {QStringLiteral("bel-read"),
         QCoreApplication::translate("GaugeEmulator", "Refuse flash page reads with BEL.")});
    parser.addOption(
        {QStringLiteral("bel-upload"),
         QCoreApplication::translate("GaugeEmulator", "Refuse the upload command with BEL.")});
    parser.addOption({QStringLiteral("silent-after-identify"),
                      QCoreApplication::translate(
                          "GaugeEmulator", "Answer nothing once the identification is sent.")});
    parser.addOption({QStringLiteral("noise"),
                      QCoreApplication::translate("GaugeEmulator", "Line noise before answers.")});
    parser.addOption({QStringLiteral("wire-time"),
                      QCoreApplication::translate("GaugeEmulator",
                                                  "Delay each byte by 10 bits at the line rate.")});
    parser.addOption(
        {QStringLiteral("show-screen"),
         QCoreApplication::translate(
             "GaugeEmulator", "Print the welcome screen held in --flash as text and exit.")});
    // Parse ends the program on any usage error, so each value read below was given at most once.
    Parse(parser, app);

    TGaugeOptions options;
    options.Baud = IntOption(parser, QStringLiteral("baud"), 19200);
    // Appending 'X' means an empty --letter gives 'X'. Only the first character counts, so "AB"
    // gives 'A'. No check limits the letter to A-Z.
    if (parser.isSet(QStringLiteral("letter")))
        options.Letter = parser.value(QStringLiteral("letter")).toLatin1().append('X').at(0);
    // A field is replaced only when its option is given, so the defaults in TGaugeOptions stay in
    // place otherwise.
    const auto text = [&](const char* name, QByteArray& field) {
        if (parser.isSet(QString::fromLatin1(name)))
            field = parser.value(QString::fromLatin1(name)).toLatin1();
    };
    text("model", options.Model);
    text("firmware", options.Firmware);
    text("info2", options.Info2);
    text("info3", options.Info3);
    text("info4", options.Info4);
    text("info5", options.Info5);
    // --letter to --info5 are still read. Identification is set only when this option is given.
    if (parser.isSet(QStringLiteral("identification")))
        options.Identification = FrameText(parser.value(QStringLiteral("identification")));
    options.FlashFile = parser.value(QStringLiteral("flash"));
    options.FlashPages = IntOption(parser, QStringLiteral("flash-pages"), 1024);
    // Field 2 of the identification tells the number of flash pages.
    if (!parser.isSet(QStringLiteral("info2")))
        options.Info2 = QByteArray::number(options.FlashPages, 16).toUpper();
    options.NakEvery = IntOption(parser, QStringLiteral("nak-every"), 0);
    options.ResetAfter = IntOption(parser, QStringLiteral("reset-after"), -1);
    options.ResetEvery = IntOption(parser, QStringLiteral("reset-every-upload"), -1);
    options.SilentAfter = IntOption(parser, QStringLiteral("silent-after"), -1);
    options.HangupAfter = IntOption(parser, QStringLiteral("hangup-after"), -1);
    options.BelUpload = parser.isSet(QStringLiteral("bel-upload"));
    options.BelPage = IntOption(parser, QStringLiteral("bel-page"), -1);
    options.SilentAfterIdentify = parser.isSet(QStringLiteral("silent-after-identify"));
    options.Noise = parser.isSet(QStringLiteral("noise"));
    options.WireTime = parser.isSet(QStringLiteral("wire-time"));
    options.LogFile = parser.value(QStringLiteral("log"));
    options.BelRead = parser.isSet(QStringLiteral("bel-read"));
    options.BadCrcPage = IntOption(parser, QStringLiteral("bad-crc-page"), -1);
    options.DamagePage = IntOption(parser, QStringLiteral("damage-page"), -1);
    // '|' becomes the 0x1c field separator, as in FrameText, but without \xHH escapes. An unset
    // option gives an empty text.
    options.BatchListCommand =
        parser.value(QStringLiteral("batch-list-command")).toLatin1().replace('|', '\x1c');
    options.BatchDetailsCommand =
        parser.value(QStringLiteral("batch-details-command")).toLatin1().replace('|', '\x1c');
    options.BadDateBatch = IntOption(parser, QStringLiteral("bad-date-batch"), -1);
    options.ResetAfterBatch = IntOption(parser, QStringLiteral("reset-after-batch"), -1);
    options.StreamPages = IntOption(parser, QStringLiteral("stream-pages"), 0);
    options.ReadingsFile = parser.value(QStringLiteral("readings"));
    options.LiveReadings = IntOption(parser, QStringLiteral("live-readings"), 3);
    options.DuplicateAck = IntOption(parser, QStringLiteral("duplicate-ack"), -1);
    options.AnswerDelayMs = IntOption(parser, QStringLiteral("answer-delay"), 0);
    options.EotForDetails = IntOption(parser, QStringLiteral("eot-for-details"), -1);
    options.LongPage = IntOption(parser, QStringLiteral("long-page"), -1);
    options.AlwaysBadCrcPage = IntOption(parser, QStringLiteral("always-bad-crc-page"), -1);
    options.ControlNoise = parser.isSet(QStringLiteral("control-noise"));
    options.NoEotAnswer = parser.isSet(QStringLiteral("no-eot-answer"));
    // These go to the file-scope globals instead of TGaugeOptions because main and the signal
    // handler use them.
    LinkPath = parser.value(QStringLiteral("link"));
    AliasPath = parser.value(QStringLiteral("alias"));
    ShowScreen = parser.isSet(QStringLiteral("show-screen"));
    return options;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    // RunIfWanted returns a negative number when no rack is wanted. Only then are the single
    // gauge's options parsed.
    if (const int rack = TGaugeRack::RunIfWanted(app.arguments()); rack >= 0)
        return rack;
    const TGaugeOptions options = ParseOptions(app);
    if (ShowScreen) {
        QString text;
        // FlashScreenText fills text with either the screen or the error message; on failure the
        // exit status is 1.
        if (!FlashScreenText(options, text)) {
            std::fprintf(stderr, "gauge-emulator: %s\n", qPrintable(text));
            return 1;
        }
        std::fputs(qPrintable(text), stdout);
        return 0;
    }

    int master = -1, slave = -1;
    char slaveName[256] = {};
    // openpty writes the slave's path into slaveName. Failing to get a pty is exit status 1, as
    // listed in the help text.
    if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::perror("gauge-emulator: openpty");
        return 1;
    }
    // Raw until the PC side opens it. The slave stays open for the whole run:
    // with no slave open, reads on the master fail and the node can vanish.
    termios raw{};
    // If the terminal settings cannot be read, the slave keeps its default mode and the run still
    // goes on.
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    // Both byte arrays are filled before the handlers below are installed, so a handler only ever
    // reads finished arrays.
    MakeLink(slaveName, LinkPath, LinkPathBytes, "gauge-emulator: --link");
    MakeLink(slaveName, AliasPath, AliasPathBytes, "gauge-emulator: --alias");
    std::signal(SIGTERM, RemoveLink);
    std::signal(SIGINT, RemoveLink);
    // SIGUSR1: another gauge on the same port. No SA_RESTART: the read that
    // waits for the PC ends, so the swap is taken at once.
    struct sigaction swap {};
    // The {} initializer leaves sa_flags at zero, and that is what keeps SA_RESTART off.
    swap.sa_handler = NoteSwap;
    sigemptyset(&swap.sa_mask);
    sigaction(SIGUSR1, &swap, nullptr);
    // The path is printed first and flushed at once, because stdout to a pipe is buffered and a
    // parent reading it would otherwise wait while Run blocks.
    std::printf("%s\n", slaveName);
    std::fflush(stdout);

    // Run blocks until the gauge ends. After that the slave is closed and the links are removed,
    // as RemoveLink would do, and the exit status is 0.
    TGaugeEmulator gauge(master, options);
    gauge.Run();
    ::close(slave);
    if (!LinkPathBytes.isEmpty())
        ::unlink(LinkPathBytes.constData());
    if (!AliasPathBytes.isEmpty())
        ::unlink(AliasPathBytes.constData());
    return 0;
}
