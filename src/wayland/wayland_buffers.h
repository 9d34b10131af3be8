// Shared-memory buffers for one Wayland surface: XRGB8888 (0x00RRGGBB, the
// frame's own layout), reused once the compositor releases them, so that a
// frame is drawn straight where the compositor reads it.
#pragma once

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;
struct SurfaceBuffers;

const int SURFACE_BUFFERS = 3;

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;      // bytes per row
    size_t size = 0;     // of the mapping
    bool busy = false;   // attached, not yet released by the compositor
    SurfaceBuffers* owner = nullptr;
};

struct SurfaceBuffers {
    ShmBuffer buffers[SURFACE_BUFFERS];
    void (*released)(void* data) = nullptr;  // a buffer came free
    void* data = nullptr;
    const char* name = "frame";  // of the buffers' memory, as /proc shows it
};

// A free buffer of width x height, made when none is; null when all are
// busy (wait for `released`) or the memory cannot be had.
ShmBuffer* free_buffer(SurfaceBuffers* b, wl_shm* shm, int width, int height);
// Frees every buffer (their pixels too).
void free_buffers(SurfaceBuffers* b);
