// Stands in for picture-worker to show how the parent bounds and checks a
// worker that misbehaves; FAKE_PICTURE_WORKER picks how.
#include <QByteArray>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main() {
    const QByteArray mode = qgetenv("FAKE_PICTURE_WORKER");
    // Where to say its process id, for a test to see it end.
    const QByteArray pidFile = qgetenv("FAKE_PICTURE_WORKER_PID");
    if (!pidFile.isEmpty())
        if (FILE* file = std::fopen(pidFile.constData(), "w")) {
            std::fprintf(file, "%d\n", int(getpid()));
            std::fclose(file);
        }
    if (mode == "spin" || mode == "spin-deaf") {
        // Burns CPU until the operating system's limit stops it: the soft
        // limit's SIGXCPU, or, deaf to that, the hard limit's SIGKILL.
        if (mode == "spin-deaf")
            std::signal(SIGXCPU, SIG_IGN);
        volatile unsigned long long counter = 0;
        for (;;)
            counter = counter + 1;
    }
    if (mode == "chatty") {
        std::fputs("fake-picture-worker: a library's complaint\n", stderr);
        std::fputs("this is not an answer", stdout);
        return 0;
    }
    if (mode == "hang") {
        for (;;)
            pause();
    }
    if (mode == "garbage") {
        std::fputs("this is not an answer", stdout);
        return 0;
    }
    if (mode == "flood") {
        // Far more than any answer to the request.
        const QByteArray block(64 * 1024, 'x');
        for (int i = 0; i < 1024; ++i)
            if (std::fwrite(block.constData(), 1, size_t(block.size()), stdout) !=
                size_t(block.size()))
                return 1;
        return 0;
    }
    if (mode == "crash")
        abort();
    return 0;
}
