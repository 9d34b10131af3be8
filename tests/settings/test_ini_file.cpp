// Loading and saving the live settings through Allegro's configuration file.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "settings/ini_file.h"
#include "settings/settings.h"
#include "temp_dir.h"

namespace {

// Loads and saves settings through configuration files in a temporary folder and checks the
// values, the saved text and the place chosen for the file. A file is selected with
// set_config_file, then transfer_settings loads with false or saves with true, and
// flush_config_file brings a save to the disk. Allegro's current configuration is global, so a
// test must select its file before a transfer or it would work on the one used last. The later
// tests go through the file beside the executable, and through the choice of its folder from paths
// and a writable flag given as arguments.
class IniFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    TempDir dir;
    Settings settings;

    // Makes `text` the configuration file and loads `settings` from it.
    void load(const std::string& text)
    {
        dir.write("lumivort.ini", text);
        // A field the load forgot would keep this pattern, and so could not pass for a zero or a
        // default.
        memset(&settings, 0x55, sizeof settings);
        set_config_file(dir.file("lumivort.ini").c_str());
        transfer_settings(&settings, false);
    }

    std::string save(const Settings& s)
    {
        std::string path = dir.file("saved.ini");
        // Keys already in a file survive a save, so a file left from an earlier call would mix
        // into the text returned here.
        std::remove(path.c_str());
        set_config_file(path.c_str());
        // This overwrites the fixture's own settings with the caller's values. A test that loads
        // afterwards must clear them first if it is to prove that the values came from the file.
        assign_settings(&settings, &s);
        transfer_settings(&settings, true);
        // Until the flush the changes may exist only in Allegro's memory, and the read below would
        // miss them.
        flush_config_file();
        return dir.read("saved.ini");
    }
};

TEST_F(IniFile, MissingFileGivesEveryDefault)
{
    set_config_file(dir.file("none.ini").c_str());
    memset(&settings, 0, sizeof settings);
    transfer_settings(&settings, false);
    Settings expected;
    // memcmp also compares padding and the bytes behind the end of a text. Both structures start
    // as zeros so that only real differences count.
    memset(&expected, 0, sizeof expected);
    assign_settings(&expected, &default_settings);
    EXPECT_EQ(memcmp(&settings, &expected, sizeof expected), 0);
}

TEST_F(IniFile, DefaultsSurviveASaveAndLoadBitForBit)
{
    save(default_settings);
    // save left the defaults in here; without the clearing, a load that did nothing would pass.
    memset(&settings, 0, sizeof settings);
    set_config_file(dir.file("saved.ini").c_str());
    transfer_settings(&settings, false);
    Settings expected;
    memset(&expected, 0, sizeof expected);
    assign_settings(&expected, &default_settings);
    EXPECT_EQ(memcmp(&settings, &expected, sizeof expected), 0);
    // A save writes six decimals. These defaults have no more than that, so their text reads back
    // as the very same float.
    EXPECT_EQ(settings.GlobalPlasmaSpeed, 3.333333f);
    EXPECT_EQ(settings.PlasmaLissajous[2].Y.Frequency, -0.07162f);
}

