// The adjustments to Allegro's X11 driver.
#include "fullscreen/allegro_x11.h"

#include <allegro.h>
#include <xalleg.h>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/shm.h>
#include <unistd.h>

namespace {

// Request serials of the mode change in progress or last made: pointer
// events that X generated while processing them were caused by it.
std::atomic<unsigned long> mode_change_first{1};
std::atomic<unsigned long> mode_change_last{0};

bool x11_running()
{
    return system_driver && system_driver->id == SYSTEM_XWINDOWS && _xwin.display;
}

bool within_mode_change(unsigned long serial)
{
    return serial >= mode_change_first.load() && serial <= mode_change_last.load();
}

Bool is_not_user_input(Display*, XEvent* event, XPointer)
{
    switch (event->type) {
    case FocusIn:
    case FocusOut:
        // Grabs move a pseudo focus; they are not a switch to another window.
        return event->xfocus.mode == NotifyGrab || event->xfocus.mode == NotifyUngrab;
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
        return within_mode_change(event->xany.serial);
    default:
        return False;
    }
}

// Drops the queued events that are not the user's. Needs the driver's lock.
void weed_queue()
{
    XSync(_xwin.display, False);
    XEvent discarded;
    while (XCheckIfEvent(_xwin.display, &discarded, is_not_user_input, nullptr)) {
    }
}

// Runs where Allegro's background callbacks run, with the driver's lock
// held, in place of the driver's own event handler, which it calls after
// weeding the queue. Both begin with a round trip to the server (XSync):
// they run only when the server has sent something.
void filtered_input_handler()
{
    if (!_xwin.display || XEventsQueued(_xwin.display, QueuedAfterFlush) == 0)
        return;
    weed_queue();
    _xwin_private_handle_input();
}

void message_to_stderr(const char* text)
{
    fprintf(stderr, "%s", text);
}

// The driver marks its screen image's segment for removal only when it
// destroys the image: a run killed outright would leave the segment for
// good. Marked now, it goes with the last process to let go of it (Linux
// still lets the server attach it by its id). The driver also makes it
// readable and writable by every user, while it may show the desktop: the
// server has attached it by now, so it is made ours alone.
void mark_own_segments_for_removal()
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the heading
    pid_t self = getpid();
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, size = 0;
        int id = -1, creator = 0;
        std::string mode;
        if (!(fields >> key >> id >> mode >> size >> creator) || creator != self)
            continue;
        shmid_ds state;
        if (shmctl(id, IPC_STAT, &state) == 0 && (state.shm_perm.mode & 077)) {
            state.shm_perm.mode &= ~077;
            shmctl(id, IPC_SET, &state);
        }
        shmctl(id, IPC_RMID, nullptr);  // once more on a marked one changes nothing
    }
}

}  // namespace

void adapt_x11_driver()
{
    if (!x11_running())
        return;
    XLOCK();
    _xwin_input_handler = filtered_input_handler;
    XUNLOCK();
    system_driver->message = message_to_stderr;
}

int change_gfx_mode(int card, int width, int height)
{
    if (!x11_running())
        return set_gfx_mode(card, width, height, 0, 0);

    // Open-ended while the mode is being set: the background thread may run
    // the handler in the middle of set_gfx_mode.
    XLOCK();
    // The previous change's events may still wait in the queue (a mode
    // change right after another, before the background thread has run):
    // they go now, while its range still marks them.
    if (_xwin.display)
        weed_queue();
    mode_change_last = ULONG_MAX;
    mode_change_first = _xwin.display ? NextRequest(_xwin.display) : 1;
    XUNLOCK();

    int result = set_gfx_mode(card, width, height, 0, 0);

    XLOCK();
    // Make sure every event of the change has arrived before closing the range.
    if (_xwin.display)
        XSync(_xwin.display, False);
    mode_change_last = _xwin.display ? NextRequest(_xwin.display) - 1 : 0;
    // An event carries the serial of the last request the server had taken
    // from us. Until we send another, the user's own events would still fall
    // within the change's range, and nothing else may be sent for a while
    // (the input handler sends nothing when no event came).
    if (_xwin.display) {
        XNoOp(_xwin.display);
        XFlush(_xwin.display);
    }
    XUNLOCK();
    if (result == 0)
        mark_own_segments_for_removal();
    return result;
}

int install_keyboard_without_compose()
{
    // Read by Xlib's input method only while it opens, on this thread;
    // the process's own value comes back at once.
    const char* before = getenv("XCOMPOSEFILE");
    const std::string kept = before ? before : "";
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    int result = install_keyboard();
    if (before)
        setenv("XCOMPOSEFILE", kept.c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
    return result;
}

Shifts32 expect_screen_pixel_layout()
{
    const Shifts32 before{_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
    // A mode set on another visual brings its own layout, and the image is
    // rewritten to it then, as before.
    if (x11_running()) {
        _rgb_r_shift_32 = 16;
        _rgb_g_shift_32 = 8;
        _rgb_b_shift_32 = 0;
    }
    return before;
}

void keep_pixel_layout_of_depth(int depth, Shifts32 before)
{
    if (depth == 32)
        return;
    _rgb_r_shift_32 = before.red;
    _rgb_g_shift_32 = before.green;
    _rgb_b_shift_32 = before.blue;
}
