// A window's image kept from frame to frame: shared with the server through
// MIT-SHM where the server offers it, else an ordinary client-side image.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <cstdint>
#include <vector>

#include "platform/window_format.h"

struct DeviceContext;

struct WindowImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;        // the image lives in `segment`
    bool sharing_failed = false;  // do not try MIT-SHM again for this window
    bool put_pending = false;   // the server may still be reading the last shared put
    WindowFormat format;
    // For bitmaps that are not 32-bit: their pixels as 0x00RRGGBB.
    std::vector<uint32_t> spare_pixels;
    std::vector<const unsigned char*> spare_rows;
};

// Makes the image at least width x height in the window's format; false
// when no image can be had.
bool prepare_window_image(DeviceContext* dc, int width, int height);

// Waits (a bounded time) until the server has finished the last shared put,
// so that the image may be written again.
void wait_for_window_image(DeviceContext* dc);

// Sends the image's top-left width x height pixels to (x, y) of the window.
void put_window_image(DeviceContext* dc, int x, int y, int width, int height);

// Frees the image; without requests to the server when the connection is lost.
void release_window_image(DeviceContext* dc, bool connection_lost);

// The window whose shared put the event reports as finished; 0 for any
// other event.
Window finished_put_window(Display* display, const XEvent& event);
