/*
 * Keeps production records in the local file and copies the waiting ones to the shared server in
 * batches, either in one call or from TForwardWorker on its own thread. Each worker pass reports
 * through State, and TRecordForwarder keeps the last values and signals only when they change. The
 * shared stop flag ends a pass between batches and makes any later pass return at once.
 */
#include "RecordForwarder.h"

#include "ProductionRecord.h"
#include "RecordStore.h"
#include "RecordsError.h"
#include "ServerStore.h"

#include <QTimer>
#include <memory>

namespace {

// Records per server transaction: large enough that the round trips do not
// count, small enough that a stop waits little.
constexpr int BatchSize = 250;

TForwardResult ForwardBatches(TRecordStore& local, TServerStore& server,
                              const std::atomic<bool>* stop) {
    TForwardResult result;
    // Waiting returns the oldest unsent records, and marking them takes them out of the next call,
    // so 600 waiting records go as 250, 250 and 100, then an empty batch ends the loop with Sent
    // at 600.
    while (!(stop && stop->load())) {
        const std::vector<TProductionRecord> batch = local.Waiting(BatchSize);
        if (batch.empty())
            break;
        // If this throws, nothing of the batch is marked and the exception leaves the loop.
        server.Insert(batch);
        QStringList ids;
        for (const TProductionRecord& record : batch)
            ids << record.Id;
        // Should this fail, the batch is sent again later and the server
        // keeps its first copy.
        local.MarkForwarded(ids);
        result.Sent += qint64(batch.size());
    }
    result.Waiting = local.WaitingCount();
    return result;
}

} // namespace

namespace Records {

QString Write(const TProductionRecord& record, const TRecordsConfig& config) {
    if (!config.Enabled)
        return QString();
    try {
        // Each call opens the file anew, making or migrating its schema if needed, and closes it
        // when store goes out of scope.
        TRecordStore store(config.File, config.BusyTimeoutMs);
        store.Insert(record);
        return QString();
    } catch (const TAppError& error) {
        qCInfo(lcRecords) << error.Message();
        return TRecordsText::NotKept(error.Message());
    }
}

TForwardResult ForwardWaiting(const TRecordsConfig& config, const std::atomic<bool>* stop) {
    TRecordStore local(config.File, config.BusyTimeoutMs);
    TServerStore server(config.Server, config.ServerConnectTimeoutS);
    return ForwardBatches(local, server, stop);
}

} // namespace Records

// The forwarder's half on its own thread; it owns both connections.
class TForwardWorker : public QObject {
    Q_OBJECT
  public:
    TForwardWorker(const TRecordsConfig& config, TRecordForwarder::TTiming timing,
                   const std::atomic<bool>* stop)
        : FConfig(config), FTiming(timing), FStop(stop) {}

  public slots:
    // Runs on the worker's thread once it starts, so both timers, made with the worker as parent,
    // fire there. The poll repeats; the retry is started only by a failed pass and fires once.
    void Start() {
        FPoll = new QTimer(this);
        FPoll->setInterval(FTiming.PollMs);
        connect(FPoll, &QTimer::timeout, this, &TForwardWorker::Pass);
        FPoll->start();
        FRetry = new QTimer(this);
        FRetry->setSingleShot(true);
        FRetry->setInterval(FTiming.RetryMs);
        connect(FRetry, &QTimer::timeout, this, &TForwardWorker::Pass);
        Pass();
    }

    void Pass() {
        if (FStop->load())
            return;
        bool reachable = false;
        qint64 waiting = 0;
        QString error;
        try {
            if (!FLocal)
                FLocal = std::make_unique<TRecordStore>(FConfig.File, FConfig.BusyTimeoutMs);
            try {
                // A new connection proves itself by opening; one kept from before is checked with
                // a ping.
                if (!FServer)
                    FServer = std::make_unique<TServerStore>(FConfig.Server,
                                                             FConfig.ServerConnectTimeoutS);
                else
                    FServer->Ping();
                const TForwardResult result = ForwardBatches(*FLocal, *FServer, FStop);
                reachable = true;
                waiting = result.Waiting;
                if (result.Sent > 0)
                    qCInfo(lcRecords)
                        << "forwarded" << result.Sent << "records," << waiting << "waiting";
            } catch (const TRecordsError& serverError) {
                // Only a server fault is handled here; any other records error is rethrown out of
                // this inner block.
                if (!serverError.ServerFault())
                    throw;
                // A dropped connection is made anew at the next attempt.
                FServer.reset();
                error = serverError.Message();
                waiting = FLocal->WaitingCount();
                FRetry->start();
            }
        } catch (const TAppError& localError) {
            FLocal.reset();
            error = localError.Message();
            FRetry->start();
        }
        if (!error.isEmpty())
            qCInfo(lcRecords) << error;
        // Emitted after every pass, changed or not; OnState does the filtering.
        emit State(reachable, waiting, error);
    }

  signals:
    void State(bool reachable, qint64 waiting, const QString& error);

  private:
    TRecordsConfig FConfig;
    TRecordForwarder::TTiming FTiming;
    const std::atomic<bool>* FStop;
    std::unique_ptr<TRecordStore> FLocal;
    std::unique_ptr<TServerStore> FServer;
    QTimer* FPoll = nullptr;
    QTimer* FRetry = nullptr;
};

TRecordForwarder::TRecordForwarder(const TRecordsConfig& config, QObject* parent)
    : TRecordForwarder(config, TTiming(), parent) {}

TRecordForwarder::TRecordForwarder(const TRecordsConfig& config, TTiming timing, QObject* parent)
    : QObject(parent) {
    // With no worker, Active() is false and both ForwardNow and the destructor do nothing.
    if (!config.Enabled || config.Server.isEmpty())
        return;
    FWorker = new TForwardWorker(config, timing, &FStop);
    FWorker->moveToThread(&FThread);
    // Deleted on its own thread, where its connections were made.
    connect(&FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    connect(&FThread, &QThread::started, FWorker, &TForwardWorker::Start);
    connect(FWorker, &TForwardWorker::State, this, &TRecordForwarder::OnState);
    FThread.setObjectName(QStringLiteral("records-forwarder"));
    FThread.start();
}

TRecordForwarder::~TRecordForwarder() {
    if (!FWorker)
        return;
    // The flag ends a running pass between batches; quit then ends the thread's loop once that
    // pass returns, and wait blocks until it has.
    FStop.store(true);
    FThread.quit();
    FThread.wait();
}

void TRecordForwarder::ForwardNow() {
    if (FWorker)
        QMetaObject::invokeMethod(FWorker, &TForwardWorker::Pass, Qt::QueuedConnection);
}

void TRecordForwarder::OnState(bool reachable, qint64 waiting, const QString& error) {
    // The first report always counts as a change, since FReachable starts empty and no bool equals
    // it.
    const bool changed = FReachable != reachable || FWaiting != waiting || FLastError != error;
    FReachable = reachable;
    FWaiting = waiting;
    FLastError = error;
    if (changed)
        emit StateChanged();
}

#include "RecordForwarder.moc"
