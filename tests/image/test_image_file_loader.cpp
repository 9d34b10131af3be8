// The safe load path: well-formed files give exactly what load_bitmap gives,
// crafted files that make Allegro's readers overflow are refused, and
// anything but a regular file is refused without blocking.
#include <allegro.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <jpgalleg.h>
#include <loadpng.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "crafted_images.h"
#include "image/image_file_checks.h"
#include "image/image_file_loader.h"
#include "temp_dir.h"

using namespace crafted;

namespace {

// GoogleTest runs SetUp once, before the first test in the program, so the tests below can load
// and save images without any setup of their own.
class LoaderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        // By default Allegro may convert a loaded image to the current colour depth. Turning that
        // off keeps each bitmap at the depth its file holds, which the 8-bit check in
        // shows_indices depends on.
        set_color_conversion(COLORCONV_NONE);
        // load_bitmap and save_bitmap pick a codec by file extension. JPEG and PNG have to be
        // registered with Allegro first, or the reference loads and the saved cards of those two
        // kinds would fail.
        ASSERT_EQ(jpgalleg_init(), 0);
        register_png_file_type();
    }
};
// The initialiser runs before main, so the environment is registered in time for RUN_ALL_TESTS.
// GoogleTest owns the object from then on and deletes it itself.
const auto* environment = ::testing::AddGlobalTestEnvironment(new LoaderEnvironment);

// Owns its bitmap, so a test that leaves early through an ASSERT still frees it. Pass it by
// reference: a copy would share the pointer and both destructors would free the same bitmap.
struct Loaded {
    BITMAP* bmp = nullptr;
    PALETTE pal;
    // Two fresh objects start with identical palettes, so same_image also notices an entry that
    // one loader sets and the other leaves alone. 0x55 is 85, above the 0 to 63 range of a palette
    // component, so an untouched entry stands out.
    Loaded() { memset(pal, 0x55, sizeof pal); }
    ~Loaded()
    {
        if (bmp)
            destroy_bitmap(bmp);
    }
};

