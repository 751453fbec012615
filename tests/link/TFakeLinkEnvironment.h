/*
 * Simulates the serial port and the clock for the link's unit tests, so no real device or sleep is
 * needed. TFakeWire is the record that the test and the port share: each write with its virtual
 * time and baud, bytes waiting to be read, and the open state. TFakeLinkEnvironment creates ports
 * bound to that wire and timers whose state it keeps in a list. Advance moves virtual time on and
 * runs each timer as it falls due. Receive is how a test delivers bytes: it appends them to the
 * wire and calls the live port's data handler.
 */
#pragma once

#include "TLinkEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

// Virtual time and a scripted port for the link's unit tests: nothing sleeps.
struct TFakeWire {
    struct TWrite {
        qint64 AtMs;
        qint32 Baud;
        QByteArray Bytes;
    };
    // Each write made while the port was open, in order; tests clear it to forget earlier traffic.
    QList<TWrite> Writes;
    QByteArray Incoming;
    qint64 StuckBytes = 0;    // the output buffer never drains while > 0
    QSet<QString> Unopenable; // names whose open fails
    bool Open = false;
    qint32 Baud = 0;
    QString Name;
    // Set by the newest TFakePort's constructor and cleared when that port is destroyed, so
    // Receive reaches only a port that still exists.
    class TFakePort* Port = nullptr;

    QByteArray Sent() const {
        QByteArray all;
        for (const TWrite& w : Writes)
            all += w.Bytes;
        return all;
    }
};

class TFakePort : public TSerialPort {
  public:
    TFakePort(TFakeWire& wire, std::function<qint64()> now) : FWire(wire), FNow(std::move(now)) {
        FWire.Port = this;
    }
    ~TFakePort() override {
        // Port is cleared only if it still points here, so destroying an older port does not
        // detach a newer one; the wire is marked closed in both cases.
        if (FWire.Port == this)
            FWire.Port = nullptr;
        FWire.Open = false;
    }
    void Open(const QString& name) override {
        if (FWire.Unopenable.contains(name))
            throw TPortOpenFailure(QStringLiteral("Cannot open the port \"%1\"").arg(name));
        FWire.Open = true;
        FWire.Name = name;
    }
    void Close() override { FWire.Open = false; }
    bool IsOpen() const override { return FWire.Open; }
    QString SystemName() const override { return FWire.Name; }
    void SetBaudRate(qint32 rate) override { FWire.Baud = rate; }
    qint32 BaudRate() const override { return FWire.Baud; }
    void Write(const QByteArray& bytes) override {
        // Writes to a closed port are dropped, so nothing sent after a close appears in Writes.
        if (FWire.Open)
            FWire.Writes.append({FNow(), FWire.Baud, bytes});
    }
    // Reports StuckBytes only while open, which lets a test make the output look as if it won't
    // drain.
    qint64 BytesToWrite() const override { return FWire.Open ? FWire.StuckBytes : 0; }
    // Hands over all of Incoming and empties it, so a second call with no Receive in between
    // returns empty.
    QByteArray ReadAll() override {
        const QByteArray bytes = FWire.Incoming;
        FWire.Incoming.clear();
        return bytes;
    }

  private:
    TFakeWire& FWire;
    std::function<qint64()> FNow;
};

class TFakeLinkEnvironment : public TLinkEnvironment {
  public:
    // Held by shared_ptr in both the environment's list and the timer. When the timer is
    // destroyed, Alive becomes false, so Advance skips the state without touching a dead object.
    struct TTimerState {
        int Interval;
        std::function<void()> OnTick;
        bool Enabled = false;
        qint64 DueMs = 0;
        bool Alive = true;
    };

    class TFakeTimer : public TLinkTimer {
      public:
        TFakeTimer(std::shared_ptr<TTimerState> state, TFakeLinkEnvironment& env)
            : FState(std::move(state)), FEnv(env) {}
        ~TFakeTimer() override { FState->Alive = false; }
        void SetEnabled(bool enabled) override {
            // Only a change from disabled to enabled sets a new due time, so enabling again does
            // not push it back. Example: interval 250 enabled at Now 1000 is due at 1250.
            if (enabled && !FState->Enabled)
                FState->DueMs = FEnv.Now + FState->Interval;
            FState->Enabled = enabled;
        }
        bool Enabled() const override { return FState->Enabled; }
        int Interval() const override { return FState->Interval; }

      private:
        std::shared_ptr<TTimerState> FState;
        TFakeLinkEnvironment& FEnv;
    };

    explicit TFakeLinkEnvironment(TFakeWire& wire) : Wire(wire) {}

    std::unique_ptr<TSerialPort> CreatePort() override {
        return std::make_unique<TFakePort>(Wire, [this] { return Now; });
    }
    bool IsPortFree(const QString& name) override {
        // Each probe costs ProbeMs of virtual time, so code that probes in a loop makes time pass
        // and its waits can end.
        Now += ProbeMs; // a probe takes time
        return !Wire.Unopenable.contains(name) && !BusyAfterClose;
    }
    std::unique_ptr<TLinkTimer> CreateTimer(int intervalMs, std::function<void()> onTick) override {
        auto state = std::make_shared<TTimerState>(TTimerState{intervalMs, std::move(onTick)});
        Timers.push_back(state);
        return std::make_unique<TFakeTimer>(state, *this);
    }
    qint64 NowMs() override { return Now; }
    // At least 1 ms, so a zero wait still moves time and a loop that waits on events can finish.
    void ProcessEvents(int maxWaitMs) override { Advance(std::max(1, maxWaitMs)); }

    // Moves virtual time on, firing due timers in time order.
    void Advance(qint64 ms) {
        const qint64 end = Now + ms;
        for (;;) {
            std::shared_ptr<TTimerState> next;
            for (const auto& t : Timers)
                if (t->Alive && t->Enabled && t->DueMs <= end && (!next || t->DueMs < next->DueMs))
                    next = t;
            if (!next)
                break;
            // Now becomes the timer's due time before the callback runs, so the callback sees the
            // exact time. DueMs moves on first, so the callback may disable the timer or enable
            // others. Example: one 250 ms timer enabled at 0, then Advance(600), fires at 250 and
            // at 500, then Now becomes 600.
            Now = next->DueMs;
            next->DueMs += next->Interval;
            const auto tick = next->OnTick;
            tick();
        }
        // Time ends at exactly end, whether or not any timer fired.
        Now = end;
    }
    // Tests use this count of alive, enabled timers to check that closing leaves none running.
    int EnabledTimers() const {
        return int(std::count_if(Timers.begin(), Timers.end(),
                                 [](const auto& t) { return t->Alive && t->Enabled; }));
    }

    TFakeWire& Wire;
    qint64 Now = 0;
    qint64 ProbeMs = 1;
    bool BusyAfterClose = false;
    std::vector<std::shared_ptr<TTimerState>> Timers;
};

// Feeds bytes to the link as the port would.
inline void Receive(TFakeWire& wire, const QByteArray& bytes) {
    // Bytes pile up in Incoming until the port's ReadAll takes them; with no port or no handler
    // they simply wait.
    wire.Incoming += bytes;
    if (wire.Port && wire.Port->OnDataAvailable)
        wire.Port->OnDataAvailable();
}
