/*
 * Gets a run's image ready and, in full screen, shows the progress on the screen. A source bitmap
 * is only displayed here, centred, and prepare_image is then done. Without one, the built-in
 * pattern is built into image_record while a message asks for patience, and the screen is cleared
 * afterwards. A run with no image succeeds without a valid record.
 */
#include <algorithm>

#include "colour/image_builders.h"
#include "image/image_source.h"
#include "plasma/centring.h"
#include "settings/settings.h"

void show_image_centred(BITMAP* image, const RGB* palette, bool full_screen, int width, int height, int depth)
{
    int x = centre_offset_aligned(image->w, width);
    int y = centre_offset(image->h, height);
    if (!full_screen)
        return;
    // The blit may have to convert an 8 bpp image to the screen's depth, which uses the selected
    // palette; unselect_palette then restores the previous one.
    select_palette(palette);
    // Black only where the picture leaves the screen uncovered: each drawing
    // on the screen is sent to the server whole.
    if (x > 0 || y > 0 || image->w < SCREEN_W || image->h < SCREEN_H)
        clear_to_color(screen, makecol_depth(depth, 0, 0, 0));
    blit(image, screen, 0, 0, x, y, image->w, image->h);
    unselect_palette();
}

bool prepare_image(ColourSpaceImage* image_record, const SourceImage* source, const Settings* s, CancelTest cancel,
                   bool full_screen, int width, int height, int depth, const RowWork* work)
{
    if (source->source_image) {
        show_image_centred(source->source_image, source->source_palette, full_screen, width, height, depth);
        return true;
    }
    const int image_source = effective_image_source(source, s);
    if (image_source != NoImage && full_screen)
        textout_centre_ex(screen, font, "Please wait while building and converting the image", SCREEN_W / 2,
                          SCREEN_H / 2 - text_height(font) / 2, makecol_depth(depth, 255, 255, 255),
                          makecol_depth(depth, 0, 0, 0));

    int aw = width, ah = height;
    // A 1920 x 1080 run gets a 1080 x 1080 pattern.
    if (s->ConfineEverythingToSquare)
        aw = ah = std::min(width, height);
    if (image_source == BuiltInImage) {
        if (!build_builtin_pattern(image_record, s, aw, ah, cancel, work))
            return false;
    } else if (image_source != NoImage) {
        // Any other source needs a bitmap, and there is none at this point.
        return false;
    }
    if (!colour_space_image_valid(image_record) && image_source != NoImage)
        return false;
    // Wipes the waiting message; the failure returns above leave it on the screen.
    if (full_screen)
        clear_to_color(screen, makecol_depth(depth, 0, 0, 0));
    return true;
}
