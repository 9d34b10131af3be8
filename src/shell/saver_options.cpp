/*
 * Turns the saver's arguments into a SaverOptions record and later lays the given values over a
 * Settings record. parse_saver_options walks the arguments once, tries each as an override through
 * override_name and read_override, then as a plain option, and returns at the first error with its
 * text in the record. Values still at NOT_GIVEN are skipped by apply_saver_overrides, so what was
 * loaded before stays in force; it must therefore run after the settings are loaded.
 */
#include "shell/saver_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "settings/settings.h"

const char SAVER_USAGE[] =
    "Usage: lumivortex-saver [options]\n"
    "Draws the Lumivortex plasma into a window, for X11 screen-saver hosts.\n"
    "\n"
    "  -root, --root               draw into $XSCREENSAVER_WINDOW, else the root window\n"
    "  -window-id, --window-id ID  draw into the window ID (decimal, or hexadecimal with 0x)\n"
    "  -window, --window           open a 16:9 window of its own, 1280 x 720 or 3/4 of a smaller\n"
    "                              screen (q or Escape ends it)\n"
    "  --wayland                   cover every output of a Wayland compositor (sway, KDE...);\n"
    "                              any input ends it\n"
    "  --idle SECONDS              stay in the background; whenever the user has been idle\n"
    "                              that long, cover every output (or the X screen) until\n"
    "                              input, then wait again; SIGTERM ends it (for autostart)\n"
    "  -fps, --fps                 show the statistics overlay\n"
    "\n"
    "These override lumivort.ini for this run only, with every option above\n"
    "(in a host's window, on the root, in a window of its own, on Wayland, and for --idle):\n"
    "  --image none|builtin|desktop|wallpaper|FILE   what the plasma modulates\n"
    "  --palette simple|funky|FILE                   the plasma alone through this palette\n"
    "                                                (an --image given too keeps the image)\n"
    "  --colour-space rgb|hsv|hls                    where the plasma acts\n"
    "  --speed X                   the global speed, 0 to 100 (1 is normal)\n"
    "  --intensity N               the plasma's strength, 0 to 255\n"
    "  --intensity-wrap yes|no     whether the intensity wraps round\n"
    "\n"
    "  -h, --help                  show this text\n"
    "  -version, --version         show the version\n"
    "\n"
    "Settings come from lumivort.ini, as edited with 'lumivortex /c'.\n";

namespace {

// The usage text and the error message for the speed spell this limit out as 100, so all three
// must change together.
const float LARGEST_SPEED = 100.0f;

struct Word {
    const char* text;
    int value;
};

const Word IMAGE_WORDS[] = {
    {"none", NoImage}, {"builtin", BuiltInImage}, {"desktop", Desktop}, {"wallpaper", DesktopWallpaper}};
const Word PALETTE_WORDS[] = {{"simple", SimplePalette}, {"funky", FunkyPalette}};
const Word COLOUR_SPACE_WORDS[] = {{"rgb", ColourSpaceRGB}, {"hsv", ColourSpaceHSV}, {"hls", ColourSpaceHLS}};
// These are markers, not the setting's values: apply_saver_overrides turns 1 into -1 and -1 into
// 0. No word may have the value NOT_GIVEN, or it would be taken for an unknown word.
const Word WRAP_WORDS[] = {{"yes", 1}, {"no", -1}};

// Letter case is ignored, and the table's length is deduced, so a new word needs only its entry.
template <size_t N>
int word_value(const Word (&words)[N], const char* text)
{
    for (const Word& w : words)
        if (strcasecmp(w.text, text) == 0)
            return w.value;
    return NOT_GIVEN;
}

// Image and palette files are checked now: a missing one would only show
// later as a run that does not start.
std::string file_problem(const char* name)
{
    if (!*name)
        return "an empty file name";
    // The settings field needs a byte for the terminator: with a capacity of 261, a name of 260
    // bytes passes and one of 261 is refused rather than cut short later.
    if (strlen(name) >= (size_t)FILE_NAME_SIZE)
        return std::string("a file name longer than ") + std::to_string(FILE_NAME_SIZE - 1) + " bytes";
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted; directories and
    // devices fail the next test.
    if (stat(name, &st) != 0)
        return std::string("no such file: ") + name;
    if (!S_ISREG(st.st_mode))
        return std::string("not a file: ") + name;
    return "";
}

bool parse_number(const char* text, double lowest, double highest, double* value)
{
    errno = 0;
    char* end = nullptr;
    double v = strtod(text, &end);
    // An empty value leaves end at text, "2x" leaves a rest, and an overflow sets errno. strtod
    // also accepts "inf" and "nan", and a NaN would slip through both range comparisons, hence the
    // isfinite test.
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(v) || v < lowest || v > highest)
        return false;
    *value = v;
    return true;
}

