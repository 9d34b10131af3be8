// A live picture in a GtkDrawingArea: frames drawn by a hook on the widget's
// frame clock at device pixels, at most 30 a second, nothing while the
// window is hidden or minimised; a quiet timer; a line of text in place of
// the frames. Knows nothing of what is drawn.
#pragma once

#include <cstdint>
#include <gtk/gtk.h>

struct PreviewArea;

// What the area asks of its owner. Every hook runs on GTK's main loop.
struct PreviewHooks {
    void* context;
    // Draws one frame into `pixels`: width x height device pixels of
    // 0x00RRGGBB, rows `stride` bytes apart, the last frame still in them.
    // `now_ns` is the monotonic time. False when nothing was drawn.
    bool (*draw)(void* context, uint32_t* pixels, int width, int height, int stride, int64_t now_ns);
    // The quiet timer ran out (see preview_area_restart_quiet_timer).
    void (*quiet)(void* context);
};

// Takes over `drawing_area` (a GtkDrawingArea): asks for 320 logical pixels
// across at the aspect of the screen it is on, and paints the frames in the
// largest rectangle of that aspect its allocation holds, centred.
PreviewArea* preview_area_new(GtkWidget* drawing_area);
// Stops every timer and callback; the widget stays, blank. Null is allowed.
void preview_area_free(PreviewArea* area);

// Null hooks (the default) draw nothing.
void preview_area_set_hooks(PreviewArea* area, const PreviewHooks* hooks);
// Draws at most `frames_per_second` frames a second, and never more than
// PREVIEW_FRAMES_PER_SECOND; 0 for that limit alone.
void preview_area_limit_frame_rate(PreviewArea* area, int frames_per_second);
// The quiet hook runs once `ms` milliseconds after the last restart.
void preview_area_restart_quiet_timer(PreviewArea* area, int ms);
void preview_area_stop_quiet_timer(PreviewArea* area);
// Shows one line of text in place of the frames (no frames are drawn
// meanwhile); null or empty shows the frames again.
void preview_area_show_text(PreviewArea* area, const char* text);
// The line shown, empty while frames are shown.
const char* preview_area_text(const PreviewArea* area);
// The device pixels the next frame will have: the largest rectangle of the
// screen's aspect in the widget. False (0 x 0) before the widget is realized.
bool preview_area_frame_size(PreviewArea* area, int* width, int* height);
// The width over the height of the screen the widget is on (of the default
// screen before it is shown).
double preview_area_screen_aspect(const PreviewArea* area);
// Whether GTK talks to an X server (else to a Wayland compositor).
bool preview_area_on_x11(const PreviewArea* area);

// What the area has done, for tests and benchmarks: draw hooks called and
// paints of the text line since it was made.
struct PreviewAreaCounts {
    long draws;
    long text_paints;
};
PreviewAreaCounts preview_area_counts(const PreviewArea* area);

// The logical width asked for by default.
const int PREVIEW_DEFAULT_WIDTH = 320;
// Frames are drawn at most this often.
const int PREVIEW_FRAMES_PER_SECOND = 30;
