// Allegro's background callbacks, run on request instead of by a thread.
#include "fullscreen/allegro_background.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <atomic>
#include <mutex>

namespace {

const int MAX_CALLBACKS = 16;

// The library's own manager while ours stands in its place.
bg_manager library_manager;
bool taken_over = false;

// Recursive: a callback may unregister itself (the library's exit path).
std::recursive_mutex callbacks_lock;
bg_func callbacks[MAX_CALLBACKS];
// Read from the library's signal handler: a plain atomic load.
std::atomic<int> disabled{0};

int manager_init()
{
    std::lock_guard<std::recursive_mutex> guard(callbacks_lock);
    for (bg_func& f : callbacks)
        f = nullptr;
    disabled = 0;
    return 0;
}

void manager_exit()
{
}

int manager_register(bg_func f)
{
    std::lock_guard<std::recursive_mutex> guard(callbacks_lock);
    for (bg_func& slot : callbacks)
        if (!slot) {
            slot = f;
            return 0;
        }
    return -1;
}

int manager_unregister(bg_func f)
{
    std::lock_guard<std::recursive_mutex> guard(callbacks_lock);
    for (bg_func& slot : callbacks)
        if (slot == f) {
            slot = nullptr;
            return 0;
        }
    return -1;
}

void manager_enable()
{
    disabled--;
}

void manager_disable()
{
    disabled++;
}

int manager_disabled()
{
    return disabled;
}

}  // namespace

bool take_over_allegro_background()
{
    if (taken_over)
        return true;
    if (system_driver)
        return false;
    library_manager = _bg_man_pthreads;
    // The X11 driver picks this record by its address, so its contents are
    // replaced. multi_threaded stays set: the driver keeps its X lock.
    _bg_man_pthreads.init = manager_init;
    _bg_man_pthreads.exit = manager_exit;
    _bg_man_pthreads.register_func = manager_register;
    _bg_man_pthreads.unregister_func = manager_unregister;
    _bg_man_pthreads.enable_interrupts = manager_enable;
    _bg_man_pthreads.disable_interrupts = manager_disable;
    _bg_man_pthreads.interrupts_disabled = manager_disabled;
    taken_over = true;
    return true;
}

void give_back_allegro_background()
{
    if (!taken_over || system_driver)
        return;
    _bg_man_pthreads = library_manager;
    taken_over = false;
}

void run_allegro_background()
{
    if (!taken_over)
        return;
    std::lock_guard<std::recursive_mutex> guard(callbacks_lock);
    if (disabled > 0)
        return;
    for (bg_func f : callbacks)
        if (f)
            f(0);
}
