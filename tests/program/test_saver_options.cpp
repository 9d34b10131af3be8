// The screen-saver hosts' command-line conventions.
#include <gtest/gtest.h>

#include <glib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "program/saver_options.h"
#include "temp_dir.h"
#include "test_process.h"

namespace {

// Checks the saver's options from the words on the command line to the settings they change. The
// tests parse through this helper, which passes the arguments without a program name, and look at
// the error text first, since an empty one means the line was accepted. Overrides are then applied
// to a copy of prepared settings and compared byte by byte, and bad values are also given to the
// real program. The last stage reads the host dialog's XML and tries each command line it can
// build, so options and XML have to change together.
SaverOptions parse(std::vector<const char*> args)
{
    return parse_saver_options((int)args.size(), args.data());
}

TEST(SaverOptions, Targets)
{
    // No arguments at all mean the root window. One dash or two are the same, and of several
    // targets the last one counts: '-root --wayland' draws on Wayland. Hexadecimal ids take either
    // case of the prefix, so '0X10' is 16.
    struct Case {
        std::vector<const char*> args;
        int target;
        unsigned long id;
        bool fps;
    } cases[] = {
        {{}, SaverIntoRoot, 0, false},
        {{"-root"}, SaverIntoRoot, 0, false},
        {{"--root", "--fps"}, SaverIntoRoot, 0, true},
        {{"-window-id", "12345"}, SaverIntoWindowId, 12345, false},
        {{"--window-id", "0x2a00007"}, SaverIntoWindowId, 0x2a00007, false},
        {{"-window-id", "0X10", "-fps"}, SaverIntoWindowId, 16, true},
        {{"-window"}, SaverOwnWindow, 0, false},
        {{"--window", "-fps"}, SaverOwnWindow, 0, true},
        {{"--wayland"}, SaverOnWayland, 0, false},
        {{"-root", "--wayland", "--fps"}, SaverOnWayland, 0, true},
    };
    for (const Case& c : cases) {
        SaverOptions o = parse(c.args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.target, c.target);
        // The id is compared only for the target that uses it; for the others its value is left
        // open.
        if (c.target == SaverIntoWindowId) {
            EXPECT_EQ(o.window_id, c.id);
        }
        EXPECT_EQ(o.show_fps, c.fps);
    }
}

TEST(SaverOptions, IdleSecondsAreReadInEveryForm)
{
    // Without the option the value is 0, which cannot be typed, as '--idle 0' is refused; so 0
    // tells that no idle time was given. The rows include both ends of the range, 1 and 86400, the
    // seconds of a day.
    struct Case {
        std::vector<const char*> args;
        int seconds;
    } cases[] = {
        {{}, 0}, {{"--idle", "600"}, 600}, {{"-idle", "1"}, 1}, {{"--idle=86400", "--fps"}, 86400},
    };
    for (const Case& c : cases) {
        SaverOptions o = parse(c.args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.idle_seconds, c.seconds);
    }
}

TEST(SaverOptions, BadCommandLinesNameWhatIsWrong)
{
    // An unknown option is quoted as it was typed, but a known one is named with two dashes even
    // if one was used: '-fps=' is reported as '--fps'. A lone '-' and whatever follows '--' are
    // operands, and operands are refused. The id 0x1ffffffff needs 33 bits and is out of range.
    const struct {
        std::vector<const char*> args;
        const char* message;
    } bad[] = {
        {{"-bogus"}, "unrecognized option '-bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
        {{"---root"}, "unrecognized option '---root'"},
        {{"-root", "--ROOT"}, "unrecognized option '--ROOT'"},
        {{"root"}, "extra operand 'root'"},
        {{"-"}, "extra operand '-'"},
        {{"--", "-root"}, "extra operand '-root'"},
        {{"--root=1"}, "option '--root' doesn't allow an argument"},
        {{"-fps="}, "option '--fps' doesn't allow an argument"},
        {{"-window-id"}, "option '--window-id' requires an argument"},
        {{"-window-id", "abc"}, "--window-id: 'abc' is not a window id (decimal, or hexadecimal with 0x)"},
        {{"-window-id", "12x"}, "--window-id: '12x' is not a window id (decimal, or hexadecimal with 0x)"},
        {{"-window-id", "-5"}, "--window-id: '-5' is not a window id (decimal, or hexadecimal with 0x)"},
        {{"-window-id", "0"}, "--window-id: '0' is not a window id (decimal, or hexadecimal with 0x)"},
        {{"-window-id", "0x1ffffffff"},
         "--window-id: '0x1ffffffff' is not a window id (decimal, or hexadecimal with 0x)"},
        {{"--window-id="}, "--window-id: '' is not a window id (decimal, or hexadecimal with 0x)"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(parse(c.args).error, c.message) << c.args[0];
    // Help and version also work with a single dash, as the other options do.
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-help"}).help);
    EXPECT_TRUE(parse({"-version"}).version);
    // What follows --help or --version is not read; what comes before is.
    EXPECT_EQ(parse({"--help", "--bogus"}).error, "");
    EXPECT_EQ(parse({"--version", "--speed", "fast"}).error, "");
    // Reading goes from left to right and the first thing that settles the outcome wins, so an
    // error ahead of --help is still reported.
    EXPECT_EQ(parse({"--bogus", "--help"}).error, "unrecognized option '--bogus'");
    // A '--' with nothing behind it ends the options without being an operand itself.
    EXPECT_EQ(parse({"--"}).error, "");
    SaverOptions inline_id = parse({"--window-id=0x2a"});
    EXPECT_EQ(inline_id.error, "");
    EXPECT_EQ(inline_id.target, SaverIntoWindowId);
    EXPECT_EQ(inline_id.window_id, 0x2aul);
    EXPECT_EQ(parse({"-idle=5"}).idle_seconds, 5);
}

// The overrides reach the settings; everything not given keeps the file's value.
TEST(SaverOptions, OverridesReplaceOnlyWhatTheyName)
{
    // The files have to exist, because a path that names no file is refused during parsing. Their
    // content does not matter to these checks.
    TempDir dir;
    dir.write("my picture.png", "x");
    dir.write("atari.pcx", "x");
    // The picture's name holds a blank, so the test also shows that a path given as one argument
    // stays whole.
    const std::string picture = dir.file("my picture.png"), palette = dir.file("atari.pcx");
    // Each case pairs arguments with the change they should make. Since the whole structure is
    // compared afterwards, an override that touches an unnamed field fails too. Stored flags use
    // -1 for yes, fractional intensities are rounded, as 94.6 becomes 95, and --colour-space sets
    // two fields at once.
    struct Case {
        std::vector<std::string> args;
        std::function<void(Settings*)> expect;  // applied to the file's settings
    } cases[] = {
        {{}, [](Settings*) {}},
        {{"--fps"}, [](Settings* s) { s->DisplayStats = -1; }},
        {{"--image", "none"}, [](Settings* s) { s->ImageSource = NoImage; }},
        {{"-image", "BuiltIn"}, [](Settings* s) { s->ImageSource = BuiltInImage; }},
        {{"--image=desktop"}, [](Settings* s) { s->ImageSource = Desktop; }},
        {{"--image", "wallpaper"}, [](Settings* s) { s->ImageSource = DesktopWallpaper; }},
        {{"--image", picture},
         [&](Settings* s) {
             s->ImageSource = ImageFile;
             // The comparison covers the full name buffer, so the bytes behind the terminator have
             // to match as well as the text.
             strcpy(s->ImageFileName, picture.c_str());
         }},
        // The last one given counts, as hosts append the file after the list.
        {{"--image", "desktop", "--image", picture},
         [&](Settings* s) {
             s->ImageSource = ImageFile;
             strcpy(s->ImageFileName, picture.c_str());
         }},
        // A palette alone means the plasma alone; an image given too stays.
        {{"--palette", "simple"},
         [](Settings* s) {
             s->PaletteSource = SimplePalette;
             s->ImageSource = NoImage;
         }},
        {{"--palette", "funky"},
         [](Settings* s) {
             s->PaletteSource = FunkyPalette;
             s->ImageSource = NoImage;
         }},
        {{"--palette", palette},
         [&](Settings* s) {
             s->PaletteSource = CustomPalette;
             strcpy(s->ExternalPaletteFileName, palette.c_str());
             s->ImageSource = NoImage;
         }},
        {{"--palette", "simple", "--image", "wallpaper"},
         [](Settings* s) {
             s->PaletteSource = SimplePalette;
             s->ImageSource = DesktopWallpaper;
         }},
        {{"--colour-space", "hsv"},
         [](Settings* s) { s->UseColorSpace = s->FunkyPaletteEffectColourSpace = ColourSpaceHSV; }},
        {{"--colour-space", "RGB"},
         [](Settings* s) { s->UseColorSpace = s->FunkyPaletteEffectColourSpace = ColourSpaceRGB; }},
        {{"--speed", "0"}, [](Settings* s) { s->GlobalSpeed = 0; }},
        {{"--speed", "2.5"}, [](Settings* s) { s->GlobalSpeed = 2.5f; }},
        {{"--speed=100"}, [](Settings* s) { s->GlobalSpeed = 100; }},
        {{"--intensity", "255"}, [](Settings* s) { s->Intensity = 255; }},
        {{"--intensity", "0"}, [](Settings* s) { s->Intensity = 0; }},
        {{"--intensity", "94.6"}, [](Settings* s) { s->Intensity = 95; }},
        {{"--intensity-wrap", "yes"}, [](Settings* s) { s->FullIntensityWrap = -1; }},
        {{"--intensity-wrap", "no"}, [](Settings* s) { s->FullIntensityWrap = 0; }},
        {{"--frame-rate", "30"}, [](Settings* s) { s->FrameRate = 30; }},
        {{"-frame-rate=0"}, [](Settings* s) { s->FrameRate = 0; }},
        {{"--frame-rate", "500"}, [](Settings* s) { s->FrameRate = 500; }},
    };
    // Settings as a file might hold them, unlike the defaults where it matters.
    // Zeroed first, so that padding compares equal.
    Settings file, got, expected;
    memset(&file, 0, sizeof file);
    // Zeroing comes first, then construction, then assignment; got and expected go through the
    // same order, which leaves the override as the one difference between them.
    construct_settings(&file);
    assign_settings(&file, &default_settings);
    file.Intensity = 200;
    file.FullIntensityWrap = -1;
    file.GlobalSpeed = 3;
    file.FrameRate = 20;
    for (const Case& c : cases) {
        // These pointers borrow from the strings in c.args, which live until after the overrides
        // are applied.
        std::vector<const char*> args;
        std::string shown;
        for (const std::string& a : c.args) {
            args.push_back(a.c_str());
            shown += a + " ";
        }
        SaverOptions o = parse(args);
        ASSERT_EQ(o.error, "") << shown;
        // Both structures are rebuilt from the file's settings for each case, so nothing carries
        // over from the case before.
        memset(&got, 0, sizeof got);
        memset(&expected, 0, sizeof expected);
        construct_settings(&got);
        construct_settings(&expected);
        assign_settings(&got, &file);
        assign_settings(&expected, &file);
        // One copy is changed by hand and the other by the code under test; equal bytes mean the
        // named fields changed and the rest kept the file's values.
        c.expect(&expected);
        apply_saver_overrides(o, &got);
        EXPECT_EQ(memcmp(&got, &expected, sizeof got), 0) << shown;
    }
}

// Each bad value: one line that names the option and the value, the line that
// points to --help, and exit 2 from the real program before any display is needed.
TEST(SaverOptions, BadValuesGiveOneLineAndExitTwo)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    // At 300 bytes this is over the limit of 260. No such file exists either, so the expected
    // message also shows that the length is checked before the file is looked for.
    const std::string long_name(300, 'a');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--image", "/no/such.png"}, "--image: no such file: /no/such.png (or none, builtin, desktop, wallpaper)"},
        {{"--image", dir.file("folder")},
         "--image: not a file: " + dir.file("folder") + " (or none, builtin, desktop, wallpaper)"},
        {{"--image", ""}, "--image: an empty file name (or none, builtin, desktop, wallpaper)"},
        {{"--image", long_name},
         "--image: a file name longer than 260 bytes (or none, builtin, desktop, wallpaper)"},
        {{"--image"}, "option '--image' requires an argument"},
        {{"-speed"}, "option '--speed' requires an argument"},
        {{"--palette", "groovy"}, "--palette: no such file: groovy (or simple, funky)"},
        {{"--colour-space", "cmyk"}, "--colour-space: 'cmyk' is not rgb, hsv or hls"},
        {{"--colour-space="}, "--colour-space: '' is not rgb, hsv or hls"},
        {{"--speed", "fast"}, "--speed: 'fast' is not a number from 0 to 100"},
        {{"--speed", "-1"}, "--speed: '-1' is not a number from 0 to 100"},
        {{"--speed", "100.5"}, "--speed: '100.5' is not a number from 0 to 100"},
        {{"--speed", "nan"}, "--speed: 'nan' is not a number from 0 to 100"},
        {{"--speed", "1.5x"}, "--speed: '1.5x' is not a number from 0 to 100"},
        {{"--intensity", "256"}, "--intensity: '256' is not a number from 0 to 255"},
        {{"--intensity", "-3"}, "--intensity: '-3' is not a number from 0 to 255"},
        {{"--intensity-wrap", "maybe"}, "--intensity-wrap: 'maybe' is not yes or no"},
        {{"--frame-rate", "5"}, "--frame-rate: '5' is not 0 or a whole number from 10 to 500"},
        {{"--frame-rate", "29.5"}, "--frame-rate: '29.5' is not 0 or a whole number from 10 to 500"},
        {{"--frame-rate", "501"}, "--frame-rate: '501' is not 0 or a whole number from 10 to 500"},
        {{"--frame-rate", "-30"}, "--frame-rate: '-30' is not 0 or a whole number from 10 to 500"},
        {{"--idle", "0"}, "--idle: '0' is not a whole number of seconds from 1 to 86400"},
        {{"--idle", "86401"}, "--idle: '86401' is not a whole number of seconds from 1 to 86400"},
        {{"--idle", "-5"}, "--idle: '-5' is not a whole number of seconds from 1 to 86400"},
        {{"--idle", "2.5"}, "--idle: '2.5' is not a whole number of seconds from 1 to 86400"},
        {{"--idle=+3"}, "--idle: '+3' is not a whole number of seconds from 1 to 86400"},
        {{"--idle"}, "option '--idle' requires an argument"},
        {{"--idle="}, "--idle: '' is not a whole number of seconds from 1 to 86400"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args;
        for (const std::string& a : c.args)
            args.push_back(a.c_str());
        // Each case is checked twice: here for the parser's bare message, and below for what the
        // program prints and returns.
        SaverOptions o = parse(args);
        EXPECT_EQ(o.error, c.message);
        std::vector<std::string> argv = {LUMIVORTEX_SAVER_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string out;
        // The collected output includes standard error, which is where the program writes its
        // refusals. Comparing all of it also proves that nothing else was printed.
        EXPECT_EQ(run_command(argv, "", 10, &out), 2) << c.message;
        EXPECT_EQ(out, "lumivortex-saver: " + c.message + "\nTry 'lumivortex-saver --help' for more information.\n");
    }
}

// What XScreenSaver's settings dialog makes of lumivortex-saver.xml: per parameter,
// the word lists it can add to the command line.
std::vector<std::vector<std::string>> xml_choices(const std::string& xml, const std::string& file)
{
    // Carries the results and the file name into the callback. GMarkup takes a plain function
    // pointer, so the lambda cannot capture and gets this object through its data argument
    // instead.
    struct Reader {
        std::vector<std::vector<std::string>> choices;
        std::string file;
    } reader{{}, file};
    // The callbacks that stay null are skipped by GMarkup, so only the start of an element is
    // handled and text and end tags are ignored.
    GMarkupParser parser = {};
    parser.start_element = [](GMarkupParseContext*, const gchar* element, const gchar** names,
                              const gchar** values, gpointer data, GError**) {
        Reader* r = static_cast<Reader*>(data);
        // GMarkup passes names and values as parallel arrays ended by a null. A missing attribute
        // comes back as an empty string, the same as an empty one.
        auto attribute = [&](const char* name) -> std::string {
            for (int i = 0; names[i]; i++)
                if (strcmp(names[i], name) == 0)
                    return values[i];
            return "";
        };
        // Puts the value in place of the first '%': an arg of '--speed %' with 2.5 becomes
        // '--speed 2.5'. The arg must contain a '%', since the text is cut at its position.
        auto substituted = [&](const std::string& value) {
            std::string arg = attribute("arg");
            return arg.substr(0, arg.find('%')) + value + arg.substr(arg.find('%') + 1);
        };
        std::string e = element;
        if (e == "command") {
            // The command's own argument is a parameter with a single choice, so it is part of
            // every combination.
            r->choices.push_back({attribute("arg")});
        } else if (e == "select") {
            // Starts an empty list which the option elements inside the select then fill. Elements
            // arrive in document order, so back() is the select that an option belongs to.
            r->choices.push_back({});
        } else if (e == "option") {
            r->choices.back().push_back(attribute("arg-set"));  // the first one passes nothing
        } else if (e == "boolean") {
            // An unticked box adds nothing, hence the empty string next to the argument; a file
            // parameter works the same way.
            r->choices.push_back({"", attribute("arg-set")});
        } else if (e == "file") {
            r->choices.push_back({"", substituted(r->file)});
        } else if (e == "number") {
            // The ends, the default, and a value between: whole when the
            // ends are, as the dialog passes it.
            double low = atof(attribute("low").c_str()), high = atof(attribute("high").c_str());
            double between = low + (high - low) * 0.37;
            // The decimal point in low alone decides the format. Ends of 0 and 255 give 94.35,
            // passed as '94', while 0.0 and 10.0 give '3.70'.
            bool whole = attribute("low").find('.') == std::string::npos;
            char text[32];
            snprintf(text, sizeof text, whole ? "%.0f" : "%.2f", between);
            r->choices.push_back({substituted(attribute("low")), substituted(attribute("high")),
                                  substituted(attribute("default")), substituted(text)});
        }
    };
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, (GMarkupParseFlags)0, &reader, nullptr);
    // A text that breaks off early can pass the first call, so end_parse is needed to report
    // elements left open. It is skipped when parsing has already failed.
    bool ok = g_markup_parse_context_parse(context, xml.c_str(), (gssize)xml.size(), nullptr) &&
              g_markup_parse_context_end_parse(context, nullptr);
    g_markup_parse_context_free(context);
    // A failed read drops what was collected so far, so the caller sees an empty list and not a
    // partial set of parameters.
    return ok ? reader.choices : std::vector<std::vector<std::string>>();
}

TEST(SaverOptions, EveryCommandLineOfTheHostDialogIsAccepted)
{
    TempDir dir;
    dir.write("picture.png", "x");
    // Read from the source tree, so the test follows the XML as it stands there. If the file
    // cannot be opened the text stays empty, GMarkup refuses it as an empty document, and the size
    // check below ends the test.
    std::ifstream in(LUMIVORTEX_SOURCE_DIR "/src/resources/lumivortex-saver.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    std::vector<std::vector<std::string>> choices = xml_choices(xml.str(), dir.file("picture.png"));
    ASSERT_GE(choices.size(), 9u) << "the XML did not read";

    // Every combination: an odometer over the parameters.
    std::vector<size_t> pick(choices.size(), 0);
    for (;;) {
        std::vector<std::string> words;
        std::string shown;
        for (size_t i = 0; i < choices.size(); i++) {
            // Splitting at blanks turns '--speed 5' into two arguments and an empty choice into
            // none. A blank in the picture's path would split that too, so the path has to be free
            // of them.
            std::istringstream split(choices[i][pick[i]]);
            for (std::string w; split >> w;)
                words.push_back(w);
            shown += choices[i][pick[i]] + " ";
        }
        // Filled only once words is complete: growing that vector can move its strings and leave
        // earlier pointers dangling.
        std::vector<const char*> args;
        for (const std::string& w : words)
            args.push_back(w.c_str());
        SaverOptions o = parse(args);
        // Stops at the first refused combination and shows it, instead of repeating the same fault
        // for the many others that contain it.
        ASSERT_EQ(o.error, "") << shown;
        size_t i = 0;
        // Advances the first index, and on reaching its end resets it to 0 and carries into the
        // next. With sizes 2 and 3 the picks run 00, 10, 01, 11, 02, 12; the next carry passes the
        // last index, i equals the size and the loop ends.
        while (i < pick.size() && ++pick[i] == choices[i].size())
            pick[i++] = 0;
        if (i == pick.size())
            break;
    }
}

}  // namespace

TEST(SaverOptions, OwnWindowIsSixteenByNineWithinThreeQuartersOfTheScreen)
{
    struct Case {
        int screen_width, screen_height, width, height;
    };
    // The size is a whole multiple of 16 x 9, at most 1280 x 720 and within three quarters of each
    // side. A screen 1706 wide allows 1279, which holds 79 units: 79 * 16 = 1264 and 79 * 9 = 711.
    // At 2560 x 800 the height allows 600, so 66 units give 1056 x 594.
    const Case cases[] = {
        {1920, 1080, 1280, 720},  // room enough
        {1706, 960, 1264, 711},   // 1279 x 720 would fit: 16:9 takes 1264 x 711
        {1024, 768, 768, 432},    // three quarters of the width
        {2560, 800, 1056, 594},   // three quarters of the height: 600 high at most
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        own_window_size(c.screen_width, c.screen_height, &w, &h);
        EXPECT_EQ(w, c.width) << c.screen_width << "x" << c.screen_height;
        EXPECT_EQ(h, c.height) << c.screen_width << "x" << c.screen_height;
    }
}
