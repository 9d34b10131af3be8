/*
 * Starts programs in a process group of their own, polls them until they end and turns the raw
 * wait status into one number. Both start() and run_command() launch through spawn(), and waiting
 * goes through wait_for_exit(), the one place that reaps the child and sets finished and status.
 * Once finished is set no signal is sent, since the system may have given the pid to another
 * process.
 */
#include "test_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

double now_seconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void sleep_seconds(double s)
{
    if (s <= 0)
        return;
    timespec ts;
    ts.tv_sec = (time_t)s;
    // The fraction becomes nanoseconds: 1.25 gives tv_sec 1 and tv_nsec 250000000.
    ts.tv_nsec = (long)((s - ts.tv_sec) * 1e9);
    // When a signal interrupts it, nanosleep writes the time left back into ts, so the loop sleeps
    // only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

static pid_t spawn(const std::vector<std::string>& argv, const std::string& display,
                   const std::vector<std::string>& extra_env, int out_fd)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Child: own process group so that stop() reaches grandchildren too.
    setpgid(0, 0);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    if (out_fd >= 0) {
        dup2(out_fd, 1);
        dup2(out_fd, 2);
    }
    // Inside a Wayland session the programs would take their Wayland way.
    unsetenv("WAYLAND_DISPLAY");
    if (display.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.c_str(), 1);
    // putenv keeps the pointer it is given instead of copying the text, hence the strdup.
    for (const std::string& e : extra_env)
        putenv(strdup(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and the stdio buffers that
    // fork copied from the test.
    _exit(127);
}

void TestProcess::start(const std::vector<std::string>& argv, const std::string& display,
                        const std::vector<std::string>& extra_env)
{
    pid = spawn(argv, display, extra_env, -1);
    finished = false;
    status = -1;
}

// An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
static int decode_status(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

bool TestProcess::wait_for_exit(double seconds)
{
    if (finished)
        return true;
    if (pid <= 0)
        return false;
    double deadline = now_seconds() + seconds;
    for (;;) {
        int raw = 0;
        pid_t r = waitpid(pid, &raw, WNOHANG);
        if (r == pid) {
            finished = true;
            status = decode_status(raw);
            return true;
        }
        // Checked after waitpid, so a wait of 0 seconds still polls once; running() relies on
        // that.
        if (now_seconds() >= deadline)
            return false;
        sleep_seconds(0.01);
    }
}

bool TestProcess::running()
{
    return pid > 0 && !wait_for_exit(0);
}

void TestProcess::signal(int sig)
{
    if (pid > 0 && !finished)
        kill(pid, sig);
}

void TestProcess::stop()
{
    if (pid <= 0 || finished)
        return;
    kill(pid, SIGTERM);
    if (!wait_for_exit(3.0)) {
        // The negative pid addresses the whole group, grandchildren included; the next call
        // reaches the child even if it has no group of its own.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        wait_for_exit(3.0);
    }
}

TestProcess::~TestProcess()
{
    stop();
}

int run_command(const std::vector<std::string>& argv, const std::string& display,
                double timeout_seconds, std::string* output)
{
    int fds[2] = {-1, -1};
    if (output && pipe(fds) != 0)
        return -1;
    TestProcess p;
    p.pid = spawn(argv, display, {}, output ? fds[1] : -1);
    if (output) {
        close(fds[1]);
        // A blocking read would hold the loop below past its deadline while the child is silent.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    double deadline = now_seconds() + timeout_seconds;
    for (;;) {
        if (output) {
            char buf[4096];
            ssize_t n;
            // Emptied on every turn, because a child that fills the pipe blocks in write and would
            // never exit.
            while ((n = read(fds[0], buf, sizeof buf)) > 0)
                output->append(buf, n);
        }
        if (p.wait_for_exit(0.01))
            break;
        if (now_seconds() > deadline) {
            p.stop();
            if (output)
                close(fds[0]);
            return -1;
        }
    }
    if (output) {
        // Picks up what the child wrote between the last read and its end.
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            output->append(buf, n);
        close(fds[0]);
    }
    return p.status;
}

std::string without_renderer_line(const std::string& said)
{
    std::string kept;
    size_t start = 0;
    while (start < said.size()) {
        size_t end = said.find('\n', start);
        // One past the newline, so that kept lines retain it; in "a\nb" the lines are [0, 2) and
        // [2, 3).
        end = end == std::string::npos ? said.size() : end + 1;
        const std::string line = said.substr(start, end - start);
        if (line.find(": drawing on the GPU (") == std::string::npos &&
            line.find(": drawing on the processor (") == std::string::npos)
            kept += line;
        start = end;
    }
    return kept;
}
