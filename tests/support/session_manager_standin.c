/* lv_session_manager_standin: org.gnome.SessionManager on the session bus,
 * answering IsInhibited with true for every flag, as GNOME's does while a
 * video inhibits idleness. Runs until a signal ends it. */
#include <gio/gio.h>
#include <stdio.h>

/* GDBus checks incoming calls against this description, so it must agree with the "(b)" tuple that
   on_call returns. */
static const char INTROSPECTION[] =
    "<node><interface name='org.gnome.SessionManager'>"
    "<method name='IsInhibited'><arg type='u' direction='in'/><arg type='b' direction='out'/></method>"
    "</interface></node>";

/* Each call must be answered exactly once, by a value or an error, or the caller waits until its
   timeout. */
static void on_call(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* interface,
                    const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
{
    (void)bus, (void)sender, (void)path, (void)interface, (void)parameters, (void)data;
    if (g_strcmp0(method, "IsInhibited") == 0)
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", TRUE));
    else
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
}

static const GDBusInterfaceVTable VTABLE = {on_call, NULL, NULL, {0}};

static void on_name_acquired(GDBusConnection* bus, const gchar* name, gpointer data)
{
    (void)bus, (void)name, (void)data;
    /* Printed only once the name is held, by which time on_bus has registered the object. The
       flush matters when stdout is a pipe, where the line would otherwise sit in the buffer. */
    printf("owned\n");
    fflush(stdout);
}

/* Runs before the name is requested, so no caller can find the name without its object. The node
   comes from main, which keeps it for the whole run. */
static void on_bus(GDBusConnection* bus, const gchar* name, gpointer data)
{
    (void)name;
    GDBusNodeInfo* node = data;
    g_dbus_connection_register_object(bus, "/org/gnome/SessionManager", node->interfaces[0], &VTABLE, NULL, NULL,
                                      NULL);
}

int main(void)
{
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(INTROSPECTION, NULL);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.gnome.SessionManager", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus,
                   on_name_acquired, NULL, node, NULL);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
