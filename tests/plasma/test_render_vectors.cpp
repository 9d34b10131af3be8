// Whole frames of the vector renderers against the one-pixel-at-a-time
// references, on every SIMD target: random fields, images, colour tables,
// channel flags, odd sizes and sub-bitmaps at odd offsets, every depth and
// colour space. Any differing byte of the parent bitmap fails.
#include <functional>
#include <random>

#include "plasma/render_paths.h"
#include "render_fixture.h"
#include "vector_targets.h"

namespace {

// Draws the same frame twice, once with the vector renderer and once with the plain reference,
// into two equally filled bitmaps, and compares the bytes of both. VectorTargets supplies the SIMD
// target a test runs on, while the embedded fixture holds the field, image, colours and scratch
// that both renderers read. Each round draws random inputs once and reuses them for every depth,
// flag and shift, so a failure can be tied to one combination. The renderers also read the global
// _rgb_b_shift_24, which therefore has to be set before expect_same_frame() runs.
class RenderVectors : public VectorTargets {
protected:
    static void SetUpTestSuite()
    {
        // The static local makes the library start once per process, even if this runs again for a
        // further instantiation.
        static bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
        ASSERT_TRUE(started);
    }
    void SetUp() override
    {
        VectorTargets::SetUp();
        fixture.SetUp();
    }
    void TearDown() override
    {
        fixture.TearDown();
        VectorTargets::TearDown();
    }

    // The same sub-bitmap of two equal parents drawn by `vector` and by
    // `reference`; the parents must end equal.
    void expect_same_frame(int depth, int width, int height, int sub_x, int sub_y,
                           const std::function<void(BITMAP*)>& vector, const std::function<void(BITMAP*)>& reference,
                           const char* what)
    {
        // The parents exceed the target by sub_x columns on the left, 5 on the right, sub_y rows
        // above and 3 below. A write outside the sub-bitmap lands in that margin and shows up as a
        // difference.
        BITMAP* parents[2];
        BITMAP* subs[2];
        for (int k = 0; k < 2; k++) {
            parents[k] = fixture.bitmap(depth, width + sub_x + 5, height + sub_y + 3, 0x3C);
            ASSERT_NE(parents[k], nullptr);
            subs[k] = create_sub_bitmap(parents[k], sub_x, sub_y, width, height);
            ASSERT_NE(subs[k], nullptr);
        }
        vector(subs[0]);
        reference(subs[1]);
        // Depth is rounded up to whole bytes: 15 gives 22 / 8 = 2, 24 gives 3. The full parent
        // width is compared, margins included.
        const int bytes = parents[0]->w * ((depth + 7) / 8);
        for (int y = 0; y < parents[0]->h; y++)
            if (memcmp(parents[0]->line[y], parents[1]->line[y], bytes) != 0) {
                ADD_FAILURE() << what << ": depth " << depth << ", target " << width << "x" << height << " at ("
                              << sub_x << ", " << sub_y << "), parent line " << y << " differs";
                // One report per frame is enough; a misplaced block would otherwise fail on nearly
                // every line.
                break;
            }
        // Sub-bitmaps share their parent's pixels, so they have to go before the parents do.
        destroy_bitmap(subs[0]);
        destroy_bitmap(subs[1]);
    }

