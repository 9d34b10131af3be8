// The input that ends an overlay run: any key, pointer movement, button,
// wheel or touch over a layer surface or a full-screen window; q, Escape in
// the top-level window.
#include "wayland/wayland_surfaces.h"

namespace {

bool is_closing_key(guint keyval)
{
    return keyval == GDK_KEY_q || keyval == GDK_KEY_Q || keyval == GDK_KEY_Escape;
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer)
{
    if (covering_outputs() || is_closing_key(event->keyval))
        end_overlay_run(0);
    return TRUE;
}

gboolean on_button(GtkWidget*, GdkEvent*, gpointer)
{
    if (covering_outputs())
        end_overlay_run(0);
    return TRUE;
}

gboolean on_touch(GtkWidget*, GdkEventTouch* event, gpointer)
{
    if (covering_outputs() && event->type == GDK_TOUCH_BEGIN)
        end_overlay_run(0);
    return TRUE;
}

gboolean on_enter(GtkWidget*, GdkEventCrossing* event, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    s->pointer_known = true;
    s->pointer_x = event->x;
    s->pointer_y = event->y;
    return FALSE;
}

// The pointer's first report over a new surface is where it already was,
// not a movement: the compositor sends it as the surface appears under the
// pointer (late, if a plasma was being built meanwhile).
gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    bool moved = s->pointer_known && (event->x != s->pointer_x || event->y != s->pointer_y);
    s->pointer_known = true;
    s->pointer_x = event->x;
    s->pointer_y = event->y;
    if (moved && covering_outputs())
        end_overlay_run(0);
    return TRUE;
}

void hide_pointer(GtkWidget* widget, gpointer)
{
    if (!covering_outputs())
        return;
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkCursor* blank = gdk_cursor_new_for_display(gdk_window_get_display(window), GDK_BLANK_CURSOR);
    gdk_window_set_cursor(window, blank);
    g_object_unref(blank);
}

}  // namespace

void listen_to_input(OverlaySurface* s)
{
    gtk_widget_add_events(s->window, GDK_KEY_PRESS_MASK | GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                         GDK_SCROLL_MASK | GDK_TOUCH_MASK | GDK_ENTER_NOTIFY_MASK);
    g_signal_connect(s->window, "realize", G_CALLBACK(hide_pointer), s);
    g_signal_connect(s->window, "key-press-event", G_CALLBACK(on_key), s);
    g_signal_connect(s->window, "button-press-event", G_CALLBACK(on_button), s);
    g_signal_connect(s->window, "scroll-event", G_CALLBACK(on_button), s);
    g_signal_connect(s->window, "touch-event", G_CALLBACK(on_touch), s);
    g_signal_connect(s->window, "enter-notify-event", G_CALLBACK(on_enter), s);
    g_signal_connect(s->window, "motion-notify-event", G_CALLBACK(on_motion), s);
}
