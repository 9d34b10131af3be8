#include <cstdlib>

#include "display/display_state.h"
#include "image/image_source.h"
#include "settings/settings.h"

bool prepare_image_palette_8bpp(const Settings* s, bool full_screen)
{
    RGB_MAP* map = (RGB_MAP*)malloc(sizeof(RGB_MAP));
    if (!map)
        return false;
    rgb_map = map;
    display.owns_rgb_map = true;

    PALETTE builtin_palette;
    const RGB* palette = source_palette;
    if (effective_image_source(s) == BuiltInImage) {
        generate_332_palette(builtin_palette);
        palette = builtin_palette;
    }
    set_palette(palette);
    create_rgb_table(rgb_map, palette, nullptr);
    if (full_screen)
        clear_to_color(screen, makecol_depth(8, 0, 0, 0));
    return true;
}
