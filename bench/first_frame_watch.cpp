// Starts one program and times its first frame from the moment it is
// started (taken here, before the fork): on X11 by watching nine screen
// points every millisecond over a root that shows a known gradient; on
// Wayland by the surface commits with a buffer in the client's WAYLAND_DEBUG
// log. Prints "<shown ms> <first frame ms>" (-1 when never seen).
//
//   first_frame_watch x11 TIMEOUT_MS [--avoid R,G,B] -- PROGRAM ARGS...
//   first_frame_watch wayland TIMEOUT_MS [--as-user NAME] -- PROGRAM ARGS...
//
// On X11 "shown" is the first change from the gradient (a window mapped,
// black or not), "first frame" the first point that is neither the
// gradient, nor black, nor the --avoid colour (a plain picture shown while
// the plasma is prepared). On Wayland they are the first and the second
// commit with a buffer: which of them holds the plasma depends on the
// program (a toolkit's first paint may be black).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

int64_t now_ns(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

uint32_t gradient_at(int x, int y, int width, int height)
{
    // Never black, and distinct across the nine points.
    uint32_t r = 16 + (uint32_t)(x * 223L / width), g = 16 + (uint32_t)(y * 223L / height), b = 128;
    return r << 16 | g << 8 | b;
}

bool set_gradient_root(Display* d)
{
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    if (DefaultDepth(d, screen) < 24)
        return false;
    Pixmap pixmap = XCreatePixmap(d, root, (unsigned)w, (unsigned)h, (unsigned)DefaultDepth(d, screen));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    // Row by row: a whole 4K image would exceed the request size.
    std::vector<uint32_t> row((size_t)w);
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap, 0,
                                 reinterpret_cast<char*>(row.data()), (unsigned)w, 1, 32, 0);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++)
            row[(size_t)x] = gradient_at(x, y, w, h);
        XPutImage(d, pixmap, gc, image, 0, 0, 0, y, (unsigned)w, 1);
    }
    image->data = nullptr;
    XDestroyImage(image);
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    XFreePixmap(d, pixmap);
    XSync(d, False);
    return true;
}

pid_t start_program(char** argv, const char* user, int stderr_fd)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (stderr_fd >= 0)
        dup2(stderr_fd, 2);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    if (user) {
        const passwd* pw = getpwnam(user);
        if (!pw || setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
            _exit(126);
    }
    execv(argv[0], argv);
    _exit(127);
}

void stop_program(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int watch_x11(int timeout_ms, uint32_t avoid, char** argv)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d || !set_gradient_root(d)) {
        fprintf(stderr, "first_frame_watch: no 24-bit X display\n");
        return 2;
    }
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    struct Point {
        int x, y;
        uint32_t gradient;
    };
    std::vector<Point> points;
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) {
            int x = w * (1 + 2 * i) / 6, y = h * (1 + 2 * j) / 6;
            points.push_back(Point{x, y, gradient_at(x, y, w, h)});
        }

    int64_t start = now_ns(CLOCK_MONOTONIC);
    pid_t pid = start_program(argv, nullptr, -1);
    double shown = -1, frame = -1;
    while (frame < 0) {
        int64_t t = now_ns(CLOCK_MONOTONIC);
        if (t - start > (int64_t)timeout_ms * 1000000)
            break;
        bool changed = false, plasma = false;
        for (const Point& p : points) {
            XImage* image = XGetImage(d, root, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
            if (!image)
                continue;
            uint32_t v = (uint32_t)XGetPixel(image, 0, 0) & 0xffffff;
            XDestroyImage(image);
            changed = changed || v != p.gradient;
            plasma = plasma || (v != p.gradient && v != 0 && v != avoid);
        }
        double ms = (double)(t - start) / 1e6;
        if (changed && shown < 0)
            shown = ms;
        if (plasma)
            frame = ms;
        usleep(1000);
    }
    stop_program(pid);
    XCloseDisplay(d);
    printf("%.1f %.1f\n", shown, frame);
    return 0;
}

// WAYLAND_DEBUG's stamp "[mmmmmmm.uuu]": the real-time clock in
// microseconds, wrapped at 32 bits, printed as milliseconds.
bool stamp_us(const std::string& line, uint32_t* us)
{
    unsigned ms = 0, frac = 0;
    if (sscanf(line.c_str(), " [%u.%u]", &ms, &frac) != 2)
        return false;
    *us = ms * 1000u + frac;
    return true;
}

int watch_wayland(int timeout_ms, const char* user, char** argv)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return 2;
    int64_t start_real_us = now_ns(CLOCK_REALTIME) / 1000;
    int64_t start = now_ns(CLOCK_MONOTONIC);
    pid_t pid = start_program(argv, user, pipe_fds[1]);
    close(pipe_fds[1]);
    fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    std::string pending;
    std::vector<std::string> attached;  // surfaces with a buffer attached, not yet committed
    double commits[2] = {-1, -1};
    int seen = 0;
    while (seen < 2) {
        int64_t left = (int64_t)timeout_ms - (now_ns(CLOCK_MONOTONIC) - start) / 1000000;
        if (left <= 0)
            break;
        pollfd p{pipe_fds[0], POLLIN, 0};
        if (poll(&p, 1, (int)left) <= 0)
            continue;
        char buffer[65536];
        ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            if (n == 0)
                break;
            continue;
        }
        pending.append(buffer, (size_t)n);
        size_t end;
        while (seen < 2 && (end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            size_t arrow = line.find("-> wl_surface@");
            if (arrow == std::string::npos)
                continue;
            std::string surface = line.substr(arrow + 3, line.find('.', arrow) - arrow - 3);
            if (line.find(".attach(wl_buffer@") != std::string::npos) {
                attached.push_back(surface);
                continue;
            }
            if (line.find(".commit()") == std::string::npos)
                continue;
            bool had_buffer = false;
            for (const std::string& s : attached)
                had_buffer = had_buffer || s == surface;
            uint32_t stamp;
            if (!had_buffer || !stamp_us(line, &stamp))
                continue;
            commits[seen++] = (double)(uint32_t)(stamp - (uint32_t)start_real_us) / 1000.0;
        }
    }
    stop_program(pid);
    close(pipe_fds[0]);
    printf("%.1f %.1f\n", commits[0], commits[1]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: first_frame_watch x11|wayland TIMEOUT_MS [--avoid R,G,B] [--as-user NAME] -- PROGRAM ARGS...\n");
        return 2;
    }
    const char* mode = argv[1];
    int timeout_ms = atoi(argv[2]);
    uint32_t avoid = 0xffffffff;
    const char* user = nullptr;
    int i = 3;
    for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
        if (!strcmp(argv[i], "--avoid") && i + 1 < argc) {
            unsigned r, g, b;
            if (sscanf(argv[++i], "%u,%u,%u", &r, &g, &b) == 3)
                avoid = r << 16 | g << 8 | b;
        } else if (!strcmp(argv[i], "--as-user") && i + 1 < argc) {
            user = argv[++i];
        }
    }
    if (i + 1 >= argc)
        return 2;
    signal(SIGPIPE, SIG_IGN);
    if (!strcmp(mode, "x11"))
        return watch_x11(timeout_ms, avoid, argv + i + 1);
    return watch_wayland(timeout_ms, user, argv + i + 1);
}
