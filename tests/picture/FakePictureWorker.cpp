// Stands in for picture-worker to show how the parent bounds and checks a
// worker that misbehaves; FAKE_PICTURE_WORKER picks how.
#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

int main() {
    const QByteArray mode = qgetenv("FAKE_PICTURE_WORKER");
    if (mode == "spin") {
        // Burns CPU until the operating system's limit stops it.
        volatile unsigned long long counter = 0;
        for (;;)
            counter = counter + 1;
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
            if (std::fwrite(block.constData(), 1, size_t(block.size()), stdout) != size_t(block.size()))
                return 1;
        return 0;
    }
    if (mode == "crash")
        abort();
    return 0;
}
