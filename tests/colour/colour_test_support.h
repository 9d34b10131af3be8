// Shared set-up for the colour tests: the library without hardware, and a
// stand-in mouse that starts moving after a given number of polls, so that
// should_stop latches part-way through a build.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "display/run_control.h"

inline void start_library_without_hardware()
{
    static bool started = false;
    if (!started)
        started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
}

inline void clear_run_control(RunControl* run_control)
{
    run_control->quit_requested = false;
    run_control->display_active = true;
}

// Reports movement from poll number `still_polls` on (counting from 0).
struct MovingMouse {
    static int polls;
    static int still_polls;
    static void get_mickeys(int* dx, int* dy)
    {
        *dx = polls++ >= still_polls ? 1 : 0;
        *dy = 0;
    }
};
inline int MovingMouse::polls = 0;
inline int MovingMouse::still_polls = 0;

// Installs the stand-in for the lifetime of the object.
class ScopedMovingMouse {
public:
    explicit ScopedMovingMouse(int still_polls)
    {
        MovingMouse::polls = 0;
        MovingMouse::still_polls = still_polls;
        driver_ = MOUSE_DRIVER();
        driver_.name = driver_.desc = driver_.ascii_name = "moving mouse";
        driver_.get_mickeys = MovingMouse::get_mickeys;
        saved_ = mouse_driver;
        mouse_driver = &driver_;
    }
    ~ScopedMovingMouse() { mouse_driver = saved_; }
    ScopedMovingMouse(const ScopedMovingMouse&) = delete;
    ScopedMovingMouse& operator=(const ScopedMovingMouse&) = delete;

private:
    MOUSE_DRIVER driver_;
    MOUSE_DRIVER* saved_;
};
