/*
 * Carries SIGINT, SIGTERM and SIGHUP from an asynchronous handler to the Qt event loop through a
 * socket pair. The handler writes one byte holding the signal number into one end. A
 * QSocketNotifier on the other end reads every pending byte and calls the callback for each. The
 * socket pair and the saved handlers live at file scope, so only one object may exist at a time.
 * The destructor puts the old handlers back before it closes the sockets.
 */
#include "StopSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

const int TStopSignals::Handled[3] = {SIGINT, SIGTERM, SIGHUP};

namespace {

int Pipe[2] = {-1, -1};
struct sigaction Old[std::size(TStopSignals::Handled)]{};

void Deliver(int signal) {
    const char byte = char(signal == SIGHUP ? SIGTERM : signal);
    // write may change errno, so it is saved and put back to leave the interrupted code's errno as
    // it was.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(Pipe[0], &byte, 1); // async-signal-safe
    errno = saved;
}

} // namespace

TStopSignals::TStopSignals(std::function<void(int)> onSignal) : FOnSignal(std::move(onSignal)) {
    // If this fails, the constructor returns before installing any handler, and the signals keep
    // their previous dispositions.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, Pipe) != 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(Pipe[1], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
        char byte = 0;
        // The socket is non-blocking, so the loop drains every queued byte and stops once read
        // fails. Several signals that arrive together each reach the callback.
        while (::read(Pipe[1], &byte, 1) == 1)
            if (FOnSignal)
                FOnSignal(int(byte));
    });
    struct sigaction action {};
    action.sa_handler = Deliver;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by one of these signals are restarted instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Handled); ++i)
        ::sigaction(Handled[i], &action, &Old[i]);
}

TStopSignals::~TStopSignals() {
    if (Pipe[0] < 0)
        return;
    // The handlers are restored before the sockets close, so no late signal writes to a closed
    // descriptor.
    for (size_t i = 0; i < std::size(Handled); ++i)
        ::sigaction(Handled[i], &Old[i], nullptr);
    FNotifier.reset();
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}
