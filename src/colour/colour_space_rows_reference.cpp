// The scalar forms of the colour-space rows: one conversion call per pixel.
#include "colour/colour_space.h"
#include "colour/colour_space_image.h"
#include "colour/colour_space_rows.h"
#include "settings/settings.h"

void rgb_row_to_words_reference(const uint32_t* rgb, size_t count, int colour_space, uint32_t* words)
{
    typedef void (*Convert)(uint8_t, uint8_t, uint8_t, int16_t*, uint8_t*, uint8_t*);
    const Convert convert = colour_space == ColourSpaceRGB   ? rgb_to_rgb
                            : colour_space == ColourSpaceHSV ? rgb_to_hsv
                            : colour_space == ColourSpaceHLS ? rgb_to_hls
                                                             : nullptr;
    for (size_t i = 0; i < count; i++) {
        if (!convert) {
            words[i] = 0;
            continue;
        }
        int16_t c0;
        uint8_t c1, c2;
        convert((uint8_t)(rgb[i] >> 16), (uint8_t)(rgb[i] >> 8), (uint8_t)rgb[i], &c0, &c1, &c2);
        // c0 of 1535, c1 of 255 and c2 of 128 make the word 0x05FFFF80.
        words[i] = ((uint32_t)(uint16_t)c0 << 16) | ((uint32_t)c1 << 8) | c2;
    }
}

// split_words_vectors hands its leftover words here, so both forms must agree bit for bit, or the
// end of a row would differ from the rest.
void split_words_reference(const uint32_t* words, size_t count, int colour_space, uint16_t* hue_parts,
                           uint16_t* channels12)
{
    for (size_t i = 0; i < count; i++) {
        hue_parts[i] = hue_parts_of((int16_t)(words[i] >> 16), colour_space);
        // Flipping each byte's top bit subtracts 128 with no borrow between the channels: 0xFF80
        // becomes 0x7F00, that is 127 and 0. The cast drops the hue.
        channels12[i] = (uint16_t)(words[i] ^ 0x8080);
    }
}
