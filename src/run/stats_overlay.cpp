// The statistics overlay: the run's own figures, mode and settings as text over its frame.
#include "run/stats_overlay.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cstring>


namespace {

// As a background colour, -1 makes Allegro's text functions draw the glyph pixels alone and keep
// the picture behind them.
const int TRANSPARENT = -1;

const char* rendering_type_name(int type)
{
    switch (type) {
    case StraightToScreen: return "Straight to screen";
    case DoubleBuffered: return "Double-Buffered";
    case PageFlipped: return "Page-flipped";
    case TripleBuffered: return "Triple-Buffered";
    default: return "Unknown rendering type";
    }
}

// transfer_settings loads UseColorSpace without a range check, so a value outside 1 to 3 needs a
// label too.
const char* colour_space_label(int use_color_space)
{
    switch (use_color_space) {
    case 1: return "RGB:";
    case 2: return "HSV:";
    case 3: return "HLS:";
    default: return "???:";
    }
}

}  // namespace

// A null draw target is caught by the check in draw_stats_overlay_into, so none is needed here.
void draw_stats_overlay(const PlasmaRun* run)
{
    draw_stats_overlay_into(run, run->display.draw_target);
}

// Tied to the lowest y used in draw_stats_overlay_into: a line added below y 96 needs a larger
// figure here, or a caller sizing a bitmap by it loses that line.
int stats_overlay_height()
{
    return 96 + 8;  // the last line's top, and a line of the font
}

int stats_overlay_width(const PlasmaRun* run)
{
    // The longest line is the settings' name, or one of the fixed ones
    // (under 64 characters); each character is 8 pixels of the font.
    return 16 + 8 * (int)(64 + strlen(run->settings.settingsname));
}

void draw_stats_overlay_into(const PlasmaRun* run, BITMAP* into)
{
    bool in_window = !run->display.screen_mode;
    const Settings& s = run->settings;
    const DisplayState& display = run->display;
    BITMAP* frame = display.draw_target;
    // The frame is needed even when the text goes elsewhere, because its size and depth are among
    // the figures.
    if (!frame || !into)
        return;
    BITMAP* target = into;

    // The colours below are packed for this depth, so `into` must have the same pixel format as
    // the run's frame or mode.
    int depth = bitmap_color_depth(in_window ? frame : screen);
    int white = makecol_depth(depth, 255, 255, 255);
    int black = makecol_depth(depth, 0, 0, 0);
    // A light red marks a refresh rate that was guessed and not measured or reported.
    int rate_colour = display.refresh_rate_guessed ? makecol_depth(depth, 255, 128, 128) : white;

    textprintf_ex(target, font, 16, 16, white, TRANSPARENT, "FPS:");
    // The black background and the width of four blot out older digits: 60 after 1000 is drawn as
    // two blanks and "60".
    textprintf_ex(target, font, 56, 16, white, black, "%4d", run->fps_count);
    textprintf_ex(target, font, 148, 16, white, TRANSPARENT, "TT:");
    textprintf_ex(target, font, 180, 16, white, black, "%d ", run->control.frame_ticks.load());

    textprintf_ex(target, font, 16, 32, white, TRANSPARENT, "INI settings name: %s", s.settingsname);
    // Four characters of the identifier and the terminating zero.
    char driver_name[5];
    textprintf_ex(target, font, 16, 40, white, TRANSPARENT, "GFX card: %s",
                  gfx_driver ? driver_id_to_text(driver_name, gfx_driver->id) : "[none]");
    textprintf_ex(target, font, 16, 48, rate_colour, TRANSPARENT, "%d Hz", display.refresh_rate);

    // Both stay 0 when the run is in a graphics mode but no driver is set.
    int width = 0, height = 0;
    if (in_window) {
        width = frame->w;
        height = frame->h;
    } else if (gfx_driver) {
        width = gfx_driver->w;
        height = gfx_driver->h;
    }
    textprintf_ex(target, font, 16, 56, white, TRANSPARENT, "Size: %d x %d", width, height);
    textprintf_ex(target, font, 16, 64, white, TRANSPARENT, "BPP: %d", depth);
    textprintf_ex(target, font, 16, 72, white, TRANSPARENT, "%s",
                  rendering_type_name(display.effective_rendering_type));

    // In these two cases the switch is shown only for information, as in "N/A (ON)".
    bool not_applicable = in_window || display.effective_rendering_type == TripleBuffered;
    textprintf_ex(target, font, 16, 80, white, TRANSPARENT, "Wait for vsync: %s%s%s", not_applicable ? "N/A (" : "",
                  _wait_for_vsync ? "ON" : "OFF", not_applicable ? ")" : "");

    if (s.ImageSource == NoImage) {
        // Depth is tested first, so an 8-bit frame reports the hardware table even when
        // clut_active is set.
        const char* colouring = bitmap_color_depth(frame) == 8 ? "Hardware CLUT"
                                : run->colours.clut_active      ? "Software CLUT"
                                                                : "Displaying raw plasma";
        textprintf_ex(target, font, 16, 88, white, TRANSPARENT, "%s", colouring);
    } else {
        textprintf_ex(target, font, 16, 88, white, TRANSPARENT, "%s", colour_space_label(s.UseColorSpace));
        // Without a valid colour space there are no flags to show.
        const int32_t* flags = colour_space_flags(&s, s.UseColorSpace);
        if (flags)
            textprintf_ex(target, font, 56, 88, white, TRANSPARENT, "%d %d %d", (int)flags[0], (int)flags[1],
                          (int)flags[2]);
    }

    // One line serves four cases and the first match wins: a palette effect hides the wrap, and
    // the wrap hides the intensity.
    if (s.ImageSource == NoImage && s.PaletteSource != SimplePalette) {
        textprintf_ex(target, font, 16, 96, white, TRANSPARENT, "Funky Palette effect or custom palette");
    } else if (s.FullIntensityWrap) {
        textprintf_ex(target, font, 16, 96, white, TRANSPARENT, "Full intensity plasma wrap");
    } else if (s.IntensityRiseTime != 0.0f) {
        textprintf_ex(target, font, 16, 96, white, TRANSPARENT, "Intensity: 0x%2X ( -> 0x%2X )",
                      run->plasma.current_intensity, s.Intensity);
    } else {
        textprintf_ex(target, font, 16, 96, white, TRANSPARENT, "Intensity: 0x%2X", run->plasma.current_intensity);
    }
}

char* driver_id_to_text(char buffer[5], int id)
{
    // Unsigned, so that the shifts bring in no sign bits when the top character is above 0x7F.
    unsigned u = (unsigned)id;
    if ((u >> 24) == 0) {
        buffer[0] = 'a';
        buffer[1] = 'u';
        buffer[2] = 't';
        buffer[3] = 'o';
    } else {
        // The top byte comes first: 0x56474120 gives 'V', 'G', 'A' and a blank.
        buffer[0] = (char)(u >> 24);
        buffer[1] = (char)(u >> 16);
        buffer[2] = (char)(u >> 8);
        buffer[3] = (char)u;
    }
    buffer[4] = '\0';
    return buffer;
}

// Turns the setting's count from 1 into an index from 0; test for -1 before indexing with the
// result.
int colour_space_index(int use_color_space)
{
    switch (use_color_space) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
    }
}
