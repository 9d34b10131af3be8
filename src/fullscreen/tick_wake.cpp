// Waiting for the refresh-rate tick and for the X server, in one poll.
#include "fullscreen/tick_wake.h"

#include <allegro.h>
#include <xalleg.h>
#include <atomic>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<int> wake_fd{-1};

// The X connection, with what is buffered for it sent; -1 without one.
int flushed_x_connection()
{
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS || !_xwin.display)
        return -1;
    XLOCK();
    int fd = -1;
    if (_xwin.display) {
        XFlush(_xwin.display);
        fd = ConnectionNumber(_xwin.display);
    }
    XUNLOCK();
    return fd;
}

void drain(int fd)
{
    uint64_t count;
    ssize_t got = read(fd, &count, sizeof count);
    (void)got;
}

}  // namespace

bool open_tick_wake()
{
    if (wake_fd.load() >= 0)
        return true;
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return false;
    wake_fd.store(fd);
    return true;
}

void close_tick_wake()
{
    int fd = wake_fd.exchange(-1);
    if (fd >= 0)
        close(fd);
}

void post_tick_wake()
{
    int fd = wake_fd.load();
    if (fd < 0)
        return;
    uint64_t one = 1;
    ssize_t put = write(fd, &one, sizeof one);
    (void)put;
}

void sleep_until_tick_or_input()
{
    int fd = wake_fd.load();
    if (fd < 0)
        return;
    pollfd waits[2] = {{fd, POLLIN, 0}, {flushed_x_connection(), POLLIN, 0}};
    // A negative descriptor is left out by poll.
    if (poll(waits, 2, -1) > 0 && (waits[0].revents & POLLIN))
        drain(fd);
}

bool sleep_until_next_tick()
{
    int fd = wake_fd.load();
    if (fd < 0)
        return false;
    // Ticks posted before this call do not count.
    drain(fd);
    pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, -1) > 0)
        drain(fd);
    return true;
}

void sleep_until_input(int timeout_ms)
{
    pollfd wait = {flushed_x_connection(), POLLIN, 0};
    poll(&wait, 1, timeout_ms);
}
