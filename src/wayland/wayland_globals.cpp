// What the overlay binds of the compositor itself, past GTK: wl_shm for its
// frames, the viewporter and fractional-scale managers, and every wl_output
// with its xdg-output, whose current mode gives an output's real pixels
// where its integer scale does not (sway reports 1.5 as 2).
#include <cstring>
#include <gdk/gdkwayland.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wayland/wayland_surfaces.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

OverlayGlobals& globals()
{
    return overlays.globals;
}

void on_geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                 int32_t transform)
{
    OutputInfo* o = static_cast<OutputInfo*>(data);
    if (!o->logical_position) {
        o->x = x;
        o->y = y;
    }
    o->transform = transform;
}

void on_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    OutputInfo* o = static_cast<OutputInfo*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        o->mode_width = width;
        o->mode_height = height;
    }
}

void on_output_done(void*, wl_output*) {}
void on_output_scale(void*, wl_output*, int32_t) {}

// Bound at version 3 at most: the name and description events of version 4
// are not asked for.
const wl_output_listener OUTPUT_LISTENER = {on_geometry, on_mode, on_output_done, on_output_scale, nullptr, nullptr};

void on_logical_position(void* data, zxdg_output_v1*, int32_t x, int32_t y)
{
    OutputInfo* o = static_cast<OutputInfo*>(data);
    o->logical_position = true;
    o->x = x;
    o->y = y;
}

void on_logical_size(void*, zxdg_output_v1*, int32_t, int32_t) {}
void on_xdg_done(void*, zxdg_output_v1*) {}
void on_xdg_name(void*, zxdg_output_v1*, const char*) {}
void on_xdg_description(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener XDG_OUTPUT_LISTENER = {on_logical_position, on_logical_size, on_xdg_done, on_xdg_name,
                                                     on_xdg_description};

void follow_xdg_output(OutputInfo* o)
{
    if (o->xdg_output || !globals().xdg_output_manager)
        return;
    o->xdg_output = zxdg_output_manager_v1_get_xdg_output(globals().xdg_output_manager, o->output);
    zxdg_output_v1_add_listener(o->xdg_output, &XDG_OUTPUT_LISTENER, o);
}

template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t version)
{
    return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

void add_output(wl_registry* registry, uint32_t name, uint32_t version)
{
    OutputInfo* o = new OutputInfo{};
    o->name = name;
    o->output = bind<wl_output>(registry, name, &wl_output_interface, version < 3 ? version : 3);
    wl_output_add_listener(o->output, &OUTPUT_LISTENER, o);
    follow_xdg_output(o);
    globals().outputs.push_back(o);
}

void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    OverlayGlobals& g = globals();
    if (strcmp(interface, wl_shm_interface.name) == 0 && !g.shm) {
        g.shm = bind<wl_shm>(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, wp_viewporter_interface.name) == 0 && !g.viewporter) {
        g.viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, 1);
    } else if (strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 && !g.fractional_scale) {
        g.fractional_scale =
            bind<wp_fractional_scale_manager_v1>(registry, name, &wp_fractional_scale_manager_v1_interface, 1);
    } else if (strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !g.xdg_output_manager) {
        g.xdg_output_manager = bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface,
                                                            version < 3 ? version : 3);
        for (OutputInfo* o : g.outputs)
            follow_xdg_output(o);
    } else if (strcmp(interface, wl_output_interface.name) == 0) {
        add_output(registry, name, version);
    }
}

void on_global_remove(void*, wl_registry*, uint32_t name)
{
    std::vector<OutputInfo*>& outputs = globals().outputs;
    for (size_t i = 0; i < outputs.size(); i++) {
        OutputInfo* o = outputs[i];
        if (o->name != name)
            continue;
        if (o->xdg_output)
            zxdg_output_v1_destroy(o->xdg_output);
        if (wl_output_get_version(o->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(o->output);
        else
            wl_output_destroy(o->output);
        delete o;
        outputs.erase(outputs.begin() + (long)i);
        return;
    }
}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

void to_gtk_queue(void* proxy)
{
    if (proxy)
        wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
}

}  // namespace

// Bound on a queue of our own, so that GTK's events are not dispatched
// behind its back, then handed to GTK's queue, which its main loop reads:
// outputs added later and the outputs' changes arrive there.
bool bind_globals(GdkDisplay* display)
{
    OverlayGlobals& g = globals();
    if (g.bound)
        return g.shm != nullptr;
    g.bound = true;
    wl_display* wd = gdk_wayland_display_get_wl_display(display);
    wl_event_queue* queue = wl_display_create_queue(wd);
    wl_display* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(wd));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    g.registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(g.registry, &REGISTRY_LISTENER, nullptr);
    wl_display_roundtrip_queue(wd, queue);  // the globals
    wl_display_roundtrip_queue(wd, queue);  // the outputs' modes and places
    for (void* proxy : {(void*)g.registry, (void*)g.shm, (void*)g.viewporter, (void*)g.fractional_scale,
                        (void*)g.xdg_output_manager})
        to_gtk_queue(proxy);
    for (OutputInfo* o : g.outputs) {
        to_gtk_queue(o->output);
        to_gtk_queue(o->xdg_output);
    }
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return g.shm != nullptr;
}

// GTK's monitor and our output are matched by their place in the layout,
// which no two outputs share unless they mirror each other.
bool output_mode(GdkMonitor* monitor, int* width, int* height, int32_t* transform)
{
    if (!monitor)
        return false;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    OutputInfo* found = nullptr;
    for (OutputInfo* o : globals().outputs) {
        if (o->x != area.x || o->y != area.y || o->mode_width <= 0)
            continue;
        if (found)
            return false;  // mirrored outputs: which one is unknown
        found = o;
    }
    if (!found)
        return false;
    *width = found->mode_width;
    *height = found->mode_height;
    *transform = found->transform;
    return true;
}
