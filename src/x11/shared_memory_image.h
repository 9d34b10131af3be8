// An XImage whose pixels live in a System V segment the X server attaches
// too (MIT-SHM): puts and gets then pass no pixels through the socket.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <cstddef>

// A ZPixmap image `width` wide in `visual` and `depth` over a new segment,
// attached on both sides: `height` rows, or as many as `most_bytes` hold (at
// least one) when that is not 0. Null, with nothing left over, when the
// server has no MIT-SHM, no segment can be had, or the server refuses it (a
// server on another machine). Works on any connection; its errors are trapped.
XImage* create_shared_memory_image(Display* display, Visual* visual, int depth, int width, int height,
                                   size_t most_bytes, XShmSegmentInfo* segment);

// Detaches the segment (not on a lost connection: nothing may be sent
// there), lets go of it and frees the image.
void destroy_shared_memory_image(Display* display, XImage* image, XShmSegmentInfo* segment, bool connection_lost);
