// The raw plasma: every sample becomes a 2 x 2 block of palette indices,
// colour-table colours or greys, in each depth.
#include "plasma/centring.h"
#include "render_fixture.h"

namespace {

class RenderRaw : public RenderTest {};

TEST_F(RenderRaw, EightBitWritesEachSampleTwiceOnTwoLines)
{
    const uint8_t samples[] = {0x00, 0x7F, 0x80, 0xFF, 0x13, 0xC4};
    for (bool clut : {true, false}) {
        SCOPED_TRACE(clut);
        set_field(3, 2, 0);
        std::copy(std::begin(samples), std::end(samples), field.begin());
        colours.clut_active = clut;
        colours.colour_table[0x7F].r = 9;  // never consulted in 8 bpp
        BITMAP* b = bitmap(8, 6, 4, 0xA5);
        render(b);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++)
                EXPECT_EQ(pixel(b, x, y), samples[(y / 2) * 3 + x / 2]) << x << "," << y;
    }
}

TEST_F(RenderRaw, GreyLevelsWithoutColourTable)
{
    struct Case {
        int depth;
        uint8_t sample;
        uint32_t expected;  // 24 bpp: the three bytes in memory order
    };
    const Case cases[] = {
        {15, 0xFF, 0x7FFF}, {15, 0x80, 0x4210}, {15, 0x07, 0x0000},
        {16, 0xFF, 0xFFFF}, {16, 0x80, 0x8410}, {16, 0x04, 0x0020},
        {24, 0x80, 0x808080}, {24, 0x01, 0x010101},
        {32, 0x80, 0x808080}, {32, 0xFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bpp, sample " << (int)c.sample);
        set_field(1, 1, c.sample);
        BITMAP* b = bitmap(c.depth, 2, 2, 0xA5);
        render(b);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 2; x++)
                EXPECT_EQ(pixel(b, x, y), c.expected);
    }
}

// Table entries are already in the depth's channel widths.
TEST_F(RenderRaw, ColoursThroughTheColourTable)
{
    struct Case {
        int depth;
        int blue_shift_24;
        RGB entry;
        uint32_t expected;  // 24 bpp: the three bytes in memory order
    };
    const Case cases[] = {
        {15, 0, {31, 1, 2, 0}, 0x7C22},
        {15, 0, {0, 31, 0, 0}, 0x03E0},
        {16, 0, {31, 63, 0, 0}, 0xFFE0},
        {16, 0, {1, 2, 3, 0}, 0x0843},
        {24, 0, {0x11, 0x22, 0x33, 0}, 0x332211},   // b, g, r
        {24, 16, {0x11, 0x22, 0x33, 0}, 0x112233},  // r, g, b
        {32, 0, {0x12, 0x34, 0x56, 0}, 0x123456},
        {32, 16, {0xFF, 0x00, 0x80, 0}, 0xFF0080},  // the shift matters in 24 bpp only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bpp, shift " << c.blue_shift_24);
        set_field(2, 1, 0x42);
        field[1] = 0x43;
        colours.clut_active = true;
        colours.colour_table[0x42] = c.entry;
        colours.colour_table[0x43] = RGB{0, 0, 0, 0};
        _rgb_b_shift_24 = c.blue_shift_24;
        BITMAP* b = bitmap(c.depth, 4, 2, 0xA5);
        render(b);
        for (int y = 0; y < 2; y++) {
            EXPECT_EQ(pixel(b, 0, y), c.expected);
            EXPECT_EQ(pixel(b, 1, y), c.expected);
            EXPECT_EQ(pixel(b, 2, y), 0u);
            EXPECT_EQ(pixel(b, 3, y), 0u);
        }
    }
}

// The block is centred: horizontally on a multiple of 4, vertically exactly.
TEST_F(RenderRaw, BlockIsCentredOnTheTarget)
{
    set_field(2, 2, 0x80);  // a 4 x 4 block
    BITMAP* b = bitmap(32, 15, 9, 0xA5);
    render(b);
    // x0 = (15 - 4) / 2 = 5, down to 4; y0 = (9 - 4) / 2 = 2.
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 15; x++) {
            bool inside = x >= 4 && x < 8 && y >= 2 && y < 6;
            EXPECT_EQ(pixel(b, x, y), inside ? 0x808080u : 0xA5A5A5A5u) << x << "," << y;
        }
}

TEST_F(RenderRaw, OffsetHelpers)
{
    struct Case {
        int inner, outer, plain, aligned;
    };
    const Case cases[] = {
        {640, 802, 81, 80}, {480, 600, 60, 60}, {800, 800, 0, 0},
        {1000, 800, 0, 0},  {0, 7, 3, 0},       {1, 10, 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centre_offset(c.inner, c.outer), c.plain) << c.inner << " in " << c.outer;
        EXPECT_EQ(centre_offset_aligned(c.inner, c.outer), c.aligned) << c.inner << " in " << c.outer;
    }
}

}  // namespace
