// The buffers: one memfd and one pool each, mapped for as long as they live.
#include "wayland/wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

void on_buffer_release(void* data, wl_buffer*)
{
    ShmBuffer* s = static_cast<ShmBuffer*>(data);
    // Cleared before the callback, so that the owner can get this same buffer back from
    // free_buffer at once.
    s->busy = false;
    if (s->owner && s->owner->released)
        s->owner->released(s->owner->data);
}

void free_one(ShmBuffer* s)
{
    if (s->buffer)
        wl_buffer_destroy(s->buffer);
    if (s->pixels)
        munmap(s->pixels, s->size);
    *s = ShmBuffer{};
}

bool make(ShmBuffer* s, const char* name, wl_shm* shm, int width, int height)
{
    // Four bytes a pixel: 1920 x 1080 gives a stride of 7680 and a size of 8294400.
    int stride = width * 4;
    size_t size = (size_t)stride * height;
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return false;
    // A failed ftruncate counts as a failed mapping, so one branch closes the descriptor for both.
    void* pixels = ftruncate(fd, (off_t)size) == 0 ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                                   : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the mapping outlasts its descriptor, so
    // neither is needed any longer.
    wl_shm_pool_destroy(pool);
    close(fd);
    // Filled in even when `buffer` is null, so that the caller's free_one can unmap the pixels.
    s->buffer = buffer;
    s->pixels = static_cast<uint32_t*>(pixels);
    s->width = width;
    s->height = height;
    s->stride = stride;
    s->size = size;
    s->busy = false;
    return buffer != nullptr;
}

}  // namespace

ShmBuffer* free_buffer(SurfaceBuffers* b, wl_shm* shm, int width, int height)
{
    for (ShmBuffer& s : b->buffers)
        if (s.buffer && !s.busy && (s.width != width || s.height != height))
            free_one(&s);  // of an old size
    // The pass above removed idle buffers of other sizes, so any idle one left fits. Busy ones of
    // an old size keep their slot until a call after their release.
    for (ShmBuffer& s : b->buffers)
        if (s.buffer && !s.busy)
            return &s;
    for (ShmBuffer& s : b->buffers) {
        if (s.buffer)
            continue;
        if (!make(&s, b->name, shm, width, height)) {
            free_one(&s);
            return nullptr;
        }
        s.owner = b;
        static const wl_buffer_listener listener = {on_buffer_release};
        // The listener holds the slot's address, so the SurfaceBuffers must stay in place while
        // its buffers live.
        wl_buffer_add_listener(s.buffer, &listener, &s);
        return &s;
    }
    return nullptr;
}

void free_buffers(SurfaceBuffers* b)
{
    for (ShmBuffer& s : b->buffers)
        free_one(&s);
}
