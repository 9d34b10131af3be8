/* lv_idle_inhibitor: a small white window holding a zwp_idle_inhibitor_v1 on
 * its surface, as a video player does, until a signal ends it. Prints
 * "inhibiting" once the compositor has shown the window. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client.h"
#include "xdg-shell-client.h"

/* Side of the square window in pixels; at four bytes each the buffer takes 64 * 64 * 4 = 16384
   bytes. */
enum { SIZE = 64 };

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct zwp_idle_inhibit_manager_v1* inhibit_manager;
/* Set by on_surface_configure and awaited by main, which may attach a buffer only after that. */
static int configured;

/* Binds version 1 of the four interfaces as the compositor announces them. A global that is not
   announced leaves its pointer null, which main checks. */
static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        inhibit_manager = wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1);
}

/* Nothing to do, but the listener needs an entry here because libwayland calls through it. */
static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

/* The pong must return the serial of its ping, or the compositor may take the client for
   unresponsive. */
static void on_ping(void* data, struct xdg_wm_base* base, uint32_t serial)
{
    (void)data;
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {on_ping};

static void on_surface_configure(void* data, struct xdg_surface* surface, uint32_t serial)
{
    (void)data;
    /* xdg-shell requires this acknowledgement before the commit that answers the configure event. */
    xdg_surface_ack_configure(surface, serial);
    configured = 1;
}

static const struct xdg_surface_listener surface_listener = {on_surface_configure};

/* Shares memory with the compositor through a file descriptor. Returns null if the memory cannot
   be created, sized or mapped. */
static struct wl_buffer* white_buffer(void)
{
    int fd = memfd_create("lv-idle-inhibitor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, SIZE * SIZE * 4) != 0)
        return NULL;
    void* pixels = mmap(NULL, SIZE * SIZE * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        return NULL;
    /* All bytes 0xff make every pixel white; the X byte of XRGB8888 is ignored. */
    memset(pixels, 0xff, SIZE * SIZE * 4);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, SIZE * SIZE * 4);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, SIZE, SIZE, SIZE * 4, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
       request was made, so both can be let go here. */
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "lv_idle_inhibitor: no compositor\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* Waits until the compositor has handled the registry request, so that its globals have been
       announced before the pointers are tested. */
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wm_base || !inhibit_manager) {
        fprintf(stderr, "lv_idle_inhibitor: the compositor lacks xdg-shell or idle-inhibit\n");
        return 1;
    }
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    struct wl_surface* surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xdg, &surface_listener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_set_title(toplevel, "lv-idle-inhibitor");
    /* A first commit without a buffer asks for the initial configure event; attaching a buffer
       before that event is a protocol error. */
    wl_surface_commit(surface);
    /* Also ends when the connection fails. */
    while (!configured && wl_display_dispatch(display) != -1) {
    }
    struct wl_buffer* buffer = white_buffer();
    if (!buffer)
        return 1;
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, SIZE, SIZE);
    wl_surface_commit(surface);
    /* The returned object is not kept: the inhibitor lasts until the connection closes at exit. */
    zwp_idle_inhibit_manager_v1_create_inhibitor(inhibit_manager, surface);
    /* The compositor has processed the requests above once this returns, so the line is not
       printed ahead of them. */
    wl_display_roundtrip(display);
    printf("inhibiting\n");
    /* Output to a pipe is buffered in blocks, and a signal would end the loop below without
       flushing it, so a waiting reader would never see the line. */
    fflush(stdout);
    /* Dispatching goes on so that pings are still answered. */
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
