/*
 * Starts Xvfb in a child, reads the display number it chose from a pipe, then tries to connect
 * until a client gets in. Only then is display set, so ok() stays false on every failing path. One
 * deadline of 15 seconds covers both waits.
 */
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

XvfbServer::XvfbServer(int width, int height, int depth, bool shared_memory, int visual_class)
{
    // -displayfd makes the server choose a free display number and tell us.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        close(fds[0]);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        std::string fd_text = std::to_string(fds[1]);
        std::vector<const char*> argv = {"Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(),
                                         "-noreset", "-nolisten", "tcp", "-ac"};
        // Declared outside the if because argv holds only a pointer to its text, which must live
        // until execvp.
        std::string class_text = std::to_string(visual_class);
        if (visual_class >= 0) {
            argv.push_back("-cc");
            argv.push_back(class_text.c_str());
        }
        if (!shared_memory) {
            argv.push_back("-extension");  // away, as over a network
            argv.push_back("MIT-SHM");
        }
        argv.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // With this copy of the write end closed, a server that dies early gives end of file at once
    // instead of using up the deadline.
    close(fds[1]);
    process.pid = pid;

    std::string number;
    double deadline = now_seconds() + 15.0;
    while (now_seconds() < deadline) {
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            // The number ends at the newline: "57\n" leaves "57", and the display becomes ":57".
            if (n <= 0 || c == '\n')
                break;
            number += c;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        // No number came, through a timeout or an early death; a server still running is ended
        // here.
        process.stop();
        return;
    }
    std::string name = ":" + number;
    // Wait until a client can connect.
    while (now_seconds() < deadline) {
        Display* d = XOpenDisplay(name.c_str());
        if (d) {
            XCloseDisplay(d);
            display = name;
            return;
        }
        sleep_seconds(0.05);
    }
    process.stop();
}

XvfbServer::~XvfbServer()
{
    process.stop();
}
