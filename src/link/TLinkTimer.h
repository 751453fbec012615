#pragma once

// A single-shot-free repeating timer of the link. Enabling an enabled timer
// does not restart it; disabling and enabling restarts the full interval.
class TLinkTimer {
  public:
    virtual ~TLinkTimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual int Interval() const = 0;
};
