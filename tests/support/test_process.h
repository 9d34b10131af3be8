// Starting the real executable (or any helper program) from a test.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct TestProcess {
    pid_t pid = -1;
    int status = -1;  // exit status once finished; 128 + signal when killed
    bool finished = false;

    // Starts argv[0] with the given arguments; `display` (e.g. ":57") becomes
    // DISPLAY, or DISPLAY is removed when empty. Standard input is /dev/null.
    void start(const std::vector<std::string>& argv, const std::string& display,
               const std::vector<std::string>& extra_env = {});
    // Waits up to `seconds`; true when the process ended (status is then set).
    bool wait_for_exit(double seconds);
    bool running();
    void signal(int sig);
    // Ends the process for good (SIGTERM, then SIGKILL).
    void stop();
    ~TestProcess();
};

// Runs a command to its end and returns its exit status (or -1 on timeout).
int run_command(const std::vector<std::string>& argv, const std::string& display,
                double timeout_seconds = 20.0, std::string* output = nullptr);

// Seconds since an arbitrary start, monotonic.
double now_seconds();
void sleep_seconds(double s);

// A window run's standard error without the line saying who draws its frames
// (the GPU, or the processor and why), which depends on the machine's driver.
std::string without_renderer_line(const std::string& said);
