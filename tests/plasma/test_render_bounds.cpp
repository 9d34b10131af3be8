// Nothing is written outside the target: every path and depth draws into a
// sub-bitmap of a larger bitmap full of a sentinel byte, and the border
// around it must stay untouched while the covered part is drawn in full.
#include <algorithm>

#include "render_fixture.h"

namespace {

const int BORDER = 8;
const uint8_t SENTINEL = 0xA5;

struct BoundsCase {
    const char* name;
    bool image;
    int width, height;  // plasma (raw) or image size
    int target_w, target_h;
    // Expected drawn rectangle inside the target.
    int x0, y0, x1, y1;
};

const BoundsCase CASES[] = {
    // Raw: a block of 2 x half size, centred, cut at the right and bottom.
    {"2x2 plasma on 1x1", false, 2, 2, 1, 1, 0, 0, 1, 1},
    {"2x2 plasma on 2x2", false, 2, 2, 2, 2, 0, 0, 2, 2},
    {"2x2 plasma on 7x3", false, 2, 2, 7, 3, 0, 0, 2, 2},
    {"7x5 plasma on 7x5", false, 7, 5, 7, 5, 0, 0, 7, 5},
    {"7x5 plasma on 9x6", false, 7, 5, 9, 6, 0, 0, 8, 6},
    {"40x30 plasma on 6x4", false, 40, 30, 6, 4, 0, 0, 6, 4},
    {"6x4 plasma on 13x9", false, 6, 4, 13, 9, 0, 2, 6, 6},
    {"3x3 plasma on 13x10", false, 3, 3, 13, 10, 4, 3, 8, 7},
    // Image: its own size, centred, cut at the right and bottom.
    {"5x3 image on 11x7", true, 5, 3, 11, 7, 0, 2, 5, 5},
    {"5x3 image on 5x3", true, 5, 3, 5, 3, 0, 0, 5, 3},
    {"7x3 image on 16x3", true, 7, 3, 16, 3, 4, 0, 11, 3},
    {"9x9 image on 4x4", true, 9, 9, 4, 4, 0, 0, 4, 4},
    {"1x1 image on 1x1", true, 1, 1, 1, 1, 0, 0, 1, 1},
};

class RenderBounds : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        settings.ImageSource = ImageFile;
    }

    // Every drawn pixel is 0 (field 0, black colours), so drawn and untouched
    // pixels differ everywhere.
    void check(const BoundsCase& c, int depth, const char* mode)
    {
        SCOPED_TRACE(testing::Message() << c.name << ", " << depth << " bpp, " << mode);
        BITMAP* parent = bitmap(depth, c.target_w + 2 * BORDER, c.target_h + 2 * BORDER, SENTINEL);
        BITMAP* target = create_sub_bitmap(parent, BORDER, BORDER, c.target_w, c.target_h);
        ASSERT_NE(target, nullptr);
        render(target);
        destroy_bitmap(target);

        const uint32_t untouched = sentinel_pixel(depth, SENTINEL);
        int wrong_outside = 0, wrong_inside = 0;
        for (int y = 0; y < parent->h; y++)
            for (int x = 0; x < parent->w; x++) {
                int tx = x - BORDER, ty = y - BORDER;
                bool drawn = tx >= c.x0 && tx < c.x1 && ty >= c.y0 && ty < c.y1;
                uint32_t want = drawn ? 0 : untouched;
                if (pixel(parent, x, y) != want) {
                    bool in_target = tx >= 0 && tx < c.target_w && ty >= 0 && ty < c.target_h;
                    (in_target ? wrong_inside : wrong_outside)++;
                }
            }
        EXPECT_EQ(wrong_outside, 0) << "pixels written outside the target";
        EXPECT_EQ(wrong_inside, 0) << "pixels of the target drawn wrongly";
    }
};

TEST_F(RenderBounds, RawPlasmaStaysInsideTheTarget)
{
    settings.ImageSource = NoImage;
    for (const BoundsCase& c : CASES) {
        if (c.image)
            continue;
        for (int depth : DEPTHS) {
            for (bool clut : {false, true}) {
                set_field((c.width + 1) >> 1, (c.height + 1) >> 1, 0);
                colours.clut_active = clut;
                for (int shift : {0, 16}) {
                    _rgb_b_shift_24 = shift;
                    check(c, depth, clut ? "colour table" : "grey");
                }
            }
        }
    }
}

TEST_F(RenderBounds, ImageStaysInsideTheTarget)
{
    for (const BoundsCase& c : CASES) {
        if (!c.image)
            continue;
        for (int depth : DEPTHS) {
            for (int space : {1, 2, 3}) {
                settings.UseColorSpace = space;
                for (int32_t* flags : {settings.ColorSpaceFlags_RGB, settings.ColorSpaceFlags_HSV,
                                       settings.ColorSpaceFlags_HLS})
                    std::fill(flags, flags + 3, -1);
                set_field((c.width + 1) >> 1, (c.height + 1) >> 1, 0);
                set_image(c.width, c.height, 0);
                for (int shift : {0, 16}) {
                    _rgb_b_shift_24 = shift;
                    check(c, depth, space == 1 ? "RGB" : space == 2 ? "HSV" : "HLS");
                }
            }
        }
    }
}

// A field too small for the image (tables built for another size) draws nothing.
TEST_F(RenderBounds, FieldSmallerThanImageDrawsNothing)
{
    settings.UseColorSpace = 1;
    set_field(2, 2, 0);
    set_image(6, 4, 0);
    BoundsCase nothing = {"6x4 image, 4x4 field", true, 6, 4, 6, 4, 0, 0, 0, 0};
    check(nothing, 32, "RGB");
}

}  // namespace
