#pragma once

#include <QString>
#include <functional>

class QWidget;

// Long loads and conversions run off the GUI thread, so the window keeps
// painting. The caller waits as before, in its own handler, so the order of
// its effects does not change; meanwhile keys and clicks wait in the queue.
// After DialogDelayMs a modal progress dialog with Cancel appears; Cancel
// raises the cancel flag that the work checks (TCancelScope).
namespace BackgroundWork {

constexpr int DialogDelayMs = 500;

// Returns once work has ended. Rethrows what work threw; throws
// TOperationCancelled when the user cancelled, whatever work did after.
void Run(QWidget* parent, const QString& label, const std::function<void()>& work);

} // namespace BackgroundWork
