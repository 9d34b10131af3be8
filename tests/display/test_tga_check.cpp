// Run-length TGA files whose packets run past the end of a row (or past the
// end of the file) are refused before Allegro's reader can overrun a bitmap.
#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "display/tga_check.h"
#include "temp_dir.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// A 24-bit TGA header (run-length encoded unless `type` says otherwise).
Bytes header(int width, int height, int type = 10, int bits = 24, int id_length = 0)
{
    // The header is 18 bytes, and fields not set below stay zero. Width and height are stored low
    // byte first: a width of 300 would become 44, 1.
    Bytes b(18, 0);
    b[0] = (unsigned char)id_length;
    b[2] = (unsigned char)type;
    b[12] = (unsigned char)width;
    b[13] = (unsigned char)(width >> 8);
    b[14] = (unsigned char)height;
    b[15] = (unsigned char)(height >> 8);
    b[16] = (unsigned char)bits;
    // The image ID sits between header and packets, so it must be added before any packet is
    // appended.
    b.insert(b.end(), id_length, 'x');
    return b;
}

// A run stores its pixel once. The high bit marks it and the low seven bits hold count - 1, so 4
// pixels give 0x83 and count must be 1 to 128.
void run_packet(Bytes* b, int count, int pixel_bytes = 3)
{
    b->push_back((unsigned char)(0x80 | (count - 1)));
    b->insert(b->end(), pixel_bytes, 0x55);
}

// A raw packet has the high bit clear and stores every pixel: 2 pixels of 3 bytes give 0x01 and
// six more bytes.
void raw_packet(Bytes* b, int count, int pixel_bytes = 3)
{
    b->push_back((unsigned char)(count - 1));
    b->insert(b->end(), (size_t)count * pixel_bytes, 0x33);
}

struct TgaCase {
    const char* name;
    Bytes bytes;
    bool safe;
};

// The order matters, since the file test below picks entries 0 and 3 by index. New cases belong at
// the end.
std::vector<TgaCase> cases()
{
    std::vector<TgaCase> c;
    // Packets of 4 + 2 fill the first row and one of 6 fills the second.
    Bytes ok = header(6, 2);
    run_packet(&ok, 4);
    raw_packet(&ok, 2);
    raw_packet(&ok, 6);
    c.push_back({"PacketsEndingAtRowEnds", ok, true});

    Bytes with_id = header(4, 1, 10, 24, 7);
    run_packet(&with_id, 4);
    c.push_back({"ImageIdSkipped", with_id, true});

    Bytes grey = header(3, 1, 11, 8);
    raw_packet(&grey, 3, 1);
    c.push_back({"GreyOneBytePixels", grey, true});

    // The total is 4 + 8 = 12 pixels, exactly 6 x 2, so checking only the sum would accept it. The
    // row end has to be checked for each packet.
    Bytes across = header(6, 2);
    run_packet(&across, 4);
    run_packet(&across, 8);  // runs 6 pixels into the next row
    c.push_back({"RunAcrossRowEnd", across, false});

    Bytes last = header(6, 2);
    run_packet(&last, 6);
    raw_packet(&last, 4);
    run_packet(&last, 128);  // 126 pixels past the last row
    c.push_back({"RunPastLastRow", last, false});

    // One full row of the two declared: the data ends on a packet boundary but still too early.
    Bytes cut = header(6, 2);
    run_packet(&cut, 6);
    c.push_back({"EndsBeforeLastRow", cut, false});

    Bytes short_raw = header(6, 1);
    // The count byte 5 promises 18 bytes of pixels, and only 6 follow.
    short_raw.push_back(5);  // a raw packet of 6 pixels with 2 present
    short_raw.insert(short_raw.end(), 6, 0);
    c.push_back({"RawPacketCutShort", short_raw, false});

    // Type 2 has no packets, so its pixel bytes must not be parsed as packet headers.
    Bytes plain = header(2, 1, 2);
    plain.insert(plain.end(), 6, 0);
    c.push_back({"UncompressedUntouched", plain, true});
    return c;
}

TEST(TgaCheck, RefusesPacketsBeyondTheirRow)
{
    for (const TgaCase& c : cases())
        EXPECT_EQ(tga_bytes_are_safe_to_load(c.bytes.data(), c.bytes.size()), c.safe) << c.name;
}

TEST(TgaCheck, AcceptedFileLoadsAndOtherNamesAreNotRead)
{
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    TempDir dir;
    Bytes ok = cases()[0].bytes;
    dir.write("ok.TGA", std::string(ok.begin(), ok.end()));
    EXPECT_TRUE(tga_file_is_safe_to_load(dir.file("ok.TGA").c_str()));
    // Without conversion the image keeps the file's own 24 bits while loading.
    set_color_conversion(COLORCONV_NONE);
    PALETTE pal;
    BITMAP* b = load_bitmap(dir.file("ok.TGA").c_str(), pal);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->w, 6);
    EXPECT_EQ(b->h, 2);
    destroy_bitmap(b);

    // Entry 3 is the run across a row end. The same bytes go out under two extensions, so only the
    // name can explain the different answers.
    Bytes bad = cases()[3].bytes;
    dir.write("bad.tga", std::string(bad.begin(), bad.end()));
    dir.write("bad.bmp", std::string(bad.begin(), bad.end()));
    EXPECT_FALSE(tga_file_is_safe_to_load(dir.file("bad.tga").c_str()));
    EXPECT_TRUE(tga_file_is_safe_to_load(dir.file("bad.bmp").c_str()));  // not read by the TGA reader
}

}  // namespace
