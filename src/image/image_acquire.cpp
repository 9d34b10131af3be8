// Where the run's source image comes from: the image file, the wallpaper, or
// the desktop (read from the screen, else a stand-in for it).
#include <cerrno>
#include <cstdio>

#include "desktop/desktop_capture.h"
#include "desktop/wallpaper.h"
#include "display/large_bitmap.h"
#include "display/run_failure.h"
#include "image/image_file_loader.h"
#include "image/image_source.h"
#include "settings/settings.h"

namespace {

BITMAP* copy_of(BITMAP* b)
{
    BITMAP* copy = create_large_bitmap(bitmap_color_depth(b), b->w, b->h);
    if (copy)
        blit(b, copy, 0, 0, 0, 0, b->w, b->h);
    return copy;
}

void set_source_size_from_image(SourceImage* source)
{
    source->source_width = source->source_image->w;
    source->source_height = source->source_image->h;
    source->source_depth = bitmap_color_depth(source->source_image);
    source->source_pixel_layout = current_pixel_layout(source->source_depth);
}

bool load_source_file(SourceImage* source, RunFailure* failure, const char* name)
{
    // Keep the file's own depth; otherwise Allegro reduces it to 8 bits
    // while no graphics mode is set.
    set_color_conversion(COLORCONV_NONE);
    if (!exists(name)) {
        *failure = missing_file_failure(RunFailureKind::ImageFileMissing, "image file", name);
        return false;
    }
    source->source_image = load_image_file(name, source->source_palette);
    if (source->source_image && (source->source_image->w <= 0 || source->source_image->h <= 0)) {
        destroy_bitmap(source->source_image);
        source->source_image = nullptr;
    }
    if (!source->source_image) {
        *failure = unreadable_file_failure(RunFailureKind::ImageFileUnreadable, "image file", name, MAX_IMAGE_FILE_BYTES);
        return false;
    }
    set_source_size_from_image(source);
    return true;
}

// The desktop cannot be read: the wallpaper stands in for it, else the
// built-in pattern. Quietly, unlike a chosen file: the user asked for
// neither, and one line on stderr says which was used.
bool stand_in_for_desktop(SourceImage* source)
{
    char name[WALLPAPER_NAME_SIZE];
    name[0] = '\0';
    if (!get_wallpaper_name(name, sizeof name))
        name[0] = '\0';
    if (name[0]) {
        set_color_conversion(COLORCONV_NONE);
        source->source_image = load_image_file(name, source->source_palette);
        if (source->source_image && (source->source_image->w <= 0 || source->source_image->h <= 0)) {
            destroy_bitmap(source->source_image);
            source->source_image = nullptr;
        }
        if (source->source_image) {
            set_source_size_from_image(source);
            if (!source->stand_in_told)
                fprintf(stderr, "%s: the desktop cannot be read; using the wallpaper %s\n",
                        program_invocation_short_name, name);
            source->stand_in_told = true;
            return true;
        }
    }
    source->builtin_for_desktop = true;
    if (!source->stand_in_told)
        fprintf(stderr, "%s: the desktop cannot be read%s%s; using the built-in pattern\n",
                program_invocation_short_name, name[0] ? " and neither can the wallpaper " : "", name);
    source->stand_in_told = true;
    return true;
}

// The desktop, or with `root_picture` the picture a wallpaper setter left
// on the root window (which has no stand-in: it is one itself).
bool capture_source_desktop(SourceImage* source, bool root_picture = false)
{
    if (source->desktop_unreadable)
        return !root_picture && stand_in_for_desktop(source);
    if (source->kept_desktop && !root_picture) {
        // Lent, not copied: the set-up only reads it (or rewrites it to the
        // pixel layout in force, which the next use then records).
        source->source_image = source->kept_desktop;
        source->source_is_kept = true;
        generate_332_palette(source->source_palette);
        set_source_size_from_image(source);
        return true;
    }
    if (root_picture) {
        int width = 0, height = 0;
        get_root_pixmap_size(&width, &height);
        int depth = get_desktop_depth();
        if (width <= 0 || height <= 0 || depth == 0)
            return false;
        source->source_image = create_large_bitmap(depth, width, height);
        if (!source->source_image)
            return false;
        if (!capture_root_pixmap(source->source_image)) {
            destroy_bitmap(source->source_image);
            source->source_image = nullptr;
            return false;
        }
    } else {
        switch (capture_whole_desktop(create_large_bitmap, &source->source_image)) {
        case PictureRead::Read:
            break;
        case PictureRead::NoMemory:
            return false;
        case PictureRead::Unreadable:
            return stand_in_for_desktop(source);
        }
    }
    generate_332_palette(source->source_palette);
    set_source_size_from_image(source);
    if (source->keep_desktop && !root_picture) {
        source->kept_desktop = source->source_image;
        source->source_is_kept = true;
    }
    return true;
}

}  // namespace

void keep_first_desktop_capture(SourceImage* source)
{
    source->keep_desktop = true;
}

void forget_desktop_capture(SourceImage* source)
{
    if (source->source_is_kept)
        drop_source_image(source);
    if (source->kept_desktop)
        destroy_bitmap(source->kept_desktop);
    source->kept_desktop = nullptr;
    source->keep_desktop = false;
}

void capture_desktop_now(SourceImage* source)
{
    source->keep_desktop = true;
    if (source->kept_desktop || source->desktop_unreadable)
        return;
    BITMAP* picture = nullptr;
    if (capture_whole_desktop(create_large_bitmap, &picture) == PictureRead::Read) {
        source->kept_desktop = picture;
        return;
    }
    // Read later, it would show our own windows: the stand-in it is.
    source->desktop_unreadable = true;
}

bool copy_desktop_capture(SourceImage* to, const SourceImage* from)
{
    forget_desktop_capture(to);
    to->keep_desktop = from->keep_desktop;
    to->desktop_unreadable = from->desktop_unreadable;
    if (!from->kept_desktop)
        return true;
    to->kept_desktop = copy_of(from->kept_desktop);
    return to->kept_desktop != nullptr;
}

void treat_desktop_as_unreadable(SourceImage* source)
{
    source->desktop_unreadable = true;
}

int effective_image_source(const SourceImage* source, const Settings* s)
{
    if (source->builtin_for_desktop && s->ImageSource == Desktop)
        return BuiltInImage;
    return s->ImageSource;
}

bool acquire_source_image(SourceImage* source, RunControl*, const Settings* s, RunFailure* failure)
{
    source->builtin_for_desktop = false;
    switch (s->ImageSource) {
    case DesktopWallpaper: {
        char name[WALLPAPER_NAME_SIZE];
        if (!get_wallpaper_name(name, sizeof name)) {
            *failure = wallpaper_failure();
            return false;
        }
        if (!name[0]) {
            if (capture_source_desktop(source, true))
                return true;
            // Read as the desktop would give it, though nothing uses it yet.
            unsigned char red, green, blue;
            get_desktop_colour(&red, &green, &blue);
            *failure = wallpaper_failure();
            return false;
        }
        return load_source_file(source, failure, name);
    }
    case ImageFile:
        return load_source_file(source, failure, s->ImageFileName);
    case Desktop:
        return capture_source_desktop(source);
    default:
        return true;
    }
}