// Same size, depth, pixels and (for 8 bits) palette.
::testing::AssertionResult same_image(const Loaded& a, const Loaded& b)
{
    // Two missing bitmaps count as a failure, not as a match, so a comparison can't pass because
    // both loads failed. The lines after this one dereference both pointers.
    if (!a.bmp || !b.bmp)
        return ::testing::AssertionFailure() << "missing bitmap " << (void*)a.bmp << " " << (void*)b.bmp;
    if (a.bmp->w != b.bmp->w || a.bmp->h != b.bmp->h ||
        bitmap_color_depth(a.bmp) != bitmap_color_depth(b.bmp))
        return ::testing::AssertionFailure() << "size or depth differs";
    for (int y = 0; y < a.bmp->h; y++)
        for (int x = 0; x < a.bmp->w; x++)
            if (getpixel(a.bmp, x, y) != getpixel(b.bmp, x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    if (bitmap_color_depth(a.bmp) == 8 && memcmp(a.pal, b.pal, sizeof a.pal) != 0)
        return ::testing::AssertionFailure() << "palette differs";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult shows_indices(const Loaded& l, const Indexed& img)
{
    // Checks the raw palette indices and leaves the palette alone, so it holds whatever colours
    // the file assigns. The size test comes first because getpixel returns -1 outside a bitmap.
    if (!l.bmp || l.bmp->w != img.width || l.bmp->h != img.height || bitmap_color_depth(l.bmp) != 8)
        return ::testing::AssertionFailure() << "not an 8-bit bitmap of the expected size";
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++)
            if (getpixel(l.bmp, x, y) != img.at(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                                     << getpixel(l.bmp, x, y) << ", not " << int(img.at(x, y));
    return ::testing::AssertionSuccess();
}

// Loads one file twice, through Allegro and through load_image_file, and compares the results. An
// expected image adds an independent check, since agreement alone would not show a file that both
// decode wrongly.
void expect_same_as_library(const std::string& path, const Indexed* expected = nullptr)
{
    Loaded reference, ours;
    reference.bmp = load_bitmap(path.c_str(), reference.pal);
    ours.bmp = load_image_file(path.c_str(), ours.pal);
    // A null reference means that the sample itself is no good for this comparison. ASSERT leaves
    // just this helper, so a caller's loop goes on with its next file.
    ASSERT_NE(reference.bmp, nullptr) << path;
    EXPECT_TRUE(same_image(reference, ours)) << path;
    if (expected) {
        EXPECT_TRUE(shows_indices(ours, *expected)) << path;
    }
}

// A test card in any depth: gradients, a few hard edges, odd size.
BITMAP* test_card(int depth, int width, int height)
{
    BITMAP* b = create_bitmap_ex(depth, width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The 8-bit card uses the index directly, wrapped to a byte: x = 36, y = 22 gives 252
            // + 66 = 318, stored as 62. The other depths build a colour with gradients that stay
            // below 255, since x is less than width: 36 * 255 / 37 is 248.
            int c = depth == 8 ? (x * 7 + y * 3) & 255
                               : makecol_depth(depth, x * 255 / width, y * 255 / height, (x ^ y) & 255);
            putpixel(b, x, y, c);
        }
    return b;
}

}  // namespace

TEST(ImageFileLoader, FilesWrittenByTheLibrariesLoadAsBefore)
{
    TempDir dir;
    PALETTE pal;
    // Allegro palette components run from 0 to 63, hence the shift by 2 after working in bytes.
    // Entry 200 becomes red 50, green 55 >> 2 = 13, and blue 1000 & 255 = 232, then 58.
    for (int i = 0; i < 256; i++)
        pal[i] = RGB{uint8_t(i >> 2), uint8_t((255 - i) >> 2), uint8_t((i * 5 & 255) >> 2), 0};
    const char* extensions[] = {"bmp", "tga", "pcx", "png", "jpg"};
    int written = 0;
    for (int depth : {8, 15, 16, 24, 32}) {
        BITMAP* card = test_card(depth, 37, 23);
        for (const char* ext : extensions) {
            std::string path = dir.file("card" + std::to_string(depth) + "." + ext);
            // A refused save is not an error here, as not every format can hold every depth. The
            // count below keeps these skips from hollowing out the test.
            if (save_bitmap(path.c_str(), card, pal) != 0)
                continue;  // the writer has no form for this depth
            written++;
            SCOPED_TRACE(path);
            expect_same_as_library(path);
        }
        destroy_bitmap(card);
    }
    // Five depths by five extensions make 25 attempts. The floor catches a codec setup in which so
    // many saves fail that hardly anything is compared.
    EXPECT_GE(written, 15);
}

TEST(ImageFileLoader, RunLengthFilesLoadAsBefore)
{
    TempDir dir;
    Indexed img8 = pattern(37, 23, 256), img4 = pattern(37, 23, 16), img2 = pattern(37, 23, 2);
    // Bit-plane rows of these widths fill an even number of bytes.
    Indexed lbm8 = pattern(41, 23, 256), lbm4 = pattern(41, 23, 16), lbm2 = pattern(41, 23, 2);
    Indexed even8 = pattern(36, 23, 256);
    // The TGA rows take plain byte strings, one byte per index, so the same pixels can be checked
    // against img8 and img4 afterwards.
    std::string indices8(img8.pixels.begin(), img8.pixels.end());
    std::string indices4(img4.pixels.begin(), img4.pixels.end());
    std::string map24, map32;
    for (int i = 0; i < 256; i++)
        map24 += std::string{char(i), char(255 - i), char(i * 3)};
    // The two maps must agree with the headers in the table: 256 entries of 3 bytes for map24, 16
    // entries of 4 bytes for map32. Their values are free, because the expected images compare
    // indices.
    for (int i = 0; i < 16; i++)
        map32 += std::string{char(i * 16), char(200 - i), char(i * 5), char(255)};
    // Truecolour pixels with runs: each byte derived from the indices.
    auto truecolour = [&](int bytes) {
        // Byte k of a pixel is v * (k + 1) + k, cut to 8 bits: v = 100 and k = 2 give 302, stored
        // as 46. Equal neighbouring indices give equal pixels, so runs in img8 remain runs here.
        std::string out;
        for (uint8_t v : img8.pixels)
            for (int k = 0; k < bytes; k++)
                out += char(v * (k + 1) + k);
        return out;
    };
    // A null expected image means that the library's result is the sole reference. Truecolour rows
    // need that, since shows_indices accepts 8-bit bitmaps only, and so does rle4_even.bmp, whose
    // pattern is a temporary. In map_length_without_map.tga, bytes 5 and 6, the colour map length,
    // say 16 entries although no map follows.
    struct Case {
        std::string name, content;
        const Indexed* expected;
    } cases[] = {
        {"rle8.bmp", bmp_file(37, 23, 8, 1, 0, bmp_grey_table(256), bmp_rle(img8, false)), &img8},
        {"rle8_short_table.bmp", bmp_file(37, 23, 8, 1, 16, bmp_grey_table(16), bmp_rle(img4, false)), &img4},
        {"rle4.bmp", bmp_file(37, 23, 4, 2, 0, bmp_grey_table(16), bmp_rle(img4, true)), &img4},
        {"rle4_even.bmp", bmp_file(36, 23, 4, 2, 0, bmp_grey_table(16), bmp_rle(pattern(36, 23, 16), true)), nullptr},
        {"rle_map24.tga", tga_header(9, 37, 23, 8, 256, 24) + map24 + tga_rle_rows(indices8, 37, 23, 1), &img8},
        {"rle_map32.tga", tga_header(9, 37, 23, 8, 16, 32) + map32 + tga_rle_rows(indices4, 37, 23, 1), &img4},
        {"rle_grey.tga", tga_header(11, 37, 23, 8, 0, 0) + tga_rle_rows(indices8, 37, 23, 1), &img8},
        {"rle15.tga", tga_header(10, 37, 23, 15, 0, 0) + tga_rle_rows(truecolour(2), 37, 23, 2), nullptr},
        {"rle16.tga", tga_header(10, 37, 23, 16, 0, 0) + tga_rle_rows(truecolour(2), 37, 23, 2), nullptr},
        {"rle24.tga", tga_header(10, 37, 23, 24, 0, 0) + tga_rle_rows(truecolour(3), 37, 23, 3), nullptr},
        {"rle32.tga", tga_header(10, 37, 23, 32, 0, 0) + tga_rle_rows(truecolour(4), 37, 23, 4), nullptr},
        {"map_length_without_map.tga", tga_header(10, 37, 23, 24, 0, 0).replace(5, 2, le16(16)) +
                                           tga_rle_rows(truecolour(3), 37, 23, 3), nullptr},
        {"planes1.lbm", lbm_file(lbm2, false, 1, true), &lbm2},
        {"planes4.lbm", lbm_file(lbm4, false, 4, true), &lbm4},
        {"planes4_raw.lbm", lbm_file(lbm4, false, 4, false), &lbm4},
        {"planes8.lbm", lbm_file(lbm8, false, 8, true), &lbm8},
        {"chunky.lbm", lbm_file(even8, true, 8, true), &even8},
        {"chunky_raw.lbm", lbm_file(even8, true, 8, false), &even8},
    };
    for (const Case& c : cases) {
        dir.write(c.name, c.content);
        SCOPED_TRACE(c.name);
        expect_same_as_library(dir.file(c.name), c.expected);
    }
}

TEST(ImageFileLoader, FilesThatOverflowTheReadersAreRefused)
{
    TempDir dir;
    for (const NamedFile& f : hostile_files()) {
        dir.write(f.name, f.content);
        Loaded ours;
        // The first check goes through a real file and the second hands the same bytes to
        // image_bytes_are_safe directly, so it shows which stage did the refusing.
        ours.bmp = load_image_file(dir.file(f.name).c_str(), ours.pal);
        EXPECT_EQ(ours.bmp, nullptr) << f.name;
        // Refused before the reader: some of these it would end up refusing
        // itself, but only after writing past its buffers or a long stall.
        EXPECT_FALSE(image_bytes_are_safe(image_file_type(f.name.c_str()),
                                          (const uint8_t*)f.content.data(), f.content.size()))
            << f.name;
    }
}

// Inputs the fuzz targets found: each made a reader crash, hang, or read or
// write out of bounds before the load path was mended.
TEST(ImageFileLoader, FuzzFindingsAreRefused)
{
    int seen = 0;
    // The macro has to expand to a string literal, because it is joined to the path at compile
    // time. Each entry of the directory is tried, so adding a finding means adding a file, with no
    // list to update. A missing directory throws and fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(LUMIVORTEX_SOURCE_DIR "/fuzz/regressions")) {
        Loaded l;
        l.bmp = load_image_file(entry.path().c_str(), l.pal);
        EXPECT_EQ(l.bmp, nullptr) << entry.path();
        seen++;
    }
    // Without a minimum, an empty directory would pass with nothing checked.
    EXPECT_GE(seen, 2);
}

// JPGalleg reads on past the end of a scan that is cut short. Run under
// valgrind (scripts/memcheck), this shows that it now stops inside what it
// was given.
TEST(ImageFileLoader, CutShortJpegScansFailWithinTheirInput)
{
    TempDir dir;
    BITMAP* card = test_card(24, 64, 48);
    PALETTE pal = {};
    ASSERT_EQ(save_bitmap(dir.file("card.jpg").c_str(), card, pal), 0);
    destroy_bitmap(card);
    std::string whole = dir.read("card.jpg");
    // FF DA is the JPEG marker that starts a scan. Cutting after it leaves the headers whole, so
    // the damage lies in the compressed data.
    size_t scan = whole.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    // The cuts fall just after the marker, halfway through the rest, and 10 bytes before the end.
    // With the marker at 600 in a file of 2000 bytes they are 620, 1300 and 1990.
    for (size_t cut : {scan + 20, (scan + whole.size()) / 2, whole.size() - 10}) {
        Loaded l;
        l.bmp = load_image_bytes("cut.jpg", (const unsigned char*)whole.data(), cut, l.pal);
        EXPECT_EQ(l.bmp, nullptr) << cut;
    }
    // The uncut bytes must load, which shows that the refusals above come from the cut and not
    // from the card.
    Loaded l;
    l.bmp = load_image_bytes("card.jpg", (const unsigned char*)whole.data(), whole.size(), l.pal);
    EXPECT_NE(l.bmp, nullptr);
}

// The hand-made JPEG behind the refused component and scan layouts loads
// when its layout is the usual one.
TEST(ImageFileLoader, HandMadeJpegLoadsWithTheUsualComponents)
{
    for (const std::string& ids : {std::string("\1"), std::string("\1\2\3")}) {
        // The same id list is passed for both arguments, once with one component and once with
        // three. The failure message prints the length because the ids are control characters.
        std::string jpeg = jpeg_file(ids, ids);
        Loaded l;
        l.bmp = load_image_bytes("grey.jpg", (const unsigned char*)jpeg.data(), jpeg.size(), l.pal);
        ASSERT_NE(l.bmp, nullptr) << ids.size();
        EXPECT_EQ(l.bmp->w, 16);
        EXPECT_EQ(l.bmp->h, 16);
    }
}

TEST(ImageFileLoader, OnlyRegularFilesAreOpened)
{
    TempDir dir;
    BITMAP* card = test_card(24, 16, 8);
    PALETTE pal = {};
    ASSERT_EQ(save_bitmap(dir.file("card.png").c_str(), card, pal), 0);
    ASSERT_EQ(save_bitmap(dir.file("card.jpg").c_str(), card, pal), 0);
    destroy_bitmap(card);
    // A plain open of a FIFO for reading waits for a writer, and none exists here. A loader that
    // did so would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.file("folder.png").c_str(), 0700), 0);
    // /dev/zero has no end, so a loader that read until end of file would not return.
    ASSERT_EQ(symlink("/dev/zero", dir.file("device.bmp").c_str()), 0);
    // A link to a regular file has to load, so the file type that counts is the target's and not
    // the link's own.
    ASSERT_EQ(symlink(dir.file("card.png").c_str(), dir.file("link.png").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("gone.png").c_str(), dir.file("dangling.png").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("fifo.png").c_str(), dir.file("fifo_link.tga").c_str()), 0);
    dir.write("empty.png", "");
    // These are the bytes of card.jpg, which is expected to load, so the refusal of card.jpeg can
    // only come from its name.
    dir.write("card.jpeg", dir.read("card.jpg"));

    struct Case {
        const char* name;
        bool loads;
    } cases[] = {
        {"card.png", true},     {"link.png", true},   {"card.jpg", true},      {"fifo.png", false},
        {"fifo_link.tga", false}, {"folder.png", false}, {"device.bmp", false}, {"dangling.png", false},
        {"empty.png", false},   {"card.jpeg", false}, {"missing.png", false},
    };
    for (const Case& c : cases) {
        Loaded l;
        l.bmp = load_image_file(dir.file(c.name).c_str(), l.pal);
        EXPECT_EQ(l.bmp != nullptr, c.loads) << c.name;
    }
}

TEST(ImageFileLoader, AbsurdSizesAreRefusedBeforeAllocation)
{
    TempDir dir;
    std::string png_head = std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR";
    std::string jpg_head = std::string("\xff\xd8\xff\xc0", 4) + be16(17) + char(8);
    std::string pcx_head = std::string{10, 5, 1, 8} + le16(0) + le16(0);
    // Each header breaks a different limit. wide.png has a modest area but one very long side,
    // while area.png would need 30000 * 30000 * 4 bytes, about 3.6 GB. In inverted.pcx the right
    // edge 0xFFFF is -1 as a signed 16-bit number, giving a width of 0, or 65536 if read unsigned.
    // wide.tga carries all its 40000 * 2 * 3 = 240000 pixel bytes, so it can't be refused for
    // being short.
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"wide.png", png_head + be32(100000) + be32(10) + std::string{8, 2, 0, 0, 0} + be32(0)},
        {"area.png", png_head + be32(30000) + be32(30000) + std::string{8, 6, 0, 0, 0} + be32(0)},
        {"zero.png", png_head + be32(0) + be32(10) + std::string{8, 2, 0, 0, 0} + be32(0)},
        {"tall.jpg", jpg_head + be16(65535) + be16(65535) + std::string(12, '\x01')},
        {"inverted.pcx", pcx_head + le16(0xFFFF) + le16(20) + std::string(116, '\0')},
        {"wide.pcx", pcx_head + le16(40000) + le16(20) + std::string(116, '\0')},
        {"wide.tga", tga_header(2, 40000, 2, 24, 0, 0) + std::string(240000, '\0')},
    };
    for (const Case& c : cases) {
        dir.write(c.name, c.content);
        Loaded l;
        l.bmp = load_image_file(dir.file(c.name).c_str(), l.pal);
        EXPECT_EQ(l.bmp, nullptr) << c.name;
    }
}
