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
