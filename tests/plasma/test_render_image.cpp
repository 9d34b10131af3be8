// The image path: the signed field sample modulates the selected channels,
// the result is converted to RGB and written in the target's pixel format.
#include "colour/colour_space.h"
#include "render_fixture.h"

namespace {

uint32_t word(int c0, int c1, int c2)
{
    return ((uint32_t)(uint16_t)c0 << 16) | ((uint32_t)c1 << 8) | (uint32_t)c2;
}

// The pixel format of each depth, from packed 0x00RRGGBB; 24 bpp as the
// three bytes in memory order. 8 bpp goes through the test's colours.rgb_map.
uint32_t expected_pixel(int depth, uint32_t rgb, int blue_shift_24, const RGB_MAP& map)
{
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (depth) {
    case 8: return map.data[r >> 3][g >> 3][b >> 3];
    case 15: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case 16: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case 24: return blue_shift_24 == 0 ? (b << 16) | (g << 8) | r : (r << 16) | (g << 8) | b;
    default: return rgb;
    }
}

class RenderImage : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A recognisable index for every 5-bit cell of the 8 bpp colour map.
        for (int r = 0; r < 32; r++)
            for (int g = 0; g < 32; g++)
                for (int b = 0; b < 32; b++)
                    map.data[r][g][b] = (uint8_t)(r * 7 + g * 3 + b);
        settings.ImageSource = ImageFile;
    }

    void use_space(int space, int f0, int f1, int f2)
    {
        settings.UseColorSpace = space;
        int32_t* flags = space == 1 ? settings.ColorSpaceFlags_RGB
                         : space == 2 ? settings.ColorSpaceFlags_HSV
                                      : settings.ColorSpaceFlags_HLS;
        flags[0] = f0;
        flags[1] = f1;
        flags[2] = f2;
    }
};

TEST_F(RenderImage, PixelFormatOfEachDepth)
{
    const uint32_t rgb = 0xFF8040;
    struct Case {
        int depth, blue_shift_24;
        uint32_t expected;
    };
    const Case cases[] = {
        {15, 0, 0x7E08},  // 11111 10000 01000
        {16, 0, 0xFC08},  // 11111 100000 01000
        {24, 0, 0x4080FF},
        {24, 16, 0xFF8040},
        {32, 0, 0xFF8040},
        {32, 16, 0xFF8040},
    };
    use_space(1, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bpp, shift " << c.blue_shift_24);
        _rgb_b_shift_24 = c.blue_shift_24;
        set_field(1, 1, 0x40);  // no flag: the sample changes nothing
        set_image(2, 2, word(0xFF, 0x80, 0x40));
        BITMAP* b = bitmap(c.depth, 2, 2, 0xA5);
        render(b);
        EXPECT_EQ(pixel(b, 1, 1), c.expected);
        EXPECT_EQ(expected_pixel(c.depth, rgb, c.blue_shift_24, map), c.expected);
    }
    // 8 bpp: makecol8 through the colour map: cell (31, 16, 8).
    set_field(1, 1, 0);
    set_image(2, 2, word(0xFF, 0x80, 0x40));
    BITMAP* b = bitmap(8, 2, 2, 0xA5);
    render(b);
    EXPECT_EQ(pixel(b, 0, 0), (uint32_t)(uint8_t)(31 * 7 + 16 * 3 + 8));
}

