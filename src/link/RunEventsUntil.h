#pragma once

#include <functional>

// Runs the event loop in short slices until done() holds or capMs have
// passed; answers done(). For hosts that wait on the link without a window.
bool RunEventsUntil(const std::function<bool()>& done, int capMs);
