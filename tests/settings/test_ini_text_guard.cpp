// The INI file reaches Allegro's reader only as well-formed UTF-8 text, and
// only when it is a regular file: the reader does not return on some
// malformed sequences and waits on a FIFO.
#include <allegro.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "settings/ini_text_guard.h"
#include "temp_dir.h"

TEST(IniTextGuard, RepairReplacesOnlyMalformedBytes)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"[A]\nk = v\n", "[A]\nk = v\n"},
        {"name = caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "name = caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xfd\xbd\xbd\xbd\xbd\xbd", "??????"},           // 6-byte form: the reader never returns
        {"a\xe9z", "a?z"},                                  // Latin-1 byte
        {"\xc0\x80", "??"},                                 // overlong
        {"\xed\xa0\x80", "???"},                            // surrogate
        {"\xf4\x90\x80\x80", "????"},                       // beyond U+10FFFF
        {"\xe2\x82", "??"},                                 // cut short
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repaired_utf8(c.in.data(), c.in.size()), c.out) << c.in;
}

TEST(IniTextGuard, MalformedFilesAndFifosNeitherHangNorLoseTheRest)
{
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    TempDir dir;
    dir.write("bad.ini", "[A]\nk = 7\nname = \xfd\xbd\xbd\xbd\xbd\xbd\n");
    select_config_safely(dir.file("bad.ini").c_str(), false);
    EXPECT_EQ(get_config_int("A", "k", 0), 7);
    EXPECT_STREQ(get_config_string("A", "name", ""), "??????");
    EXPECT_EQ(dir.read("bad.ini"), "[A]\nk = 7\nname = \xfd\xbd\xbd\xbd\xbd\xbd\n");  // reading writes nothing

    select_config_safely(dir.file("bad.ini").c_str(), true);  // as a save does
    EXPECT_EQ(dir.read("bad.ini"), "[A]\nk = 7\nname = ??????\n");
    EXPECT_EQ(get_config_int("A", "k", 0), 7);

    ASSERT_EQ(mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
    select_config_safely(dir.file("fifo.ini").c_str(), false);
    EXPECT_EQ(get_config_int("A", "k", 5), 5);

    dir.write("good.ini", "[A]\nk = 3\n");
    select_config_safely(dir.file("good.ini").c_str(), false);
    EXPECT_EQ(get_config_int("A", "k", 0), 3);
    set_config_int("A", "k", 4);
    flush_config_file();
    EXPECT_EQ(dir.read("good.ini"), "[A]\nk = 4\n");
}

// The reader's line buffer is 256 bytes, doubled only when a character
// starts at its last byte. Run under valgrind, the load below shows that the
// readable text keeps the reader inside its buffer.
TEST(IniTextGuard, LinesStraddlingTheReadersBufferAreShiftedOrMadeAscii)
{
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; i++)
            out += s;
        return out;
    };
    const std::string euro = "\xe2\x82\xac", grin = "\xf0\x9f\x98\x80", e_acute = "\xc3\xa9";
    // A euro sign at bytes 254..256 crosses the end; one space moves it to 255.
    std::string comment = "#a" + repeat(euro, 100);
    // 256 bytes in all: the terminating zero falls just past the buffer.
    std::string value = "k = " + std::string(250, 'x') + e_acute;
    // Four-byte characters at both 256 and 512, out of step by two: no shift
    // fits both.
    std::string unshiftable = "#" + repeat(grin, 100) + "ab" + repeat(grin, 40);
    std::string fine = "#" + repeat(euro, 100);  // its characters end at 255
    std::string ascii = "n = " + std::string(1000, 'y');

    struct Case {
        std::string in, out;
    } cases[] = {
        {comment + "\n", " " + comment + "\n"},
        {"[A]\r\n" + value + "\r\n", "[A]\r\n " + value + "\r\n"},
        {unshiftable, "#" + std::string(100, '?') + "ab" + std::string(40, '?')},
        {fine + "\n" + ascii, fine + "\n" + ascii},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config_text_for_reader(c.in.data(), c.in.size()), c.out) << c.in.size();

    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    TempDir dir;
    dir.write("long.ini", comment + "\n[A]\n" + value + "\n" + unshiftable + "\n" + ascii + "\n");
    select_config_safely(dir.file("long.ini").c_str(), false);
    EXPECT_EQ(get_config_string("A", "k", ""), std::string(250, 'x') + e_acute);
    EXPECT_EQ(get_config_string("A", "n", ""), std::string(1000, 'y'));
}
