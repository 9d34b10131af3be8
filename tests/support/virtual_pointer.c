/* lv_virtual_pointer: gives a headless compositor's seat a pointer, through
 * the wlroots virtual-pointer protocol, and holds it until a signal ends it. A headless seat has no devices, so clients get no
 * wl_pointer and `swaymsg seat - cursor move` reaches nobody. The two
 * interfaces are written out here: Debian ships no XML for this protocol.
 * Their layout follows wlr-protocols' wlr-virtual-pointer-unstable-v1.xml
 * (version 1): manager requests create_virtual_pointer(seat, new id) and
 * destroy; pointer requests motion, motion_absolute, button, axis, frame,
 * axis_source, axis_stop, axis_discrete, destroy. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

static const struct wl_interface zwlr_virtual_pointer_v1_interface;

static const struct wl_interface* create_types[] = {&wl_seat_interface, &zwlr_virtual_pointer_v1_interface};

static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", NULL},
};

static const struct wl_interface zwlr_virtual_pointer_manager_v1_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, NULL};

static const struct wl_interface* none[] = {NULL, NULL, NULL, NULL, NULL};

static const struct wl_message pointer_requests[] = {
    {"motion", "uff", none},       {"motion_absolute", "uuuuu", none}, {"button", "uuu", none},
    {"axis", "uuf", none},         {"frame", "", none},                {"axis_source", "u", none},
    {"axis_stop", "uu", none},     {"axis_discrete", "uufi", none},    {"destroy", "", none},
};

static const struct wl_interface zwlr_virtual_pointer_v1_interface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0, NULL};

static struct wl_seat* seat;
static struct wl_proxy* manager;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, "wl_seat") == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, "zwlr_virtual_pointer_manager_v1") == 0 && !manager)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "lv_virtual_pointer: no compositor\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        fprintf(stderr, "lv_virtual_pointer: no seat or no virtual-pointer manager\n");
        return 1;
    }
    struct wl_proxy* pointer = wl_proxy_marshal_constructor(manager, 0, &zwlr_virtual_pointer_v1_interface, seat, NULL);
    wl_display_roundtrip(display);
    if (!pointer)
        return 1;
    /* Held until the test ends us; the compositor's messages are read and
       dropped meanwhile. */
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
