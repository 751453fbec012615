#pragma once

#include "ProductionRecord.h"
#include "RecordsConfig.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <optional>

// What one forwarding pass did.
struct TForwardResult {
    qint64 Sent = 0;    // now on the server (new there, or already held)
    qint64 Waiting = 0; // still waiting in the local file
};

namespace Records {
// Writes one record into the local file. Returns an empty text, or the
// one-line reason it was not kept (for the host to show beside its result);
// records switched off write nothing.
QString Write(const TProductionRecord& record, const TRecordsConfig& config);

// Sends every waiting record to the server, in batches, each marked in the
// local file only after the server committed it. Throws a TRecordsError;
// stop (when given) ends it between batches.
TForwardResult ForwardWaiting(const TRecordsConfig& config,
                              const std::atomic<bool>* stop = nullptr);
} // namespace Records

class TForwardWorker;

// Forwards the local records to the server in the background, for a host that
// runs for a while (the wizard, a station, watch mode): at its start, after
// ForwardNow, and every poll interval (records other programs wrote); while
// the server cannot be reached it tries again every retry interval. Its
// connections live on a thread of its own, so the host's thread never waits
// for the server; ending it waits at most for one connection attempt or one
// batch.
class TRecordForwarder : public QObject {
    Q_OBJECT
  public:
    struct TTiming {
        int RetryMs = 10000;
        int PollMs = 10000;
    };

    // Does nothing when the config names no server or records are off.
    explicit TRecordForwarder(const TRecordsConfig& config, QObject* parent = nullptr);
    TRecordForwarder(const TRecordsConfig& config, TTiming timing, QObject* parent = nullptr);
    ~TRecordForwarder() override;

    bool Active() const { return FWorker != nullptr; }
    // Unknown until the first attempt.
    std::optional<bool> ServerReachable() const { return FReachable; }
    qint64 Waiting() const { return FWaiting; }
    // Why the last attempt failed, or empty.
    QString LastError() const { return FLastError; }

  public slots:
    // A record was written: send it now rather than at the next poll.
    void ForwardNow();

  signals:
    // The server's reachability, the number waiting or the error changed.
    void StateChanged();

  private slots:
    void OnState(bool reachable, qint64 waiting, const QString& error);

  private:
    QThread FThread;
    TForwardWorker* FWorker = nullptr; // lives on FThread
    std::atomic<bool> FStop{false};
    std::optional<bool> FReachable;
    qint64 FWaiting = 0;
    QString FLastError;
};