TEST_F(RenderImage, ModulationOfTheSelectedChannels)
{
    struct Case {
        const char* name;
        int space, f0, f1, f2;
        int c0, c1, c2;
        int8_t p;
        uint32_t expected;
    };
    const Case cases[] = {
        // Red moves six units per unit of p and is clamped by the conversion.
        {"red clamped", 1, 1, 0, 0, 250, 10, 20, 10, 0xFF0A14},
        {"green clamped", 1, 0, 1, 0, 250, 250, 20, 10, 0xFAFF14},
        {"blue clamped at 0", 1, 0, 0, -1, 250, 10, 20, -30, 0xFA0A00},
        {"all down", 1, -1, -1, -1, 250, 10, 20, -30, 0x460000},
        {"no flags", 1, 0, 0, 0, 250, 10, 20, 127, 0xFA0A14},
        {"red below 0", 1, 1, 0, 0, 30, 0, 0, -128, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_space(c.space, c.f0, c.f1, c.f2);
        set_field(1, 1, (uint8_t)c.p);
        set_image(1, 1, word(c.c0, c.c1, c.c2));
        BITMAP* b = bitmap(32, 1, 1, 0xA5);
        render(b);
        EXPECT_EQ(pixel(b, 0, 0), c.expected);
    }
}

// Hue moves 6 of 1536 steps per unit of p and wraps in the conversion: hue
// 3 with p = -1 is -3, the same colour as 1533. Saturation and value (or
// lightness) move by p and are clamped here.
TEST_F(RenderImage, HueWrapsAndChannelsClamp)
{
    struct Case {
        const char* name;
        int space, f0, f1, f2;
        int c0, c1, c2;
        int8_t p;
        int e0, e1, e2;  // channels handed to the conversion
    };
    const Case cases[] = {
        {"hsv hue wraps", 2, 1, 0, 0, 3, 255, 255, -1, 1533, 255, 255},
        {"hls hue wraps", 3, 1, 0, 0, 3, 128, 255, -1, 1533, 128, 255},
        {"hsv hue past the top", 2, 1, 0, 0, 1530, 200, 200, 2, 1542 - 1536, 200, 200},
        {"hsv saturation clamps", 2, 0, 1, 1, 700, 250, 5, 10, 700, 255, 15},
        {"hls lightness clamps", 3, 0, 1, 1, 700, 5, 250, -10, 700, 0, 240},
        {"hls full wrap", 3, 1, 1, 1, 100, 128, 128, -128, 100 - 768 + 1536, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_space(c.space, c.f0, c.f1, c.f2);
        set_field(1, 1, (uint8_t)c.p);
        set_image(1, 1, word(c.c0, c.c1, c.c2));
        BITMAP* b = bitmap(32, 1, 1, 0xA5);
        render(b);
        uint32_t expected = c.space == 2 ? hsv_to_rgb((int16_t)c.e0, (uint8_t)c.e1, (uint8_t)c.e2)
                                         : hls_to_rgb((int16_t)c.e0, (uint8_t)c.e1, (uint8_t)c.e2);
        EXPECT_EQ(pixel(b, 0, 0), expected);
    }
    // Worked through: hue 1533 is sector 5 at fraction 253; K = 254,
    // X = (253 x 254) >> 8 = 251, m = 1: red 255, green 1, blue 255 - 251.
    use_space(2, 1, 0, 0);
    set_field(1, 1, (uint8_t)-1);
    set_image(1, 1, word(3, 255, 255));
    BITMAP* b = bitmap(32, 1, 1, 0xA5);
    render(b);
    EXPECT_EQ(pixel(b, 0, 0), 0xFF0104u);
}

// 640 x 480 on 802 x 600: x0 = 81 rounded down to 80, y0 = 60.
TEST_F(RenderImage, ImageIsCentredOnTheTarget)
{
    use_space(1, 0, 0, 0);
    set_field(320, 240, 0);
    set_image(640, 480, word(1, 2, 3));
    BITMAP* b = bitmap(32, 802, 600, 0xA5);
    render(b);
    const uint32_t drawn = 0x010203, untouched = 0xA5A5A5A5;
    EXPECT_EQ(pixel(b, 80, 60), drawn);
    EXPECT_EQ(pixel(b, 719, 539), drawn);
    EXPECT_EQ(pixel(b, 79, 60), untouched);
    EXPECT_EQ(pixel(b, 80, 59), untouched);
    EXPECT_EQ(pixel(b, 720, 539), untouched);
    EXPECT_EQ(pixel(b, 719, 540), untouched);
}

// An odd width: field column k serves pixels 2k and 2k + 1, the last pixel
// uses the last column alone, and every pixel is drawn in every depth.
TEST_F(RenderImage, OddWidthDrawsEveryPixelWithItsSample)
{
    const int w = 5, h = 3;
    use_space(1, 0, 1, 1);
    for (int depth : DEPTHS) {
        for (int shift : {0, 16}) {
            SCOPED_TRACE(testing::Message() << depth << " bpp, shift " << shift);
            _rgb_b_shift_24 = shift;
            set_field(3, 2, 0);
            const int8_t p[] = {-40, 10, 33, 7, -3, 100};
            for (int i = 0; i < 6; i++)
                field[i] = (uint8_t)p[i];
            set_image(w, h, 0);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    pixels[y * w + x] = word(40 * x + 8 * y, 60 + 20 * x, 100 + 10 * y);
            BITMAP* b = bitmap(depth, w, h, 0xA5);
            render(b);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    int s = p[(y >> 1) * 3 + (x >> 1)];
                    int g = std::min(255, std::max(0, 60 + 20 * x + s));
                    int bl = std::min(255, std::max(0, 100 + 10 * y + s));
                    uint32_t rgb = ((uint32_t)(40 * x + 8 * y) << 16) | ((uint32_t)g << 8) | (uint32_t)bl;
                    EXPECT_EQ(pixel(b, x, y), expected_pixel(depth, rgb, shift, map)) << x << "," << y;
                }
        }
    }
}

TEST_F(RenderImage, UnknownColourSpaceDrawsNothing)
{
    for (int space : {0, 4, -1}) {
        settings.UseColorSpace = space;
        set_field(1, 1, 0);
        set_image(2, 2, 0);
        BITMAP* b = bitmap(32, 2, 2, 0xA5);
        render(b);
        EXPECT_EQ(pixel(b, 0, 0), 0xA5A5A5A5u) << space;
        EXPECT_EQ(pixel(b, 1, 1), 0xA5A5A5A5u) << space;
    }
}

}  // namespace
