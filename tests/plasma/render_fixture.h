// Shared set-up for drawing tests: the library without hardware, the
// records a run draws from (settings, field, image, colour table, RGB map,
// scratch) owned by the test, and pixel access in every depth.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "colour/colour_space_image.h"
#include "colour/colour_table.h"
#include "plasma/plasma_state.h"
#include "plasma/render_paths.h"
#include "settings/settings.h"

const int DEPTHS[] = {8, 15, 16, 24, 32};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool started = false;
        if (!started) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
            started = true;
        }
    }

    void SetUp() override
    {
        construct_settings(&settings);
        assign_settings(&settings, &default_settings);
        plasma = PlasmaState{};
        saved_shift_24 = _rgb_b_shift_24;
        image = ColourSpaceImage{0, 0, nullptr, nullptr, nullptr, 0};
        init_colour_table(&colours);
        memset(&map, 0, sizeof map);
        colours.rgb_map = &map;
    }

    void TearDown() override
    {
        _rgb_b_shift_24 = saved_shift_24;
        for (BITMAP* b : bitmaps)
            destroy_bitmap(b);
    }

    // The field: half_width x half_height samples owned by the test.
    void set_field(int half_width, int half_height, uint8_t fill)
    {
        field.assign((size_t)half_width * half_height, fill);
        plasma.half_width = half_width;
        plasma.half_height = half_height;
        plasma.plasma_field = field.data();
    }

    void set_image(int width, int height, uint32_t fill)
    {
        pixels.assign((size_t)width * height, fill);
        image = ColourSpaceImage{width, height, pixels.data(), nullptr, nullptr, 0};
    }

    BITMAP* bitmap(int depth, int width, int height, uint8_t sentinel)
    {
        BITMAP* b = create_bitmap_ex(depth, width, height);
        EXPECT_NE(b, nullptr);
        if (b) {
            bitmaps.push_back(b);
            fill_bytes(b, sentinel);
        }
        return b;
    }

    static void fill_bytes(BITMAP* b, uint8_t value)
    {
        int bytes = b->w * ((bitmap_color_depth(b) + 7) / 8);
        for (int y = 0; y < b->h; y++)
            memset(b->line[y], value, bytes);
    }

    // The pixel as stored: index, 16-bit word, or the three bytes in memory
    // order packed as 0xB0B1B2, or the 32-bit word.
    static uint32_t pixel(BITMAP* b, int x, int y)
    {
        const uint8_t* l = b->line[y];
        switch (bitmap_color_depth(b)) {
        case 8: return l[x];
        case 15:
        case 16: return ((const uint16_t*)l)[x];
        case 24: return ((uint32_t)l[3 * x] << 16) | ((uint32_t)l[3 * x + 1] << 8) | l[3 * x + 2];
        default: return ((const uint32_t*)l)[x];
        }
    }

    static uint32_t sentinel_pixel(int depth, uint8_t sentinel)
    {
        uint32_t v = sentinel;
        switch (depth) {
        case 8: return v;
        case 15:
        case 16: return v * 0x0101u;
        case 24: return v * 0x010101u;
        default: return v * 0x01010101u;
        }
    }

    // The frame of the records above into `target`, as a run draws it.
    void render(BITMAP* target) { render_plasma(target, &plasma, &settings, &colours, &image, &scratch); }

    Settings settings;
    PlasmaState plasma;
    ColourTable colours;  // its RGB map is `map`, all zeros
    RenderScratch scratch;
    std::vector<uint8_t> field;
    std::vector<uint32_t> pixels;
    ColourSpaceImage image;  // the prepared image the renderer is given
    RGB_MAP map;
    std::vector<BITMAP*> bitmaps;

private:
    int saved_shift_24;
};
