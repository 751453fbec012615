/*
 * Reads the gauge's batch list and, when a details command is given, each batch's details and
 * readings. The work is driven by the link's connect, complete, refusal and failure callbacks,
 * which share one TBatchRead. After the wait, the link is closed. Results are printed only when
 * the read finished; otherwise its failure text is thrown as TAppError.
 */
#include "CliCommand.h"

#include "CliLink.h"
#include "PrintableText.h"
#include "TAppError.h"

#include <QCoreApplication>
#include <QList>

namespace {

struct TBatchReadings {
    T730Batch Batch;
    QList<T730Reading> Readings;
};

// The batch list, then each batch's details and readings, driven by the
// link's events. The gauge's own texts come from the command line.
struct TBatchRead {
    QByteArray ListText;
    QString DetailsTemplate;
    // True while the list request is the one outstanding.
    bool Listing = true;
    // With details, one result per batch read so far: its size is the next
    // batch, and a fresh start (after a gauge reset) begins at the first.
    QList<TBatchReadings> Results;
    bool Done = false;
    QString Failure;

    void Start(TTessolinTransfer& link) {
        Listing = true;
        Results.clear();
        link.ReadBatchList(ListText);
    }
    void Completed(TTessolinTransfer& link) {
        // After a details reply the readings are kept; after the list without details the list is
        // copied; after the list with details nothing is kept yet, so next starts at 0.
        if (!Listing)
            KeepReadings(link);
        else if (DetailsTemplate.isEmpty())
            KeepList(link);
        Listing = false;
        // With 3 batches and details: the list reply gives next 0; each details reply adds one
        // result, so batches 1 and 2 are asked for next; after the third reply next is 3 and the
        // read is done.
        const int next = int(Results.size());
        if (DetailsTemplate.isEmpty() || next >= link.Batches.Count()) {
            Done = true;
            return;
        }
        QString text = DetailsTemplate;
        // The gauge's batch number goes into the text, while the list index next is passed to the
        // link separately.
        const QString number = QString::number(link.Batches.Items(next).Number);
        // With batch number 12, "RB|%1" becomes "RB|12" and "RB" also becomes "RB|12".
        text = text.contains(QStringLiteral("%1")) ? text.arg(number)
                                                   : text + QLatin1Char('|') + number;
        link.ReadBatchDetails(next, CliLink::CommandText(text));
    }
    void KeepList(const TTessolinTransfer& link) {
        for (int i = 0; i < link.Batches.Count(); ++i)
            Results.append({link.Batches.Items(i), {}});
    }
    void KeepReadings(const TTessolinTransfer& link) {
        // The batch is the one at the index equal to the results so far, which is the one just
        // asked for.
        TBatchReadings result{link.Batches.Items(int(Results.size())), {}};
        for (int i = 0; i < link.Readings.Count(); ++i)
            result.Readings.append(link.Readings.Items(i));
        Results.append(result);
    }
    // A failure also ends the wait, with Done left false.
    bool Ended() const { return Done || !Failure.isEmpty(); }
};

void Print(const TBatchReadings& result, bool withDetails) {
    const T730Batch& batch = result.Batch;
    Cli::Out() << "Batch " << batch.Number << " \"" << PrintableText(batch.Name)
               << "\": " << batch.ReadingCount << " readings";
    // Date and names are printed only when details were read.
    if (withDetails)
        Cli::Out() << ", " << batch.Date.toString(Qt::ISODate) << ", names \""
                   << PrintableText(batch.Names[0]) << "\" and \"" << PrintableText(batch.Names[1])
                   << "\"";
    Cli::Out() << "\n";
    for (const T730Reading& reading : result.Readings)
        Cli::Out() << "  " << reading.Index << "\t" << QString::number(reading.Value, 'g', 9)
                   << "\t" << PrintableText(reading.Name)
                   << (reading.NotCounted ? "\t(not counted)" : "") << "\n";
}

} // namespace

int RunReadBatches(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption port = CliLink::PortOption();
    const QCommandLineOption list(
        QStringLiteral("list-command"),
        QCoreApplication::translate(
            "ReadBatchesCommand",
            "The gauge's text that asks for the batch list; '|' separates fields."),
        QStringLiteral("TEXT"));
    const QCommandLineOption details(
        QStringLiteral("details-command"),
        QCoreApplication::translate(
            "ReadBatchesCommand",
            "The gauge's text that asks for a batch's details; %1 stands for the batch number "
            "(added as a last field when missing). With it each batch's readings are read too."),
        QStringLiteral("TEXT"));
    parser.addOptions({port, list, details});
    Cli::Parse(parser, arguments,
               QCoreApplication::translate("ReadBatchesCommand",
                                           "Reads the gauge's stored batches and their readings."));
    Cli::NoPositional(parser);
    const QString portName = CliLink::RequiredPort(parser, port);
    // An empty value counts as missing.
    if (parser.value(list).isEmpty())
        throw TUsageError(QCoreApplication::translate(
            "ReadBatchesCommand",
            "--list-command is required: the batch list command of this gauge model"));

    TBatchRead read;
    read.ListText = CliLink::CommandText(parser.value(list));
    read.DetailsTemplate = parser.value(details);
    std::unique_ptr<TTessolinTransfer> link = CliLink::NewLink();
    // Again after a gauge reset, but a finished read keeps its results.
    link->OnInstrumentConnect = [&] {
        // A reconnect after the read has ended changes nothing; one during the read restarts it
        // from the list with the results cleared.
        if (!read.Ended())
            read.Start(*link);
    };
    link->OnCommandComplete = [&] { read.Completed(*link); };
    CliLink::KeepFailure(*link, read.Failure);
    // A refusal sets Failure, which ends the wait at once.
    link->OnCommandNotAvailable = [&] {
        read.Failure =
            QCoreApplication::translate("ReadBatchesCommand", "The gauge refused the command");
    };
    CliLink::Open(*link, portName);
    CliLink::Wait(
        *link, [&] { return read.Ended(); }, read.Failure);
    link->CloseLink();
    // Done decides: a completed read prints even if a failure text was also set.
    if (!read.Done)
        throw TAppError(read.Failure);
    for (const TBatchReadings& result : read.Results)
        Print(result, !read.DetailsTemplate.isEmpty());
    Cli::Out().flush();
    return 0;
}
