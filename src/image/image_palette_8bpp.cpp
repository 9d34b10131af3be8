#include <cstdlib>

#include "image/image_source.h"
#include "settings/settings.h"

bool prepare_image_palette_8bpp(ColourTable* colours, const SourceImage* source, const Settings* s,
                                bool full_screen)
{
    RGB_MAP* map = (RGB_MAP*)malloc(sizeof(RGB_MAP));
    if (!map)
        return false;
    free(colours->rgb_map);
    colours->rgb_map = map;

    PALETTE builtin_palette;
    const RGB* palette = source->source_palette;
    if (effective_image_source(source, s) == BuiltInImage) {
        generate_332_palette(builtin_palette);
        palette = builtin_palette;
    }
    set_palette(palette);
    create_rgb_table(map, palette, nullptr);
    use_rgb_map(colours);
    if (full_screen)
        clear_to_color(screen, makecol_depth(8, 0, 0, 0));
    return true;
}
