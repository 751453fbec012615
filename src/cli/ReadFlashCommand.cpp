/*
 * Reads a range of the gauge's flash pages and writes them to a file. After the options are
 * checked, a TPageDownload is driven by the link's callbacks: each connect starts it unless it has
 * already ended, the completion callback sets Done, and a refusal or link error sets Failure.
 * CliLink::Wait returns once Ended() is true. The link is then closed, and the received bytes are
 * checked against PageCount pages and trimmed to exactly that many before the atomic write.
 */
#include "CliCommand.h"

#include "AtomicFile.h"
#include "CliLink.h"
#include "FlashReadBack.h"
#include "TAppError.h"

#include <QCoreApplication>
#include <limits>

namespace {

// An unset option yields an empty value, which toInt rejects, so --first and --count are in effect
// required. The message names the option by its first name, e.g. "--count needs a whole number of
// at least 1".
int WholeNumberOption(const QCommandLineParser& parser, const QCommandLineOption& option,
                      int minimum) {
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < minimum)
        throw TUsageError(QCoreApplication::translate("ReadFlashCommand",
                                                      "--%1 needs a whole number of at least %2")
                              .arg(option.names().first())
                              .arg(minimum));
    return value;
}

// One download of flash pages, driven by the link's events.
struct TPageDownload {
    // The download's state is set before the link opens and read back after the wait.
    int FirstPage = 0;
    int PageCount = 0;
    // The --command text, handed to StartPageDownload on every start, including restarts after a
    // reset.
    QByteArray CommandText;
    // Done and a non-empty Failure each end the wait; only Done lets the pages be written.
    bool Done = false;
    QString Failure;

    bool Ended() const { return Done || !Failure.isEmpty(); }
    // The gauge tells its number of flash pages in field 2 of its
    // identification; a range past them is refused before anything is read.
    void Start(TTessolinTransfer& link) {
        // The gauge's page count is read at each start, so it is checked against the connected
        // gauge.
        const qint64 pages = link.InfoValue2();
        // The sum is done in 64 bits to avoid int overflow. Example: a gauge with 1024 pages and
        // --first 1000 --count 30 gives last 1029, which is at least 1024, so the range is refused
        // with "0 to 1023".
        const qint64 last = qint64(FirstPage) + PageCount - 1;
        if (last >= pages) {
            Failure =
                QCoreApplication::translate(
                    "ReadFlashCommand",
                    "The gauge has %1 flash pages (0 to %2): pages %3 to %4 are not all there")
                    .arg(pages)
                    .arg(pages - 1)
                    .arg(FirstPage)
                    .arg(last);
            return;
        }
        // A false return ends the download with a failure and nothing is requested.
        if (!link.StartPageDownload(FirstPage, PageCount, CommandText))
            Failure = QCoreApplication::translate("ReadFlashCommand",
                                                  "Pages %1 to %2 cannot be asked for")
                          .arg(FirstPage)
                          .arg(last);
    }
};

} // namespace

int RunReadFlash(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    const QCommandLineOption first(
        QStringLiteral("first"),
        QCoreApplication::translate("ReadFlashCommand", "The first page to read."),
        QStringLiteral("N"));
    const QCommandLineOption count(
        QStringLiteral("count"),
        QCoreApplication::translate("ReadFlashCommand", "How many pages to read."),
        QStringLiteral("M"));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QCoreApplication::translate("ReadFlashCommand",
                                    "The file the pages go to, 264 bytes a page."),
        QStringLiteral("FILE"));
    const QCommandLineOption command(
        QStringLiteral("command"),
        QCoreApplication::translate("ReadFlashCommand",
                                    "The gauge's own text for the first request instead of "
                                    "\"R\" and the page; '|' separates fields."),
        QStringLiteral("TEXT"));
    parser.addOptions({port, first, count, output, command});
    Cli::Parse(parser, arguments,
               QCoreApplication::translate("ReadFlashCommand",
                                           "Reads flash pages from the gauge into a file."));
    Cli::NoPositional(parser);
    const QString portName = CliLink::RequiredPort(parser, port);
    if (!parser.isSet(output))
        throw TUsageError(QCoreApplication::translate("ReadFlashCommand", "-o FILE is required"));
    TPageDownload download;
    download.FirstPage = WholeNumberOption(parser, first, 0);
    // --first may be 0, while --count must be at least 1, so last = first + count - 1 is never
    // below first.
    download.PageCount = WholeNumberOption(parser, count, 1);
    // The protocol numbers pages with 32-bit signed numbers.
    if (qint64(download.FirstPage) + download.PageCount - 1 > std::numeric_limits<qint32>::max())
        throw TUsageError(QCoreApplication::translate(
                              "ReadFlashCommand",
                              "--first %1 with --count %2 runs past the largest page number %3")
                              .arg(download.FirstPage)
                              .arg(download.PageCount)
                              .arg(std::numeric_limits<qint32>::max()));
    // Converted once here and reused by every Start call.
    download.CommandText = CliLink::CommandText(parser.value(command));

    // The callbacks below capture the download and the link by reference, so both locals must
    // outlive every callback.
    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    // Again after a gauge reset the download starts over, but a finished
    // one keeps the pages it read.
    link->OnInstrumentConnect = [&] {
        if (!download.Ended())
            download.Start(*link);
    };
    // Only this callback makes the download successful.
    link->OnPageDownloadComplete = [&] { download.Done = true; };
    CliLink::KeepFailure(*link, download.Failure);
    link->OnCommandNotAvailable = [&] {
        download.Failure =
            QCoreApplication::translate("ReadFlash", "The gauge cannot read back its flash pages");
    };
    CliLink::Open(*link, portName);
    // Returns once the download is done or has failed.
    CliLink::Wait(
        *link, [&] { return download.Ended(); }, download.Failure);
    // The link is closed on both paths, before any failure is thrown.
    link->CloseLink();
    // Without Done, Failure holds the reason reported by a check, the link or the gauge.
    if (!download.Done)
        throw TAppError(download.Failure);

    // The byte count is computed in 64 bits. With 264-byte pages, as the --output help states,
    // --count 4 needs 1056 bytes.
    const qint64 size = qint64(download.PageCount) * TTessolinTransfer::PageSize;
    // A short read reports only whole pages. For example, 800 bytes against 1056 is reported as 3
    // of 4.
    if (link->PagesRead().size() < size)
        throw TAppError(
            QCoreApplication::translate("ReadFlashCommand", "The gauge sent %1 of %2 pages")
                .arg(link->PagesRead().size() / TTessolinTransfer::PageSize)
                .arg(download.PageCount));
    // Any bytes past the requested pages are dropped, so the file is exactly PageCount pages long.
    WriteFileAtomically(parser.value(output), link->PagesRead().left(size));
    // first + count - 1 cannot overflow here because the range was checked against the qint32
    // maximum above.
    Cli::Out() << QCoreApplication::translate("ReadFlashCommand", "Read pages %1 to %2 into %3")
                      .arg(download.FirstPage)
                      .arg(download.FirstPage + download.PageCount - 1)
                      .arg(parser.value(output))
               << "\n";
    Cli::Out().flush();
    return 0;
}
