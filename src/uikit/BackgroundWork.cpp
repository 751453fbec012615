#include "BackgroundWork.h"

#include "TCancelScope.h"
#include "TOperationCancelled.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>
#include <memory>

namespace BackgroundWork {

void Run(QWidget* parent, const QString& label, const std::function<void()>& work) {
    std::atomic_bool cancel{false};
    std::exception_ptr failure;
    QFuture<void> future = QtConcurrent::run([&cancel, &failure, &work] {
        const TCancelScope scope(cancel);
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });

    enum class TPhase { Quiet, Dialog, Cancelling };
    TPhase phase = TPhase::Quiet;
    QEventLoop loop;
    // Set whenever one of ours ends the loop; otherwise the application is
    // quitting and the loop would not run again.
    bool ours = false;
    auto quit = [&loop, &ours] {
        ours = true;
        loop.quit();
    };
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, quit);
    watcher.setFuture(future);

    std::unique_ptr<QProgressDialog> dialog;
    QTimer delay;
    delay.setSingleShot(true);
    delay.setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    QObject::connect(&delay, &QTimer::timeout, &loop, [&] {
        dialog = std::make_unique<QProgressDialog>(
            label, QCoreApplication::translate("BackgroundWork", "Cancel"), 0, 0, parent);
        dialog->setObjectName(QStringLiteral("ProgressDialogWork"));
        dialog->setWindowTitle(parent ? parent->window()->windowTitle() : QString());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, [&] {
            cancel = true;
            phase = TPhase::Cancelling;
            quit();
        });
        dialog->show();
        phase = TPhase::Dialog;
        quit();
    });
    delay.start(DialogDelayMs);

    // User input is held back except while the dialog is up (it blocks the
    // window then); what the user typed meanwhile acts after the work.
    while (!future.isFinished()) {
        ours = false;
        loop.exec(phase == TPhase::Dialog ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
        if (!ours && !future.isFinished()) {
            cancel = true;
            future.waitForFinished();
        }
    }
    delay.stop();
    dialog.reset();
    if (cancel)
        throw TOperationCancelled();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace BackgroundWork
