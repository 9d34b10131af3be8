// A window's image kept from frame to frame: shared with the server through
// MIT-SHM where the server offers it, else an ordinary client-side image.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <cstdint>

#include "x11/window_format.h"

struct TargetWindow;

struct WindowImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;          // the image lives in `segment`
    bool sharing_failed = false;  // do not try MIT-SHM again for this window
    bool put_pending = false;     // the server may still be reading the last shared put
    int64_t put_time_ns = 0;      // when that put was sent
    WindowFormat format;
};

// Makes the image at least width x height in the window's format; false
// when no image can be had.
bool prepare_window_image(TargetWindow* w, int width, int height);

// True when the image may be written: the server has finished the last
// shared put, or has not answered within a bound (the put failed).
bool window_image_free(const TargetWindow* w);
// Nanoseconds until window_image_free turns true by the bound alone.
int64_t window_image_wait_left(const TargetWindow* w);

// Sends the image's top-left width x height pixels to the window's (0, 0).
void put_window_image(TargetWindow* w, int width, int height);

// Frees the image; without requests to the server when the connection is lost.
void release_window_image(TargetWindow* w, bool connection_lost);

// The drawable whose shared put the event reports as finished; 0 for any
// other event.
Drawable finished_put_drawable(Display* display, const XEvent& event);
