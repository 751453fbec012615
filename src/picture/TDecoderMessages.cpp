/*
 * One handler is installed for the whole process, on the first scope. A thread-local pointer tells
 * whether the current thread is inside a scope, and nested scopes restore the one before them when
 * they end. Inside a scope, every message except a fatal one is dropped. Everything else goes to
 * the earlier handler.
 */
#include "TDecoderMessages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <mutex>

namespace {
thread_local TDecoderMessages* GCurrent = nullptr;
QtMessageHandler GPrevious = nullptr;
} // namespace

struct TDecoderMessagesHandler {
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // A fatal message is never held back.
        if (GCurrent && type != QtFatalMsg)
            return;
        if (GPrevious) {
            GPrevious(type, context, message);
            return;
        }
        // When no handler was installed before, messages are printed to stderr, formatted as Qt
        // formats them.
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
};

TDecoderMessages::TDecoderMessages() : FPrevious(GCurrent) {
    // Installed once, on first use, after whatever the program installed
    // at start-up, which keeps receiving everything else.
    static std::once_flag installed;
    // Installs once, even when several threads open their first scopes at the same time.
    std::call_once(installed,
                   [] { GPrevious = qInstallMessageHandler(&TDecoderMessagesHandler::Handle); });
    GCurrent = this;
}

TDecoderMessages::~TDecoderMessages() {
    GCurrent = FPrevious;
}
