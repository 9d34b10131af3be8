// Fitting the source image to the area the plasma covers: zoomed, centred,
// cropped or padded.
#include <algorithm>

#include "display/large_bitmap.h"
#include "image/image_source.h"
#include "plasma/centring.h"
#include "settings/settings.h"

namespace {

// `wanted` rounded up to a multiple of 4, less 4 when that passes `limit`.
// Areas narrower than 4 pixels would leave nothing; they keep the plain
// width (at least 1), so a bitmap always has a width.
int width_multiple_of_4(int wanted, int limit)
{
    int width = (wanted + 3) / 4 * 4;
    if (width > limit)
        width -= 4;
    if (width <= 0)
        width = std::min(wanted, limit);
    return std::max(width, 1);
}

// The part [x, x + w) x [y, y + h) of a bitmap, within its bounds.
struct Area {
    int x0, y0, x1, y1;
};

Area within(int x, int y, int w, int h, int width, int height)
{
    return Area{std::clamp(x, 0, width), std::clamp(y, 0, height), std::clamp(x + w, 0, width),
                std::clamp(y + h, 0, height)};
}

void fill_area(BITMAP* bitmap, int x0, int y0, int x1, int y1, int colour)
{
    if (x0 < x1 && y0 < y1)
        rectfill(bitmap, x0, y0, x1 - 1, y1 - 1, colour);
}

// A width x height bitmap holding `colour` outside `image`, where the
// image is copied next: fresh memory is written once, one row at a time.
BITMAP* new_bitmap_around(int depth, int width, int height, int colour, Area image)
{
    BITMAP* bitmap = create_large_bitmap(depth, width, height);
    if (!bitmap)
        return nullptr;
    fill_area(bitmap, 0, 0, width, image.y0, colour);
    fill_area(bitmap, 0, image.y1, width, height, colour);
    fill_area(bitmap, 0, image.y0, image.x0, image.y1, colour);
    fill_area(bitmap, image.x1, image.y0, width, image.y1, colour);
    return bitmap;
}

// The bitmap with `source`'s (sx, sy, w, h) at (x, y), the rest `colour`;
// what the source does not have is left to the colour too.
BITMAP* framed_copy(BITMAP* source, int sx, int sy, int x, int y, int w, int h, int width, int height, int colour)
{
    const Area from = within(sx, sy, w, h, source->w, source->h);
    const Area image = within(x + from.x0 - sx, y + from.y0 - sy, from.x1 - from.x0, from.y1 - from.y0, width, height);
    BITMAP* bitmap = new_bitmap_around(bitmap_color_depth(source), width, height, colour, image);
    if (bitmap)
        blit(source, bitmap, sx, sy, x, y, w, h);
    return bitmap;
}

bool replace_source_image(SourceImage* source, BITMAP* fitted)
{
    drop_source_image(source);
    source->source_image = fitted;
    return fitted != nullptr;
}

}  // namespace

bool fit_image(SourceImage* source, const Settings* settings, int width, int height)
{
    if (!source->source_image)
        return true;
    match_source_pixel_layout(source);

    const Settings& s = *settings;
    int aw = width, ah = height;
    if (s.ConfineEverythingToSquare)
        aw = ah = std::min(width, height);
    const int iw = source->source_image->w, ih = source->source_image->h, ic = bitmap_color_depth(source->source_image);
    if (iw == aw && ih == ah)
        return true;
    if (aw <= 0 || ah <= 0 || iw <= 0 || ih <= 0)
        return replace_source_image(source, nullptr);
    const int fill = ic == 8 ? 0 : makecol_depth(ic, 0, 0, 0);

    if (s.ZoomImageToScreen) {
        int zw = aw, zh = ah;
        if (s.MaintainAspectWhenZooming) {
            long double scale = std::min((long double)aw / iw, (long double)ah / ih);
            zh = std::max((int)(ih * scale + 0.5L), 1);
            zw = width_multiple_of_4((int)(iw * scale + 0.5L), aw);
        }
        int x = 0, y = 0, bw = zw, bh = zh;
        if (s.ExpandPlasmaToFillScreen) {
            bw = aw;
            bh = ah;
            x = centre_offset(zw, aw);
            y = centre_offset(zh, ah);
        }
        BITMAP* fitted = new_bitmap_around(ic, bw, bh, fill, within(x, y, zw, zh, bw, bh));
        if (fitted)
            stretch_blit(source->source_image, fitted, 0, 0, iw, ih, x, y, zw, zh);
        return replace_source_image(source, fitted);
    }

    if (iw <= aw && ih <= ah && iw % 4 == 0) {
        if (!s.ExpandPlasmaToFillScreen)
            return true;
        int x = centre_offset_aligned(iw, aw);
        int y = centre_offset(ih, ah);
        return replace_source_image(source, framed_copy(source->source_image, 0, 0, x, y, iw, ih, aw, ah, fill));
    }

    // Larger than the area, or a width that is not a multiple of 4: the centre,
    // cropped; columns beyond the image keep the fill colour.
    int cw = width_multiple_of_4(std::min(iw, aw), aw);
    int ch = std::min(ih, ah);
    int x = 0, y = 0, bw = cw, bh = ch;
    if (s.ExpandPlasmaToFillScreen) {
        bw = aw;
        bh = ah;
        x = centre_offset(cw, aw);
        y = centre_offset(ch, ah);
    }
    int sx = centre_offset(cw, iw);
    int sy = centre_offset(ch, ih);
    return replace_source_image(source, framed_copy(source->source_image, sx, sy, x, y, cw, ch, bw, bh, fill));
}
