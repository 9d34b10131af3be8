// The 8 bpp mode of a run with an image: the image's palette and its RGB map.
#include <cstdlib>

#include "image/image_source.h"
#include "settings/settings.h"

bool prepare_image_palette_8bpp(ColourTable* colours, const SourceImage* source, const Settings* s)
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
    return true;
}