TEST_F(IniFile, FreshFileLayout)
{
    std::string text = save(default_settings);
    const char* expected_start =
        "settingsname = Lumivortex settings generated from hardcoded default settings\n"
        "\n"
        "[GLOBALSETTINGS]\n"
        "GlobalSpeed = 1.000000\n"
        "\n"
        "[PROGRAMSETTINGS]\n"
        "UseIdlePriorityClass = 1\n"
        "\n"
        "[IMAGESETTINGS]\n"
        "ImageSource = 3\n"
        "ImageFileName = lv_patrn.png\n";
    // Compared from the first character on, so this also fixes the order of the sections, the
    // blank lines between them and the absence of one at the top.
    EXPECT_EQ(text.substr(0, strlen(expected_start)), expected_start);
    // The newline in front ties each text to the start of a line; otherwise "Intensity = 96" could
    // also match the end of a longer key.
    const char* lines[] = {
        "\n[RENDERINGSETTINGS]\nImageResSource = 1\nImageCustomWidth = 640\n",
        "\nRenderingType = 4\n",
        "\nGlobalPlasmaSpeed = 3.333333\n",
        "\nPlasmaLissajous000Settings =  1.000000 0.143239 90.000000\t 1.000000 -0.095493 0.000000\n",
        "\nPlasmaLissajous002Settings =  1.000000 0.190986 90.000000\t 1.000000 -0.071620 0.000000\n",
        "\nIntensity = 96\n",
        "\nPlasmaColourSpaceStimulationWave1Settings =  1.000000 -0.047746 1 180.000000\n",
        "\nExternalPaletteFileName = Atari8BitPalette.pcx\n",
        "\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 3\nColorSpaceFlags_RGB =  0 0 1\n"
        "ColorSpaceFlags_HSV =  1 0 0\nColorSpaceFlags_HLS =  0 0 1\n",
        "\n[FRAMERATESETTINGS]\nFrameRate = 0\n",
    };
    for (const char* line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// One key's text and what it must load as.
struct ValueCase {
    const char* file;
    // Called with the settings just loaded from the text in `file`.
    void (*check)(const Settings& s);
};

// Whole numbers are read in C notation: 0x5 is hexadecimal and 010 is octal, giving 8. Intensity
// keeps the low eight bits, so 300 becomes 300 - 256 = 44 and -1 becomes 255. A value that is no
// number gives 0, while a missing key gives the default: GlobalSpeed is 0 for "fast" but 1 when
// absent.
const ValueCase value_cases[] = {
    {"[PLASMASETTINGS]\nIntensity = 300\n", [](const Settings& s) { EXPECT_EQ(s.Intensity, 44); }},
    {"[PLASMASETTINGS]\nIntensity = -1\n", [](const Settings& s) { EXPECT_EQ(s.Intensity, 255); }},
    {"[IMAGESETTINGS]\nImageSource = 0x5\n", [](const Settings& s) { EXPECT_EQ(s.ImageSource, 5); }},
    {"[RENDERINGSETTINGS]\nRenderingType = 010\n", [](const Settings& s) { EXPECT_EQ(s.RenderingType, 8); }},
    {"[GLOBALSETTINGS]\nGlobalSpeed = fast\n", [](const Settings& s) { EXPECT_EQ(s.GlobalSpeed, 0.0f); }},
    {"[GLOBALSETTINGS]\n", [](const Settings& s) { EXPECT_EQ(s.GlobalSpeed, 1.0f); }},
    // A file from before the frame rate was a setting: the display's rate.
    {"[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 2\n",
     [](const Settings& s) {
         EXPECT_EQ(s.UseColorSpace, 2);
         EXPECT_EQ(s.FrameRate, 0);
     }},
    {"[FRAMERATESETTINGS]\nFrameRate = 30\n", [](const Settings& s) { EXPECT_EQ(s.FrameRate, 30); }},
    {"[FRAMERATESETTINGS]\nFrameRate = slow\n", [](const Settings& s) { EXPECT_EQ(s.FrameRate, 0); }},
    {"[RENDERINGSETTINGS]\nDisplayStats = 7\nDisable8BPP = yes\n",
     [](const Settings& s) {
         // An on/off setting loads as -1 for a number other than zero, here 7; a word such as
         // "yes" is no number and counts as off.
         EXPECT_EQ(s.DisplayStats, -1);
         EXPECT_EQ(s.Disable8BPP, 0);
     }},
    {"[PLASMASETTINGS]\nPlasmaLissajous001Settings = 2.0 0.5\n",
     [](const Settings& s) {
         // The text holds two of the six numbers, in the order amplitude, frequency, phase for X
         // and then for Y. The four fields behind them must still get proper values and not keep
         // the filling from load.
         const LissajousSettings& l = s.PlasmaLissajous[1];
         EXPECT_EQ(l.X.Amplitude, 2.0f);
         EXPECT_EQ(l.X.Frequency, 0.5f);
         EXPECT_EQ(l.X.Phase, 0.0f);
         EXPECT_EQ(l.Y.Amplitude, 1.0f);
         EXPECT_EQ(l.Y.Frequency, -0.047746f);
         EXPECT_EQ(l.Y.Phase, 90.0f);
     }},
    {"[PLASMAEFFECTSSETTINGS]\nColorSpaceFlags_HSV = 0 2 x\n",
     [](const Settings& s) {
         // The default flags are saved as 1 0 0, so the first two results must come from the text:
         // 0 stays off and 2 is stored as -1. The x is no number and gives 0.
         EXPECT_EQ(s.ColorSpaceFlags_HSV[0], 0);
         EXPECT_EQ(s.ColorSpaceFlags_HSV[1], -1);
         EXPECT_EQ(s.ColorSpaceFlags_HSV[2], 0);
     }},
    {"[PLASMACOLOURSETTINGS]\nPlasmaColourSpaceStimulationWave0Settings = 0.5,0.1,3,45\n",
     [](const Settings& s) {
         // Commas do not separate the numbers. The whole text is one entry, read as 0.5 up to its
         // first comma, and 0.1, 3 and 45 are not used at all.
         const StimulationWaveSettings& w = s.PlasmaColourSpaceStimulationWave[0];
         EXPECT_EQ(w.Amplitude, 0.5f);
         EXPECT_EQ(w.Frequency, 0.047746f);
         EXPECT_EQ(w.Cycles, 1);
         EXPECT_EQ(w.Phase, 120.0f);
     }},
    {"[PLASMACOLOURSETTINGS]\nPlasmaColourSpaceStimulationWave2Settings = \t0.25\t\t0x10  2 7 8 9\n",
     [](const Settings& s) {
         // Tabs and repeated blanks count as one gap, also in front of the first number. Only four
         // numbers are taken, so the 8 and the 9 at the end are ignored.
         const StimulationWaveSettings& w = s.PlasmaColourSpaceStimulationWave[2];
         EXPECT_EQ(w.Amplitude, 0.25f);
         EXPECT_EQ(w.Frequency, 16.0f);  // strtod reads hexadecimal too
         EXPECT_EQ(w.Cycles, 2);
         EXPECT_EQ(w.Phase, 7.0f);
     }},
    {"[IMAGESETTINGS]\nImageFileName = \n", [](const Settings& s) { EXPECT_STREQ(s.ImageFileName, "lv_patrn.png"); }},
};

TEST_F(IniFile, ValuesAreReadAsTheLibraryAndTheListRuleSay)
{
    for (const ValueCase& c : value_cases) {
        // The checks do not know which row they belong to; the trace adds the row's text to their
        // failure messages.
        SCOPED_TRACE(c.file);
        load(c.file);
        c.check(settings);
    }
}

TEST_F(IniFile, FrameRateSurvivesASaveAndLoad)
{
    Settings chosen;
    construct_settings(&chosen);
    assign_settings(&chosen, &default_settings);
    chosen.FrameRate = 20;
    std::string text = save(chosen);
    EXPECT_NE(text.find("\n[FRAMERATESETTINGS]\nFrameRate = 20\n"), std::string::npos) << text;
    load(text);
    EXPECT_EQ(settings.FrameRate, 20);
}

TEST_F(IniFile, LongFileNameKeepsTheFirst260Characters)
{
    std::string name(400, 'n');
    load("[IMAGESETTINGS]\nImageFileName = " + name + "\n");
    EXPECT_EQ(std::string(settings.ImageFileName), name.substr(0, 260));

    // A character that would not fit whole is left out, not cut in two.
    std::string accented = std::string(259, 'n') + "\xc3\xa9";
    // The limit counts bytes. The accented letter takes two in UTF-8, and 259 + 2 = 261 is one too
    // many, so 259 remain.
    load("[IMAGESETTINGS]\nImageFileName = " + accented + "\n");
    EXPECT_EQ(std::string(settings.ImageFileName), std::string(259, 'n'));
    // The euro sign takes three bytes: 258 + 3 = 261. A plain cut at 260 would keep two of the
    // three.
    std::string euros = std::string(258, 'n') + "\xe2\x82\xac";
    load("[IMAGESETTINGS]\nImageFileName = " + euros + "\n");
    EXPECT_EQ(std::string(settings.ImageFileName), std::string(258, 'n'));
    // 257 + 3 = 260 fills the limit exactly, so the sign stays.
    std::string fits = std::string(257, 'n') + "\xe2\x82\xac";
    load("[IMAGESETTINGS]\nImageFileName = " + fits + "\n");
    EXPECT_EQ(std::string(settings.ImageFileName), fits);
}

TEST_F(IniFile, TinyFloatsSaveAsZeroAndEmptyTextsAsDefaults)
{
    Settings s;
    assign_settings(&s, &default_settings);
    // Rounded to six decimals this is zero, but the minus sign remains in the text. It loads as a
    // negative zero, which compares equal to 0.0f below.
    s.GlobalSpeed = -0.0000004f;
    s.ImageFileName[0] = '\0';
    std::string text = save(s);
    EXPECT_NE(text.find("GlobalSpeed = -0.000000\n"), std::string::npos);
    // An empty text is not written at all. With its key missing, the load that follows brings the
    // default name back.
    EXPECT_EQ(text.find("ImageFileName"), std::string::npos);
    set_config_file(dir.file("saved.ini").c_str());
    transfer_settings(&settings, false);
    EXPECT_EQ(settings.GlobalSpeed, 0.0f);
    EXPECT_STREQ(settings.ImageFileName, "lv_patrn.png");
}

TEST_F(IniFile, CommentsAndForeignKeysSurviveASave)
{
    // The helper save() would delete this file first, so the steps of a save are written out here.
    dir.write("saved.ini", "# my comment\n[graphics]\ndisable_vsync = yes\n[PLASMASETTINGS]\nMyKey = 5\n");
    set_config_file(dir.file("saved.ini").c_str());
    assign_settings(&settings, &default_settings);
    transfer_settings(&settings, true);
    flush_config_file();
    std::string text = dir.read("saved.ini");
    EXPECT_NE(text.find("# my comment\n"), std::string::npos);
    EXPECT_NE(text.find("disable_vsync = yes\n"), std::string::npos);
    EXPECT_NE(text.find("MyKey = 5\n"), std::string::npos);
    // This key was not in the file before. It proves that the save took place; the three checks
    // above would also pass on an untouched file.
    EXPECT_NE(text.find("PlasmaSeed2 = 9.500000\n"), std::string::npos);
}

// save_settings writes beside the running executable: here, the test program.
class SaveBesideExecutable : public IniFile {
protected:
    std::string path;
    void SetUp() override
    {
        char buf[FILE_NAME_SIZE];
        ini_file_path(buf, sizeof buf);
        path = buf;
        // Clears what an earlier run of the tests left, be it a file or the folder that the
        // failure test puts in its place. A file of this name beside the test program is lost.
        std::filesystem::remove_all(path);
    }
    void TearDown() override { std::filesystem::remove_all(path); }
};

TEST_F(SaveBesideExecutable, PathIsTheExecutablesFolder)
{
    // On Linux this link leads to the running program's file, which gives the expected folder
    // independently of ini_file_path.
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(path, std::filesystem::path(exe).parent_path().string() + "/lumivort.ini");
}

TEST_F(SaveBesideExecutable, SaveReportsWhetherTheFileWasWritten)
{
    assign_settings(&settings, &default_settings);
    // Differs from the default 96, which a load from a missing file would bring back.
    settings.Intensity = 200;
    EXPECT_TRUE(save_settings(&settings));
    select_ini_file(&settings);
    EXPECT_EQ(settings.Intensity, 200);

    // A folder in the file's place cannot be written, even by root.
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(save_settings(&settings));
    // The failed save must also leave what stands in the file's place alone.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace

namespace {

// Where the program sits x who runs it. Root can write every folder; the
// user ann only her own. Installed copies never keep the file beside them.
TEST(IniLocation, InstalledCopiesUseTheConfigFolderOthersKeepItBesideThem)
{
    // The config folder handed in below, with "/lumivortex/lumivort.ini" added to it.
    const char* ANN = "/home/ann/.config/lumivortex/lumivort.ini";
    const char* ROOT = "/root/.config/lumivortex/lumivort.ini";
    struct Case {
        const char* exe;
        // Used for ann's call only; the call for root passes true for each row.
        bool ann_can_write;
        const char* for_ann;
        const char* for_root;
    } cases[] = {
        {"/usr/bin/lumivortex", false, ANN, ROOT},
        {"/usr/libexec/xscreensaver/lumivortex-saver", false, ANN, ROOT},
        {"/usr/local/bin/lumivortex", false, ANN, ROOT},
        {"/opt/lumivortex/bin/lumivortex-saver", false, ANN, ROOT},
        {"/opt/lumivortex/bin/lumivortex", true, ANN, ROOT},  // a prefix ann owns
        {"/home/ann/src/lumivortex/build/lumivortex", true, "/home/ann/src/lumivortex/build/lumivort.ini",
         "/home/ann/src/lumivortex/build/lumivort.ini"},
        {"/home/ann/bin/lumivortex-saver", true, "/home/ann/bin/lumivort.ini", "/home/ann/bin/lumivort.ini"},
        {"/srv/tools/lumivortex", false, ANN, "/srv/tools/lumivort.ini"},
        // Only whole folder names count.
        {"/usrlocal/lumivortex", true, "/usrlocal/lumivort.ini", "/usrlocal/lumivort.ini"},
        {"/optical/lumivortex", true, "/optical/lumivort.ini", "/optical/lumivort.ini"},
    };
    for (const Case& c : cases) {
        char out[FILE_NAME_SIZE];
        choose_ini_file_path(c.exe, c.ann_can_write, "/home/ann/.config", out, sizeof out);
        EXPECT_STREQ(out, c.for_ann) << c.exe << " run by ann";
        // With true passed, the rows under /usr and /opt show that an installed copy goes to the
        // config folder even where its own folder can be written. For /srv/tools the flag alone
        // decides: ann gets her config folder, root the file beside the program.
        choose_ini_file_path(c.exe, true, "/root/.config", out, sizeof out);
        EXPECT_STREQ(out, c.for_root) << c.exe << " run by root";
    }
}

TEST(IniLocation, WithoutAConfigFolderBesideTheExecutable)
{
    const struct {
        const char* exe;
        bool writable;
        const char* expected;
    } cases[] = {
        // Nowhere better to go: saving will say it failed.
        {"/usr/bin/lumivortex", false, "/usr/bin/lumivort.ini"},
        {"", true, "lumivort.ini"},
    };
    for (const auto& c : cases) {
        char out[FILE_NAME_SIZE];
        // The null says there is no config folder. The file then stays beside the executable, even
        // for an installed copy in a folder that cannot be written; an empty executable path
        // leaves just the bare file name.
        choose_ini_file_path(c.exe, c.writable, nullptr, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.exe;
    }
}

}  // namespace
