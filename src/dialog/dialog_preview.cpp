// The dialog's live preview: a run of its own, rebuilt once the settings are
// left alone, drawn by real time into the preview area's frames.
#include "dialog/dialog_preview.h"

#include <allegro.h>
#include <cstring>

#include "display/library_start.h"
#include "image/image_source.h"
#include "run/run_lifecycle.h"
#include "run/stage_times.h"
#include "system/monotonic_clock.h"
#include "x11/window_frame.h"

struct DialogPreview {
    PreviewArea* area;
    const Settings* settings;  // the caller's, copied at each build
    PlasmaRun* run;            // null while paused or not yet built
    SourceImage desktop;       // the desktop as it was before the dialog showed
    bool library_ours;         // the preview started the library and ends it
    bool paused;
    long builds;
    bool first_frame_marked;  // the stage figures count the first frame only
};

namespace {

// The library without a screen, with the windows' pixel layout, unless
// something else runs it already.
bool start_preview_library(DialogPreview* p)
{
    if (system_driver)
        return true;
    if (!start_library(false, false, nullptr))
        return false;
    p->library_ours = true;
    set_palette(default_palette);
    use_window_pixel_layout();
    return true;
}

void end_preview_library(DialogPreview* p)
{
    if (p->library_ours)
        allegro_exit();
    p->library_ours = false;
}

void free_run(DialogPreview* p)
{
    if (!p->run)
        return;
    end_run(p->run);
    p->run = nullptr;
}

// One short line for a run that could not be built; the full screen would
// show the reason on its error screen.
const char* failure_text(RunFailureKind kind)
{
    switch (kind) {
    case RunFailureKind::ImageFileMissing:
        return "The image file does not exist";
    case RunFailureKind::ImageFileUnreadable:
        return "The image file cannot be read";
    case RunFailureKind::WallpaperUnreadable:
        return "The wallpaper cannot be read";
    case RunFailureKind::PaletteFileMissing:
        return "The palette file does not exist";
    case RunFailureKind::PaletteFileUnreadable:
        return "The palette file cannot be read";
    default:
        return "The preview cannot be drawn";
    }
}

void show_failure(DialogPreview* p)
{
    const char* text = failure_text(p->run ? p->run->failure.kind : RunFailureKind::NoFailure);
    free_run(p);
    preview_area_show_text(p->area, text);
}

// A new run with the settings as they stand, at width x height.
bool start_preview_run(DialogPreview* p, int width, int height)
{
    free_run(p);
    p->run = begin_run(p->settings, memory_target(), RealTimePacing, monotonic_ns());
    p->builds++;
    if (!copy_desktop_capture(&p->run->source, &p->desktop) ||
        reshape_run(p->run, width, height) == Reshaped::Failed) {
        show_failure(p);
        return false;
    }
    start_frame_clock(&p->run->clock, RealTimePacing, monotonic_ns());
    preview_area_limit_frame_rate(p->area, frame_rate_limit(p->settings->FrameRate));
    return true;
}

bool draw_preview(void* context, uint32_t* pixels, int width, int height, int stride, int64_t now_ns)
{
    DialogPreview* p = (DialogPreview*)context;
    if (p->paused)
        return false;
    if (!p->run && !start_preview_run(p, width, height))
        return false;
    // A new size builds the run again; its time moves on from its last frame.
    if (reshape_run(p->run, width, height) == Reshaped::Failed) {
        show_failure(p);
        return false;
    }
    step_run(p->run, now_ns);
    BITMAP* frame = p->run->display.draw_target;
    int w = frame->w < width ? frame->w : width, h = frame->h < height ? frame->h : height;
    for (int y = 0; y < h; y++)
        memcpy((unsigned char*)pixels + (size_t)y * stride, frame->line[y], (size_t)w * 4);
    if (!p->first_frame_marked) {
        p->first_frame_marked = true;
        mark_stage("first preview frame");
    }
    return true;
}

void rebuild_when_quiet(void* context)
{
    DialogPreview* p = (DialogPreview*)context;
    if (p->paused)
        return;
    free_run(p);
    preview_area_show_text(p->area, nullptr);
    // Built here, so that a failure shows at once; else at the first frame.
    int width, height;
    if (preview_area_frame_size(p->area, &width, &height))
        start_preview_run(p, width, height);
}

}  // namespace

DialogPreview* dialog_preview_start(PreviewArea* area, const Settings* settings)
{
    DialogPreview* p = new DialogPreview();
    p->area = area;
    p->settings = settings;
    init_source_image(&p->desktop);
    if (!start_preview_library(p)) {
        p->paused = true;
        preview_area_show_text(area, "The preview cannot be drawn");
        return p;
    }
    // Wayland gives no picture of the desktop: the wallpaper stands in.
    if (preview_area_on_x11(area))
        capture_desktop_now(&p->desktop);
    else
        treat_desktop_as_unreadable(&p->desktop);
    PreviewHooks hooks{p, draw_preview, rebuild_when_quiet};
    preview_area_set_hooks(area, &hooks);
    return p;
}

void dialog_preview_settings_changed(DialogPreview* p)
{
    preview_area_restart_quiet_timer(p->area, PREVIEW_QUIET_MS);
}

void dialog_preview_pause(DialogPreview* p)
{
    preview_area_stop_quiet_timer(p->area);
    free_run(p);
    end_preview_library(p);
    p->paused = true;
}

void dialog_preview_resume(DialogPreview* p)
{
    if (!start_preview_library(p))
        return;
    p->paused = false;
    // A failed build is tried again, with whatever changed meanwhile.
    preview_area_show_text(p->area, nullptr);
}

void dialog_preview_free(DialogPreview* p)
{
    if (!p)
        return;
    preview_area_set_hooks(p->area, nullptr);
    preview_area_stop_quiet_timer(p->area);
    // Bitmaps are freed through the library, which may be down (paused).
    if (!system_driver)
        start_preview_library(p);
    free_run(p);
    forget_desktop_capture(&p->desktop);
    end_preview_library(p);
    delete p;
}

long dialog_preview_builds(const DialogPreview* p)
{
    return p->builds;
}
