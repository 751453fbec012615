#include "CliCommand.h"

#include "AtomicFile.h"
#include "CliLink.h"
#include "RunEventsUntil.h"
#include "WelcomePayload.h"
#include "FlashReadBack.h"
#include "TAppError.h"

namespace {

int WholeNumberOption(const QCommandLineParser& parser, const QCommandLineOption& option, int minimum) {
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < minimum)
        throw TAppError(QStringLiteral("--%1 needs a whole number of at least %2").arg(option.names().first()).arg(minimum));
    return value;
}

// One download of flash pages, driven by the link's events.
struct TPageDownload {
    int FirstPage = 0;
    int PageCount = 0;
    QByteArray CommandText;
    bool Done = false;
    QString Failure;

    bool Ended() const { return Done || !Failure.isEmpty(); }
};

} // namespace

int RunReadFlash(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    const QCommandLineOption first(QStringLiteral("first"), QStringLiteral("The first page to read."),
                                   QStringLiteral("N"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("How many pages to read."),
                                   QStringLiteral("M"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The file the pages go to, 264 bytes a page."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption command(QStringLiteral("command"),
                                     QStringLiteral("The gauge's own text for the first request instead of "
                                                    "\"R\" and the page; '|' separates fields."),
                                     QStringLiteral("TEXT"));
    parser.addOptions({port, first, count, output, command});
    Cli::Parse(parser, arguments, QStringLiteral("Reads flash pages from the gauge into a file."));
    const QString portName = CliLink::RequiredPort(parser, port);
    if (!parser.isSet(output))
        throw TAppError(QStringLiteral("-o FILE is required"));
    TPageDownload download;
    download.FirstPage = WholeNumberOption(parser, first, 0);
    download.PageCount = WholeNumberOption(parser, count, 1);
    download.CommandText = CliLink::CommandText(parser.value(command));

    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    // Again after a gauge reset the download starts over, but a finished
    // one keeps the pages it read.
    link->OnInstrumentConnect = [&] {
        if (!download.Ended())
            link->StartPageDownload(download.FirstPage, download.PageCount, download.CommandText);
    };
    link->OnPageDownloadComplete = [&] { download.Done = true; };
    link->OnTimeout = [&] { download.Failure = WelcomePayload::GaugeFailedToRespond; };
    link->OnCommandNotAvailable = [&] { download.Failure = FlashReadBack::CannotReadBack; };
    link->OnLinkLost = [&](const QString& message) { download.Failure = message; };
    CliLink::Open(*link, portName);
    // About 0.3 s a page at 19200 baud; the cap only guards against a stuck loop.
    if (!RunEventsUntil([&] { return download.Ended(); }, 60000 + download.PageCount * 2000))
        download.Failure = QStringLiteral("The download did not finish in time");
    link->CloseLink();
    if (!download.Done)
        throw TAppError(download.Failure);

    const int size = download.PageCount * TTessolinTransfer::PageSize;
    if (link->UploadData.size() < size)
        throw TAppError(QStringLiteral("The gauge sent %1 of %2 pages")
                            .arg(link->UploadData.size() / TTessolinTransfer::PageSize)
                            .arg(download.PageCount));
    WriteFileAtomically(parser.value(output), link->UploadData.left(size));
    Cli::Out() << "Read pages " << download.FirstPage << " to " << download.FirstPage + download.PageCount - 1
               << " into " << parser.value(output) << "\n";
    Cli::Out().flush();
    return 0;
}
