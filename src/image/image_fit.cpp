#include <algorithm>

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

BITMAP* new_filled_bitmap(int depth, int width, int height, int fill)
{
    BITMAP* bitmap = create_bitmap_ex(depth, width, height);
    if (bitmap)
        clear_to_color(bitmap, fill);
    return bitmap;
}

bool replace_source_image(SourceImage* source, BITMAP* fitted)
{
    destroy_bitmap(source->source_image);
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
        BITMAP* fitted = new_filled_bitmap(ic, bw, bh, fill);
        if (fitted)
            stretch_blit(source->source_image, fitted, 0, 0, iw, ih, x, y, zw, zh);
        return replace_source_image(source, fitted);
    }

    if (iw <= aw && ih <= ah && iw % 4 == 0) {
        if (!s.ExpandPlasmaToFillScreen)
            return true;
        int x = centre_offset_aligned(iw, aw);
        int y = centre_offset(ih, ah);
        BITMAP* fitted = new_filled_bitmap(ic, aw, ah, fill);
        if (fitted)
            blit(source->source_image, fitted, 0, 0, x, y, iw, ih);
        return replace_source_image(source, fitted);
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
    BITMAP* fitted = new_filled_bitmap(ic, bw, bh, fill);
    if (fitted)
        blit(source->source_image, fitted, sx, sy, x, y, cw, ch);
    return replace_source_image(source, fitted);
}