    // RenderTest is itself a test class, so it needs a TestBody() before it can be a plain member.
    // The using lines open its members to the tests here.
    struct Fixture : RenderTest {
        void TestBody() override {}
        using RenderTest::bitmap;
        using RenderTest::colours;
        using RenderTest::field;
        using RenderTest::image;
        using RenderTest::map;
        using RenderTest::pixels;
        using RenderTest::plasma;
        using RenderTest::scratch;
        using RenderTest::set_field;
        using RenderTest::set_image;
        using RenderTest::settings;
        using RenderTest::SetUp;
        using RenderTest::TearDown;
    } fixture;
    // The fixed seed and a new object per test give every target the same sequence of inputs.
    std::mt19937 random{17};
};

TEST_P(RenderVectors, RawFramesMatchTheReference)
{
    for (int round = 0; round < 12; round++) {
        const int hw = 1 + (int)(random() % 40), hh = 1 + (int)(random() % 12);
        fixture.set_field(hw, hh, 0);
        for (uint8_t& s : fixture.field)
            s = (uint8_t)random();
        // Entries span 0 to 255, more than a 5- or 6-bit channel holds, so both renderers must
        // also agree on oversized entries.
        for (int i = 0; i < PAL_SIZE; i++)
            fixture.colours.colour_table[i] =
                RGB{(unsigned char)random(), (unsigned char)random(), (unsigned char)random(), 0};
        // Targets smaller and larger than the block, at odd offsets.
        const int width = 1 + (int)(random() % (2 * hw + 9)), height = 1 + (int)(random() % (2 * hh + 5));
        // sub_x is never 0: in 24 bpp an offset of 1 starts each row 3 bytes into the parent's
        // line.
        const int sub_x = 1 + (int)(random() % 5), sub_y = (int)(random() % 3);
        for (int depth : DEPTHS)
            for (int clut = 0; clut < 2; clut++)
                for (int shift : {0, 16}) {
                    fixture.colours.clut_active = clut != 0;
                    _rgb_b_shift_24 = shift;
                    expect_same_frame(
                        depth, width, height, sub_x, sub_y,
                        [&](BITMAP* b) { render_raw_plasma(b, &fixture.plasma, &fixture.colours, &fixture.scratch); },
                        [&](BITMAP* b) { render_raw_plasma_reference(b, &fixture.plasma, &fixture.colours); },
                        clut ? "raw, colour table" : "raw, grey");
                }
    }
}

TEST_P(RenderVectors, ImageFramesMatchTheReference)
{
    for (uint8_t* m = &fixture.map.data[0][0][0]; m < &fixture.map.data[0][0][0] + sizeof fixture.map.data; m++)
        *m = (uint8_t)random();
    for (int round = 0; round < 12; round++) {
        const int w = 1 + (int)(random() % 70), h = 1 + (int)(random() % 9);
        // Half sizes round up so that the field covers an odd image: w = 7 needs 4 samples, which
        // span 8 pixels. The random extra makes some fields larger than the image.
        fixture.set_field((w + 1) / 2 + (int)(random() % 3), (h + 1) / 2 + (int)(random() % 2), 0);
        for (uint8_t& s : fixture.field)
            s = (uint8_t)random();
        fixture.set_image(w, h, 0);
        // The upper half is a signed value from -768 to 1535, so negative ones occur too: -768 is
        // stored as 0xFD00. The lower half is any 16 bits.
        for (uint32_t& word : fixture.pixels)
            word = ((uint32_t)((int)(random() % 2304) - 768) << 16) | (random() & 0xFFFF);
        // The planes an HSV or HLS image prepares beside its words.
        std::vector<uint16_t> hue_parts(fixture.pixels.size()), channels12(fixture.pixels.size());
        const int width = 1 + (int)(random() % (w + 12)), height = 1 + (int)(random() % (h + 4));
        const int sub_x = 1 + (int)(random() % 5), sub_y = (int)(random() % 3);
        const int flags = (int)(random() % 8);
        for (int space = ColourSpaceRGB; space <= ColourSpaceHLS; space++) {
            Settings& settings = fixture.settings;
            settings.UseColorSpace = space;
            // The flags are changed in place inside settings, as three consecutive 32-bit values.
            // Bit k of flags sets flag k to -1: 5 gives -1, 0, -1.
            int32_t* f = (int32_t*)colour_space_flags(&settings, space);
            for (int k = 0; k < 3; k++)
                f[k] = flags & (1 << k) ? -1 : 0;
            const bool planes = space != ColourSpaceRGB;
            // Planes made for this space, and (HSV and HLS) for the other one,
            // as after a change of space that made no new ones: not to be read.
            const int other = space == ColourSpaceHSV ? ColourSpaceHLS : ColourSpaceHSV;
            for (int made_for : {space, other}) {
                // RGB has no planes, so its second pass would only repeat the first.
                if (!planes && made_for != space)
                    continue;
                if (planes)
                    split_words(fixture.pixels.data(), fixture.pixels.size(), made_for, hue_parts.data(),
                                channels12.data());
                fixture.image.hue_parts = planes ? hue_parts.data() : nullptr;
                fixture.image.channels12 = planes ? channels12.data() : nullptr;
                // In the second pass this differs from settings.UseColorSpace, which is how a
                // renderer can tell that the planes are stale.
                fixture.image.planes_space = planes ? made_for : 0;
                for (int depth : DEPTHS)
                    for (int shift : {0, 16}) {
                        _rgb_b_shift_24 = shift;
                        expect_same_frame(
                            depth, width, height, sub_x, sub_y,
                            [&](BITMAP* b) {
                                render_image_plasma(b, &fixture.plasma, &settings, fixture.colours.rgb_map,
                                                    fixture.image, &fixture.scratch);
                            },
                            [&](BITMAP* b) {
                                render_image_plasma_reference(b, &fixture.plasma, &settings,
                                                              fixture.colours.rgb_map, fixture.image);
                            },
                            made_for == space ? "image" : "image, planes of the other space");
                    }
            }
            // The planes are vectors local to this round, so the image must not keep pointers to
            // them.
            fixture.image.hue_parts = fixture.image.channels12 = nullptr;
            fixture.image.planes_space = 0;
        }
    }
}

INSTANTIATE_FOR_VECTOR_TARGETS(RenderVectors);

}  // namespace
