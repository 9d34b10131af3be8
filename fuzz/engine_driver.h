// Runs the engine's set-up and a few frames on small sizes with whatever
// settings it is given, as a run would after its display is set.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <cstring>

#include "colour/colour_space_image.h"
#include "colour/colour_table.h"
#include "colour/image_builders.h"
#include "colour/palettes.h"
#include "display/depths.h"
#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "plasma/render_paths.h"
#include "plasma/wave_tables.h"
#include "settings/settings.h"

inline bool never(void*)
{
    return false;
}

// No input, no request: the image is always built whole.
inline CancelTest never_cancel()
{
    return CancelTest{never, nullptr};
}

struct EngineRun {
    int width, height;   // plasma size, small
    int depth;           // one of 8, 15, 16, 24, 32
    int refresh_rate;    // as the driver could report it
    int image;           // 0 none, 1 built-in pattern, 2 from a bitmap
    bool clut;           // colours.clut_active
    bool mapped;         // 8 bpp images through an RGB map, as a run has
    float ticks[4];      // pending ticks per frame
    const uint8_t* pixels;  // image content, cycled
    size_t pixel_count;
};

inline void run_engine(const EngineRun& r, const Settings* settings)
{
    // The records a run owns.
    PlasmaState plasma{};
    ColourTable colours;
    init_colour_table(&colours);
    static RenderScratch scratch;
    colours.clut_active = r.clut;
    // The map of a 3-3-2 palette, made once: it takes a while.
    static RGB_MAP map_332;
    static bool map_made = false;
    if (r.mapped && !map_made) {
        PALETTE palette;
        generate_332_palette(palette);
        create_rgb_table(&map_332, palette, nullptr);
        map_made = true;
    }
    colours.rgb_map = r.mapped ? &map_332 : nullptr;
    ColourSpaceImage image;
    init_colour_space_image(&image);
    BITMAP* target = create_bitmap_ex(r.depth, r.width, r.height);
    if (!target)
        return;
    clear_to_color(target, 0);

    bool image_ok = true;
    if (r.image == 1) {
        image_ok = build_builtin_pattern(&image, settings, r.width, r.height, never_cancel());
    } else if (r.image == 2) {
        BITMAP* source = create_bitmap_ex(r.depth, r.width, r.height);
        PALETTE palette;
        for (int i = 0; i < 256; i++) {
            palette[i].r = (i * 7) & 63;
            palette[i].g = (i * 3) & 63;
            palette[i].b = i & 63;
        }
        for (int y = 0; y < r.height; y++)
            for (int x = 0; x < r.width; x++) {
                size_t k = ((size_t)y * r.width + x) * 4;
                uint32_t v = 0;
                for (int b = 0; b < 4 && r.pixel_count; b++)
                    v = (v << 8) | r.pixels[(k + b) % r.pixel_count];
                putpixel(source, x, y, (int)(v & ((1u << (r.depth == 32 ? 31 : r.depth)) - 1)));
            }
        image_ok = build_colour_space_image(&image, settings, source, palette, never_cancel());
        destroy_bitmap(source);
    }

    if (image_ok && build_wave_tables(&plasma, settings, r.width, r.height)) {
        reset_intensity(&plasma, settings, r.refresh_rate);
        init_colour_waves(&plasma, settings);
        for (float t : r.ticks) {
            advance_time(&plasma, settings, t, r.refresh_rate);
            uint8_t intensity = get_current_intensity(&plasma);
            compute_plasma_field(&plasma, settings, !settings->FullIntensityWrap && !colours.clut_active, intensity);
            const ChannelShifts shifts = shifts_for_depth(r.depth);
            build_simple_palette(&colours, shifts, intensity);
            build_funky_palette(&colours, settings, shifts, plasma.colour_wave_phase);
            render_plasma(target, &plasma, settings, &colours, &image, &scratch);
        }
    }
    free_wave_tables(&plasma);
    release_colour_space_image(&image);
    destroy_bitmap(target);
}

// Reads an EngineRun's numbers from the front of the input.
inline EngineRun engine_run_from(const uint8_t* data, size_t size)
{
    static const int depths[5] = {8, 15, 16, 24, 32};
    static const float tick_choices[8] = {0.0f, 1.0f, 1.111111f, 2.0f, 3.0f, 17.0f, 600.0f, 0.5f};
    uint8_t b[8] = {};
    memcpy(b, data, size < 8 ? size : 8);
    EngineRun r;
    r.width = 1 + b[0] % 48;
    r.height = 1 + b[1] % 48;
    r.depth = depths[b[2] % 5];
    r.refresh_rate = b[3];  // 0 included: the driver may report none
    r.image = b[4] % 3;
    r.clut = b[4] & 4;
    r.mapped = b[4] & 8;
    for (int i = 0; i < 4; i++)
        r.ticks[i] = tick_choices[(b[5 + i / 2] >> (4 * (i & 1))) & 7];
    r.pixels = data;
    r.pixel_count = size;
    return r;
}
