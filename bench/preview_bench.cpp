// The dialog's live preview alone in a window: its processor share at the
// default size, run by bench/preview_cost on a private Xvfb (DISPLAY set).
//
//   lumivortex_preview_bench [SECONDS [IMAGE_SOURCE]]
//
// Prints the time to the first frame, then the program's user + system time
// over SECONDS (after one second of warm-up) as a share of one core, the
// frames drawn per second and the processor time per frame.
#include <cstdio>
#include <cstdlib>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include "dialog/dialog_preview.h"
#include "gtk_dialog/preview_area.h"
#include "settings/settings.h"
#include "system/monotonic_clock.h"

namespace {

double cpu_seconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

void pump_until(int64_t end_ns)
{
    while (monotonic_ns() < end_ns)
        g_main_context_iteration(nullptr, TRUE);
}

gboolean keep_waking(gpointer) { return G_SOURCE_CONTINUE; }

}  // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? atof(argv[1]) : 10;
    if (!gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "preview_bench: no display\n");
        return 2;
    }
    Settings s;
    construct_settings(&s);
    assign_settings(&s, &default_settings);
    if (argc > 2)
        s.ImageSource = atoi(argv[2]);

    int64_t start = monotonic_ns();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* drawing = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), drawing);
    PreviewArea* area = preview_area_new(drawing);
    DialogPreview* preview = dialog_preview_start(area, &s);
    gtk_widget_show_all(window);
    // A 1 s timer wakes the loop while it waits for the first frame only.
    guint waker = g_timeout_add(1000, keep_waking, nullptr);
    while (preview_area_counts(area).draws == 0 && monotonic_ns() - start < 10 * 1000000000LL)
        g_main_context_iteration(nullptr, TRUE);
    double first_ms = (monotonic_ns() - start) / 1e6;
    g_source_remove(waker);

    pump_until(monotonic_ns() + 1000000000LL);
    long draws = preview_area_counts(area).draws;
    double cpu = cpu_seconds();
    int64_t t0 = monotonic_ns();
    pump_until(t0 + (int64_t)(seconds * 1e9));
    double wall = (monotonic_ns() - t0) / 1e9;
    cpu = cpu_seconds() - cpu;
    draws = preview_area_counts(area).draws - draws;

    int width = 0, height = 0;
    preview_area_frame_size(area, &width, &height);
    printf("preview %dx%d, image source %d: first frame after %.0f ms; %.2f %% of a core, %.1f frames/s, "
           "%.2f ms per frame\n",
           width, height, s.ImageSource, first_ms, 100 * cpu / wall, draws / wall,
           draws ? 1000 * cpu / draws : 0.0);
    dialog_preview_free(preview);
    preview_area_free(area);
    gtk_widget_destroy(window);
    return 0;
}
