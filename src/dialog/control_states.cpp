#include "dialog/control_states.h"

#include "dialog/live_settings.h"
#include "resources/dialog_ids.h"
#include "win_dialogs/dialog_manager.h"

static void enable(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

static bool image_used() { return live_settings.ImageSource != NoImage && live_settings.ImageSource != BuiltInImage; }
static bool no_image() { return live_settings.ImageSource == NoImage; }

// The plasma alone with a palette that is not the simple one has no intensity of its own.
static bool wrap_allowed() { return !(no_image() && live_settings.PaletteSource != SimplePalette); }

void update_palette_controls(HWND dialog)
{
    bool funky = no_image() && live_settings.PaletteSource == FunkyPalette;
    bool custom = no_image() && live_settings.PaletteSource == CustomPalette;
    for (int id = ID_FUNKY_RGB; id <= ID_FUNKY_HLS; id++)
        enable(dialog, id, funky);
    enable(dialog, ID_COLOUR_SPEED, funky);
    enable(dialog, ID_PALETTE_FILE_NAME, custom);
    enable(dialog, ID_BROWSE_PALETTE, custom);
}

void update_source_controls(HWND dialog)
{
    for (int id = ID_SIMPLE_PALETTE; id <= ID_CUSTOM_PALETTE; id++)
        enable(dialog, id, no_image());
    update_palette_controls(dialog);
    bool file = live_settings.ImageSource == ImageFile;
    enable(dialog, ID_IMAGE_FILE_NAME, file);
    enable(dialog, ID_BROWSE_IMAGE, file);
}

void update_effect_controls(HWND dialog)
{
    bool on_image = !no_image();
    for (int id = ID_FLAG_FIRST; id <= ID_FLAG_LAST; id++) {
        int space = (id - ID_FLAG_FIRST) / 3 + 1;
        enable(dialog, id, on_image && live_settings.UseColorSpace == space);
    }
    for (int id = ID_EFFECT_RGB; id <= ID_EFFECT_HLS; id++)
        enable(dialog, id, on_image);
}

void update_wrap_control(HWND dialog) { enable(dialog, ID_FULL_INTENSITY_WRAP, wrap_allowed()); }

void update_intensity_controls(HWND dialog)
{
    bool on = live_settings.FullIntensityWrap == 0 && wrap_allowed();
    enable(dialog, ID_INTENSITY, on);
    enable(dialog, ID_RISE_TIME, on);
}

void update_zoom_control(HWND dialog) { enable(dialog, ID_ZOOM, image_used()); }

void update_aspect_control(HWND dialog)
{
    enable(dialog, ID_MAINTAIN_ASPECT, live_settings.ZoomImageToScreen != 0 && image_used());
}

void update_expand_control(HWND dialog)
{
    enable(dialog, ID_EXPAND_PLASMA,
           image_used() && (live_settings.ZoomImageToScreen == 0 || live_settings.MaintainAspectWhenZooming != 0));
}

void update_resolution_lists(HWND dialog)
{
    bool custom = live_settings.ImageResSource == CustomResolution;
    enable(dialog, ID_RESOLUTION_LIST, custom);
    enable(dialog, ID_DEPTH_LIST, custom);
}
