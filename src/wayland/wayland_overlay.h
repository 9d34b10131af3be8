// Full-screen surfaces on a Wayland compositor: through layer-shell one
// overlay per output, above everything, taking the keyboard; where there is
// no layer-shell, one full-screen window per output. The pointer is hidden
// over them; frames are paced by each surface's frame callbacks. Or, for
// --window, one ordinary top-level window. Input, a termination signal or
// the compositor closing a surface ends the run.
#pragma once

#include <cstdint>

struct wl_display;
struct wl_surface;

// What a surface's frame shown by the owner itself came to.
enum class SelfPresented {
    Presented,  // drawn and committed
    InBuffer,   // not shown: draw it into a buffer (`draw`), as every frame from now on
    Failed,     // no frame can be made at that size: the run ends with 1
};

// What the overlays ask of their owner; each hook gets `context` back.
struct OverlayHooks {
    void* context;
    // Draws the frame of surface `id`, width x height pixels (its output's
    // own pixels, or scale x logical size), into `pixels` (0x00RRGGBB rows of `stride` bytes),
    // which the compositor then reads as they are. False when no frame can
    // be made at that size: the run ends with 1.
    bool (*draw)(void* context, int id, int width, int height, uint32_t* pixels, int stride);
    // Surface `id` is gone with its output; its plasma may be freed. Called
    // before its wl_surface is destroyed.
    void (*freed)(void* context, int id);
    // Null, or whether the owner shows surface `id`'s frames itself (the
    // GPU's) rather than through `draw`.
    bool (*presents)(void* context, int id);
    // Where `presents`: draws the frame of surface `id` at width x height
    // pixels on `surface` and commits it (eglSwapBuffers), its frame
    // callback, buffer scale and viewport already set for that commit.
    SelfPresented (*present)(void* context, int id, wl_surface* surface, int width, int height);
};

// What the compositor and the system see the surfaces called; the strings
// live for the run.
struct OverlayNames {
    const char* layer_namespace;  // of the layer surfaces
    const char* window_title;     // of the top-level and full-screen windows
    const char* buffer_name;      // of the frames' shared memory
};

enum OverlayOpen {
    OverlaysOpen,           // what was asked for
    FullScreenWindowsOpen,  // layer surfaces were asked for, but the compositor has no layer-shell (GNOME)
    NoWaylandDisplay,       // no compositor to talk to
    NoFullScreenSurfaces,   // neither layer-shell nor full-screen windows
};

enum OverlayKind {
    OverlayOnEveryOutput,  // layer-shell surfaces, else full-screen windows
    FullScreenWindows,     // a full-screen window on every output, layer-shell or not
    OverlayToplevel,       // one ordinary window; q, Escape or its close box end it
};

// Opens GTK on the Wayland display (unless GTK is already there) and a
// surface on every output, or the one window. May be called again after
// close_overlays.
OverlayOpen open_overlays(OverlayKind kind, int width, int height, const OverlayHooks& hooks,
                          const OverlayNames& names);
// At most `frames_per_second` frames a second on each surface (0: as many
// as the compositor asks for); between them the run sleeps. For the run
// opened last.
void limit_overlay_frame_rate(int frames_per_second);
// Runs until the run ends: 0 on input, a signal, or a closed surface; 1 when
// a frame could not be made. Watches termination_wake_fd().
int run_overlays();
// Destroys what is left of the surfaces; no hook is called after it. A
// process about to end passes `leaving`: its windows are left to the
// compositor, which drops them with the connection, since destroying them
// waits for a busy compositor's reply.
void close_overlays(bool leaving);

// GTK's connection to the compositor, once open_overlays has opened it;
// else null.
wl_display* overlay_display();

// True when $WAYLAND_DISPLAY names a compositor that answers, and GTK, if
// it is already open, is open on it.
bool in_wayland_session();
