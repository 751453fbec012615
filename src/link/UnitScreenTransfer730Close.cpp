// Closing a link without nested waits: for hosts that run many links in one
// event loop, where one link's CloseLink would hold up every other.
#include "UnitScreenTransfer730.h"

void TTessolinTransfer::CloseLinkLater(std::function<void()> closed) {
    if (!FPort || FClosing) {
        if (FLaterClose && closed) { // already on its way: one more to tell
            std::function<void()> first = std::move(FLaterClose->Closed);
            FLaterClose->Closed = [first, closed] {
                if (first)
                    first();
                closed();
            };
        } else if (closed) {
            closed();
        }
        return;
    }
    BeginClose();
    FLaterClose = std::make_unique<TLaterClose>();
    FLaterClose->StepStartMs = FEnvironment->NowMs();
    FLaterClose->PortName = FPort->SystemName();
    FLaterClose->Closed = std::move(closed);
    FLaterClose->Timer = FEnvironment->CreateTimer(CloseStepMs, [this] { LaterCloseTick(); });
    FLaterClose->Timer->SetEnabled(true);
}

void TTessolinTransfer::LaterCloseTick() {
    TLaterClose& close = *FLaterClose;
    const qint64 now = FEnvironment->NowMs();
    const qint64 inStep = now - close.StepStartMs;
    const auto next = [&](TLaterClose::TStep step) {
        close.Step = step;
        close.StepStartMs = now;
    };
    switch (close.Step) {
    case TLaterClose::Draining:
        if (inStep < CloseDrainMs && FPort->BytesToWrite() > 0)
            return;
        next(TLaterClose::Settling);
        return;
    case TLaterClose::Settling:
        if (inStep < CloseSettleMs)
            return;
        FPort->Close();
        next(TLaterClose::Probing);
        return;
    case TLaterClose::Probing:
        if (inStep < CloseProbeMs && !FEnvironment->IsPortFree(close.PortName))
            return;
        next(TLaterClose::Releasing);
        return;
    case TLaterClose::Releasing:
        if (inStep < CloseReleaseMs)
            return;
        break;
    }
    const std::function<void()> closed = std::move(close.Closed);
    DropPortAndTimers();
    FLaterClose.reset(); // its timer is running this tick: the timer copes with that
    FClosing = false;
    if (closed)
        closed();
}