// Reads the value of one overriding option; false with the error set.
bool read_override(SaverOptions* o, const char* name, const char* value)
{
    std::string what = std::string("--") + name + ": ";
    if (strcmp(name, "image") == 0) {
        // The words win over files, so an image file really called "none" has to be given with a
        // path, as in "./none".
        o->image_source = word_value(IMAGE_WORDS, value);
        if (o->image_source != NOT_GIVEN)
            return true;
        std::string problem = file_problem(value);
        if (!problem.empty()) {
            o->error = what + problem + " (or none, builtin, desktop, wallpaper)";
            return false;
        }
        o->image_source = ImageFile;
        o->image_file = value;
        return true;
    }
    if (strcmp(name, "palette") == 0) {
        o->palette_source = word_value(PALETTE_WORDS, value);
        if (o->palette_source != NOT_GIVEN)
            return true;
        std::string problem = file_problem(value);
        if (!problem.empty()) {
            o->error = what + problem + " (or simple, funky)";
            return false;
        }
        o->palette_source = CustomPalette;
        o->palette_file = value;
        return true;
    }
    if (strcmp(name, "colour-space") == 0) {
        o->colour_space = word_value(COLOUR_SPACE_WORDS, value);
        if (o->colour_space == NOT_GIVEN)
            o->error = what + "'" + value + "' is not rgb, hsv or hls";
        return o->colour_space != NOT_GIVEN;
    }
    if (strcmp(name, "intensity-wrap") == 0) {
        o->intensity_wrap = word_value(WRAP_WORDS, value);
        if (o->intensity_wrap == NOT_GIVEN)
            o->error = what + "'" + value + "' is not yes or no";
        return o->intensity_wrap != NOT_GIVEN;
    }
    // Any name not handled above or as speed is read as the intensity, so a new entry in OVERRIDES
    // needs its own branch before that.
    double v = 0;
    if (strcmp(name, "speed") == 0) {
        if (!parse_number(value, 0, LARGEST_SPEED, &v)) {
            o->error = what + "'" + value + "' is not a number from 0 to 100";
            return false;
        }
        o->speed_given = true;
        o->speed = (float)v;
        return true;
    }
    // intensity: a slider may pass a fraction
    if (!parse_number(value, 0, 255, &v)) {
        o->error = what + "'" + value + "' is not a number from 0 to 255";
        return false;
    }
    // Rounds to the nearest whole number, halves upward: 127.5 becomes 128. The range check has
    // already passed, so the result stays within 0 to 255.
    o->intensity = (int)std::lround(v);
    return true;
}

bool parse_idle_seconds(const char* text, int* seconds)
{
    // Requiring a digit first refuses null, an empty text, and the blanks and signs that strtol
    // would skip: "+5" fails. It also means that strtol has at least one digit to read.
    if (!text || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 1 || v > LONGEST_IDLE_SECONDS)
        return false;
    *seconds = (int)v;
    return true;
}

const char* const OVERRIDES[] = {"image", "palette", "colour-space", "speed", "intensity", "intensity-wrap"};

// The override that `arg` names ("--speed", "-speed" or "--speed=2"); null
// when it names none. `inline_value` gets the text after '=', if any.
const char* override_name(const char* arg, const char** inline_value)
{
    *inline_value = nullptr;
    if (arg[0] != '-')
        return nullptr;
    const char* p = arg + 1;
    if (*p == '-')
        p++;
    // One name may begin another: "--intensity-wrap" matches "intensity" at first, but the next
    // character is '-', neither the end nor '=', so the search goes on to the longer name.
    for (const char* name : OVERRIDES) {
        size_t n = strlen(name);
        if (strncmp(p, name, n) != 0)
            continue;
        if (p[n] == '\0')
            return name;
        // "--speed=" yields an empty value, not null, so the next argument is not taken in its
        // place and the empty value is refused.
        if (p[n] == '=') {
            *inline_value = p + n + 1;
            return name;
        }
    }
    return nullptr;
}

}  // namespace

bool parse_window_id(const char* text, unsigned long* id)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    // The base is chosen here rather than by strtoull, which would read a leading 0 as octal:
    // "010" is 10, and "0x1a" is 26.
    int base = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10;
    unsigned long long v = strtoull(text, &end, base);
    // Zero and anything beyond 32 bits are refused. The sign is tested separately because strtoull
    // accepts a minus and wraps the number round.
    if (errno != 0 || *end != '\0' || end == text || v == 0 || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    *id = (unsigned long)v;
    return true;
}

// "-name" and "--name" are the same option.
static bool is_option(const char* arg, const char* name)
{
    if (arg[0] != '-')
        return false;
    const char* p = arg + 1;
    if (*p == '-')
        p++;
    // The whole name must match, so "-window" is not mistaken for the start of "-window-id".
    return strcmp(p, name) == 0;
}

