// The prepared image of a run without a source bitmap: the built-in pattern
// at the plasma's size, or nothing for the plasma alone.
#include <algorithm>

#include "colour/image_builders.h"
#include "image/image_source.h"
#include "settings/settings.h"

bool prepare_image(ColourSpaceImage* image_record, const SourceImage* source, const Settings* s, CancelTest cancel,
                   int width, int height, const RowWork* work)
{
    if (source->source_image)
        return true;
    const int image_source = effective_image_source(source, s);
    int aw = width, ah = height;
    if (s->ConfineEverythingToSquare)
        aw = ah = std::min(width, height);
    if (image_source == BuiltInImage) {
        if (!build_builtin_pattern(image_record, s, aw, ah, cancel, work))
            return false;
    } else if (image_source != NoImage) {
        return false;
    }
    return colour_space_image_valid(image_record) || image_source == NoImage;
}
