// The vector image rows against the scalar reference, on every SIMD target.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "colour/colour_space_image.h"
#include "plasma/image_rows.h"
#include "settings/settings.h"
#include "vector_targets.h"

namespace {

const int FORMATS[] = {ImagePixelsMapped8, ImagePixels15, ImagePixels16,
                       ImagePixels24Bgr,   ImagePixels24Rgb, ImagePixels32};
const int BYTES[] = {1, 2, 2, 3, 3, 4};
const int SPACES[] = {ColourSpaceRGB, ColourSpaceHSV, ColourSpaceHLS};

struct RowCase {
    std::vector<uint32_t> words;
    std::vector<int8_t> samples;
    // The words' planes for HSV and for HLS, as an image prepares them.
    std::vector<uint16_t> hue_parts[2], channels12[2];

    void split()
    {
        for (int k = 0; k < 2; k++) {
            hue_parts[k].resize(words.size());
            channels12[k].resize(words.size());
            split_words(words.data(), words.size(), k ? ColourSpaceHLS : ColourSpaceHSV, hue_parts[k].data(),
                        channels12[k].data());
        }
    }
};

// Output of both forms with guard bytes around it, which must stay
// untouched: once at an odd address, and once streamed from a start aligned
// to any vector; the vector form from the words alone, then also given the
// planes (which the reference never reads).
void expect_same_row(ImageRow row, const char* what)
{
    const int bytes = BYTES[row.format];
    const uint16_t* hue_parts = row.hue_parts;
    const uint16_t* channels12 = row.channels12;
    for (int pass = 0; pass < (hue_parts ? 4 : 2); pass++) {
        const bool stream = pass & 1;
        row.hue_parts = pass & 2 ? hue_parts : nullptr;
        row.channels12 = pass & 2 ? channels12 : nullptr;
        const size_t offset = stream ? 64 : 1 + (size_t)(row.count % 3);  // the line may start anywhere
        const size_t size = (size_t)row.count * bytes + offset + 8;
        std::vector<uint8_t> expected(size + 64, 0xA5), actual(size + 64, 0xA5);
        uint8_t* e = expected.data() + (64 - reinterpret_cast<uintptr_t>(expected.data()) % 64);
        uint8_t* a = actual.data() + (64 - reinterpret_cast<uintptr_t>(actual.data()) % 64);
        row.stream = stream;
        row.out = e + offset;
        modulate_image_row_reference(row);
        row.out = a + offset;
        modulate_image_row(row);
        for (size_t i = 0; i < size; i++)
            if (e[i] != a[i]) {
                ADD_FAILURE() << what << ": space " << row.space << ", format " << row.format << ", count "
                              << row.count << ", masks " << row.mask0 << " " << row.mask1 << " " << row.mask2
                              << ", stream " << stream << ", planes " << (row.hue_parts != nullptr) << ", byte "
                              << (long)i - (long)offset << ": " << (int)a[i] << " instead of " << (int)e[i];
                return;
            }
    }
}

class ImageRows : public VectorTargets {
protected:
    std::vector<uint8_t> map = std::vector<uint8_t>(32768 + MAP_SLACK);
    void SetUp() override
    {
        VectorTargets::SetUp();
        std::mt19937 random(7);
        for (uint8_t& m : map)
            m = (uint8_t)random();
    }
    ImageRow row_over(const RowCase& c, int count, int space, int format, int masks)
    {
        ImageRow row;
        row.words = c.words.data();
        const int k = space == ColourSpaceHLS;
        const bool planes = space != ColourSpaceRGB && !c.hue_parts[k].empty();
        row.hue_parts = planes ? c.hue_parts[k].data() : nullptr;
        row.channels12 = planes ? c.channels12[k].data() : nullptr;
        row.samples = c.samples.data();
        row.count = count;
        row.space = space;
        row.mask0 = masks & 1 ? 0xFFFF : 0;
        row.mask1 = masks & 2 ? 0xFFFF : 0;
        row.mask2 = masks & 4 ? 0xFFFF : 0;
        row.format = format;
        row.map = map.data();
        row.out = nullptr;
        row.stream = false;
        return row;
    }
};

// Random images and fields, every channel-flag combination, odd lengths,
// lines starting at odd addresses, every pixel format and colour space.
TEST_P(ImageRows, MatchTheReferenceOnRandomRows)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; round++) {
        const int count = 1 + (int)(random() % 150);
        RowCase c;
        for (int x = 0; x < count; x++) {
            // Channel 0 sometimes anywhere in 16 bits, mostly a stored hue or red.
            const uint32_t c0 = round % 4 == 0 ? random() & 0xFFFF : (uint32_t)((int)(random() % 2304) - 768) & 0xFFFF;
            c.words.push_back((c0 << 16) | (random() & 0xFFFF));
        }
        for (int x = 0; x < (count + 1) / 2; x++)
            c.samples.push_back((int8_t)random());
        c.split();
        for (int space : SPACES)
            for (int format : FORMATS)
                for (int masks = 0; masks < 8; masks++)
                    expect_same_row(row_over(c, count, space, format, masks), "random row");
    }
}

// Every 16-bit channel 0, and every pair of channels 1 and 2 at hues on and
// beside the sector edges and the wrap: the conversions themselves.
TEST_P(ImageRows, MatchTheReferenceOnEveryChannelValue)
{
    std::mt19937 random(5);
    RowCase every_c0;
    for (uint32_t c0 = 0; c0 < 65536; c0++)
        for (int k = 0; k < 4; k++)
            every_c0.words.push_back((c0 << 16) | (random() & 0xFFFF));
    every_c0.samples.assign(every_c0.words.size() / 2, 0);
    every_c0.split();

    RowCase every_pair;
    const int hues[] = {-1537, -1536, -1, 0, 1, 255, 256, 511, 512, 767, 768, 1023,
                        1024, 1279, 1280, 1535, 1536, 2303, 3071, 3072, 32767, -32768};
    for (int h : hues)
        for (uint32_t pair = 0; pair < 65536; pair++)
            every_pair.words.push_back(((uint32_t)(h & 0xFFFF) << 16) | pair);
    every_pair.samples.assign(every_pair.words.size() / 2, 0);
    every_pair.split();

    for (int space : SPACES) {
        expect_same_row(row_over(every_c0, (int)every_c0.words.size(), space, ImagePixels32, 0), "every channel 0");
        expect_same_row(row_over(every_pair, (int)every_pair.words.size(), space, ImagePixels32, 0),
                        "every pair of channels 1 and 2");
    }
}

INSTANTIATE_FOR_VECTOR_TARGETS(ImageRows);

}  // namespace