SaverOptions parse_saver_options(int argc, const char* const* argv)
{
    SaverOptions o;
    // A later option replaces an earlier one of its kind, so the last target wins. Help and
    // version only set a flag and the walk goes on, so a bad argument after them is still
    // reported.
    for (int i = 0; i < argc; i++) {
        const char* a = argv[i];
        const char* value = nullptr;
        if (const char* name = override_name(a, &value)) {
            if (!value) {
                if (i + 1 >= argc) {
                    o.error = std::string("--") + name + ": a value must follow";
                    o.bad_value = true;
                    return o;
                }
                // The next argument is taken whatever it looks like: "--speed -fps" tries "-fps"
                // as the speed and fails.
                value = argv[++i];
            }
            if (!read_override(&o, name, value)) {
                o.bad_value = true;
                return o;
            }
        } else if (is_option(a, "root")) {
            o.target = SaverIntoRoot;
        } else if (is_option(a, "window")) {
            o.target = SaverOwnWindow;
        } else if (is_option(a, "window-id")) {
            if (i + 1 >= argc || !parse_window_id(argv[i + 1], &o.window_id)) {
                // bad_value is not set here, nor for an unknown option, so main prints the usage
                // text after the message.
                o.error = std::string("bad or missing window id after ") + a;
                return o;
            }
            o.target = SaverIntoWindowId;
            i++;
        } else if (is_option(a, "wayland")) {
            o.target = SaverOnWayland;
        } else if (is_option(a, "idle") || strncmp(a, "--idle=", 7) == 0) {
            // The form with '=' is known only with two dashes; "-idle=5" ends as an unknown
            // option.
            bool inline_value = strncmp(a, "--idle=", 7) == 0;
            const char* seconds = inline_value ? a + 7 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!parse_idle_seconds(seconds, &o.idle_seconds)) {
                o.error = std::string("--idle: '") + (seconds ? seconds : "") +
                          "' is not a whole number of seconds from 1 to " + std::to_string(LONGEST_IDLE_SECONDS);
                o.bad_value = true;
                return o;
            }
        } else if (is_option(a, "fps")) {
            o.show_fps = true;
        } else if (is_option(a, "h") || is_option(a, "help")) {
            o.help = true;
        } else if (is_option(a, "version")) {
            o.version = true;
        } else {
            o.error = std::string("unknown option ") + a;
            return o;
        }
    }
    return o;
}

void apply_saver_overrides(const SaverOptions& o, Settings* s)
{
    // -1 is how the INI file stores true.
    if (o.show_fps)
        s->DisplayStats = -1;
    if (o.image_source != NOT_GIVEN)
        s->ImageSource = o.image_source;
    if (o.image_source == ImageFile)
        snprintf(s->ImageFileName, sizeof s->ImageFileName, "%s", o.image_file.c_str());
    if (o.palette_source != NOT_GIVEN) {
        s->PaletteSource = o.palette_source;
        // A palette shows only without an image: choosing one in a host's
        // dialog must change what is drawn, whatever the file's image is.
        if (o.image_source == NOT_GIVEN)
            s->ImageSource = NoImage;
    }
    if (o.palette_source == CustomPalette)
        snprintf(s->ExternalPaletteFileName, sizeof s->ExternalPaletteFileName, "%s", o.palette_file.c_str());
    // One option sets both fields, so the funky palette and the plasma's effect use the same
    // space.
    if (o.colour_space != NOT_GIVEN) {
        s->UseColorSpace = o.colour_space;
        s->FunkyPaletteEffectColourSpace = o.colour_space;
    }
    if (o.speed_given)
        s->GlobalSpeed = o.speed;
    // 0 is a valid strength, so only a negative value counts as not given.
    if (o.intensity >= 0)
        s->Intensity = (uint8_t)o.intensity;
    if (o.intensity_wrap != NOT_GIVEN)
        s->FullIntensityWrap = o.intensity_wrap > 0 ? -1 : 0;
}

void own_window_size(int screen_width, int screen_height, int* width, int* height)
{
    // The width is the smallest of the fixed width, 3/4 of the screen's, and the 16:9 width for
    // 3/4 of its height. On an 800 x 600 screen the last two are 600 and 800; 600 is cut to 592, a
    // multiple of 16, and the height is 333. A tiny screen still gets 16 x 9.
    int w = std::min({OWN_WINDOW_WIDTH, screen_width * 3 / 4, screen_height * 3 / 4 * 16 / 9});
    w -= w % 16;  // keeps the height whole
    *width = std::max(w, 16);
    *height = *width * 9 / 16;
}
