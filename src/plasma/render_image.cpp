// The field as a signed modulation of the prepared image's channels, a row
// at a time on vectors.
#include <cstdint>
#include <cstring>

#include "colour/colour_space.h"
#include "plasma/centring.h"
#include "plasma/image_rows.h"
#include "plasma/render_paths.h"
#include "plasma/stream_threshold.h"
#include "settings/settings.h"

namespace {

// The pixel format of a depth; -1 when the depth has none.
int image_pixel_format(int depth)
{
    switch (depth) {
    case 8: return ImagePixelsMapped8;
    case 15: return ImagePixels15;
    case 16: return ImagePixels16;
    case 24: return _rgb_b_shift_24 == 0 ? ImagePixels24Bgr : ImagePixels24Rgb;
    case 32: return ImagePixels32;
    default: return -1;
    }
}

}  // namespace

void render_image_plasma(BITMAP* target, const PlasmaState* plasma, const Settings* s, const RGB_MAP* map,
                         const ColourSpaceImage& image, RenderScratch* scratch)
{
    const int width = image.width;
    const int height = image.height;
    const int space = s->UseColorSpace;
    const int32_t* flags = colour_space_flags(s, space);
    // No conversion exists for other spaces (the image holds zeros then).
    if (!flags || !plasma->plasma_field || width <= 0 || height <= 0)
        return;
    // The field must cover the whole image, one sample per 2 x 2 pixels.
    if ((width + 1) >> 1 > plasma->half_width || (height + 1) >> 1 > plasma->half_height)
        return;
    const int depth = bitmap_color_depth(target);
    const int format = image_pixel_format(depth);
    // Without an RGB map, makecol8 searches the palette: only the reference does that.
    if (format < 0 || (format == ImagePixelsMapped8 && !map)) {
        if (format >= 0)
            render_image_plasma_reference(target, plasma, s, map, image);
        return;
    }

    const FramePlace place = centred_place(width, height, target->w, target->h);
    const int x0 = place.x0;
    const int y0 = place.y0;
    const int cols = place.cols;
    const int rows = place.rows;
    if (cols <= 0 || rows <= 0)
        return;
    const int bytes = (depth + 7) / 8;

    ImageRow row;
    row.count = cols;
    row.space = space;
    row.mask0 = flags[0] ? 0xFFFF : 0;
    row.mask1 = flags[1] ? 0xFFFF : 0;
    row.mask2 = flags[2] ? 0xFFFF : 0;
    row.format = format;
    // The vector rows read a few bytes past the map's end: a copy with room for that.
    if (format == ImagePixelsMapped8)
        memcpy(scratch->map, &map->data[0][0][0], sizeof map->data);
    row.map = scratch->map;
    row.stream = (long long)target->h * target->w * bytes >= STREAM_FRAME_BYTES;

    // Planes made for another space would mean other colours.
    const bool planes = image.hue_parts && image.channels12 && image.planes_space == space;

    acquire_bitmap(target);
    for (int y = 0; y < rows; y++) {
        row.words = image.pixels + (size_t)y * width;
        row.hue_parts = planes ? image.hue_parts + (size_t)y * width : nullptr;
        row.channels12 = planes ? image.channels12 + (size_t)y * width : nullptr;
        row.samples = (const int8_t*)plasma->plasma_field + (size_t)(y >> 1) * plasma->half_width;
        row.out = (uint8_t*)bmp_write_line(target, y0 + y) + (size_t)x0 * bytes;
        modulate_image_row(row);
        bmp_unwrite_line(target);
    }
    release_bitmap(target);
}
