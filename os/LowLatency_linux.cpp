/*
 * Reads the driver's settings first, so that writing them back changes only the low-latency flag.
 */
#include "os/LowLatency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

bool RequestLowLatency(int fd)
{
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &serial) == 0;
}
