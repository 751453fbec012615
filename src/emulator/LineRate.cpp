#include "LineRate.h"

// Kept apart: <asm/termbits.h> clashes with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

long ReadLineRate(int masterFd) {
    struct termios2 settings {};
    if (ioctl(masterFd, TCGETS2, &settings) != 0)
        return 0;
    return long(settings.c_ospeed);
}
