/*
 * Turns the arguments of lumivortex-saver into a SaverOptions and lays the given ones over a run's
 * settings. parse_saver_options reads from left to right, checks each value as it meets it, and
 * stops at the first error or at a help or version flag. Options that were not given stay
 * recognizable by NOT_GIVEN, a negative number or a false flag, and apply_saver_overrides relies
 * on that to leave the other settings as they are. saver_run_settings does not apply anything
 * itself: it passes that step to the run as a callback, together with the INI file as the source.
 */
#include "program/saver_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "settings/settings.h"

// The limits are typed out in this text, so a change to LARGEST_SPEED, LOWEST_FRAME_RATE or
// HIGHEST_FRAME_RATE has to be made here as well.
const char SAVER_USAGE[] =
    "Usage: lumivortex-saver [-root | -window-id ID | -window | --wayland] [options]\n"
    "       lumivortex-saver --idle SECONDS [options]\n"
    "       lumivortex-saver --help | --version\n"
    "Draws the Lumivortex plasma for screen savers. On X11 it draws into the window\n"
    "a screen-saver host gives it (XScreenSaver, xsecurelock, MATE, Xfce), on the\n"
    "root or in a window of its own; on Wayland (sway, KDE...) it covers every\n"
    "output itself. With --idle it waits for idleness itself, on X11 or Wayland.\n"
    "\n"
    "Where it draws (without one of these, -root):\n"
    "  -root, --root               X11: into the host's window $XSCREENSAVER_WINDOW,\n"
    "                              else into the root window\n"
    "  -window-id, --window-id ID  X11: into the host's window ID (decimal, or\n"
    "                              hexadecimal with 0x)\n"
    "  -window, --window           X11: a 16:9 window of its own, 1280 x 720 or 3/4\n"
    "                              of a smaller screen (q or Escape ends it); on\n"
    "                              Wayland without XWayland, a Wayland window\n"
    "  --wayland                   Wayland: cover every output of the compositor;\n"
    "                              any input ends it\n"
    "  --idle SECONDS              X11 or Wayland: stay in the background; whenever\n"
    "                              the user has been idle that long, cover every\n"
    "                              output (or the X screen) until input, then wait\n"
    "                              again; SIGTERM ends it (for autostart)\n"
    "\n"
    "These override lumivort.ini for this run only, with every option above\n"
    "(in a host's window, on the root, in a window of its own, on Wayland, and\n"
    "for --idle):\n"
    "  -fps, --fps                 show the statistics overlay\n"
    "  --image none|builtin|desktop|wallpaper|FILE\n"
    "                              what the plasma modulates\n"
    "  --palette simple|funky|FILE\n"
    "                              the plasma alone through this palette (an\n"
    "                              --image given too keeps the image)\n"
    "  --colour-space rgb|hsv|hls  where the plasma acts\n"
    "  --speed X                   the global speed, 0 to 100 (1 is normal)\n"
    "  --intensity N               the plasma's strength, 0 to 255\n"
    "  --intensity-wrap yes|no     whether the intensity wraps round\n"
    "  --frame-rate N              at most N frames a second, 10 to 500 (30 saves\n"
    "                              power on a laptop); 0 for the display's rate\n"
    "\n"
    "  -h, --help                  show this text and exit\n"
    "  -version, --version         show the version and the licence and exit\n"
    "\n"
    "An option may begin with '-' or '--'; a value follows as the next argument or\n"
    "after '=' (--speed=2). An unknown option or a bad value ends the program at\n"
    "once, with a line on stderr that names it, and exit status 2.\n"
    "Settings come from lumivort.ini, as edited with 'lumivortex /c'.\n";

namespace {

// The error message for --speed spells this limit out as 100 and must change with it.
const float LARGEST_SPEED = 100.0f;

// Pairs a word of the command line with the value stored for it. No value may equal NOT_GIVEN,
// which word_value returns for a word it does not find.
struct Word {
    const char* text;
    int value;
};

const Word IMAGE_WORDS[] = {
    {"none", NoImage}, {"builtin", BuiltInImage}, {"desktop", Desktop}, {"wallpaper", DesktopWallpaper}};
const Word PALETTE_WORDS[] = {{"simple", SimplePalette}, {"funky", FunkyPalette}};
const Word COLOUR_SPACE_WORDS[] = {{"rgb", ColourSpaceRGB}, {"hsv", ColourSpaceHSV}, {"hls", ColourSpaceHLS}};
// The sign carries the answer: apply_saver_overrides turns a value above 0 into -1 and any other
// given value into 0.
const Word WRAP_WORDS[] = {{"yes", 1}, {"no", -1}};

// Taking the array by reference lets the compiler deduce its length, so the tables need no end
// marker. Case is ignored: "HSV" and "hsv" are the same word.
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
    // Returns a phrase that read_override puts into its error line, or an empty string when the
    // file will do.
    if (!*name)
        return "an empty file name";
    // The longest name taken is one byte short of FILE_NAME_SIZE, which leaves room for the
    // closing NUL.
    if (strlen(name) >= (size_t)FILE_NAME_SIZE)
        return std::string("a file name longer than ") + std::to_string(FILE_NAME_SIZE - 1) + " bytes";
    struct stat st;
    if (stat(name, &st) != 0)
        return std::string("no such file: ") + name;
    // stat follows symbolic links, so a link to a regular file passes, while a directory or a
    // device is refused.
    if (!S_ISREG(st.st_mode))
        return std::string("not a file: ") + name;
    return "";
}

// Both limits are included, and the caller's value is left untouched on failure.
bool parse_number(const char* text, double lowest, double highest, double* value)
{
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = strtod(text, &end);
    // The whole text must be a number: "" fails because nothing was read, "2x" because of what is
    // left over. The isfinite test is needed for "nan", which would slip through both range
    // comparisons, as they are false for it.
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
        o->image_source = word_value(IMAGE_WORDS, value);
        // The words win over files, so an image file called "none" has to be given as "./none".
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
        // By now the value matched no word, so it can only be a file. On a problem palette_source
        // stays NOT_GIVEN and the error ends the parsing.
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
    if (strcmp(name, "frame-rate") == 0) {
        // Three tests follow the range: 29.5 fails as not whole, a rate above 0 but under
        // LOWEST_FRAME_RATE fails as too slow, and 0 passes because it stands for the display's
        // rate. "30.0" passes too, being whole.
        if (!parse_number(value, 0, HIGHEST_FRAME_RATE, &v) || v != std::floor(v) || (v > 0 && v < LOWEST_FRAME_RATE)) {
            o->error = what + "'" + value + "' is not 0 or a whole number from " + std::to_string(LOWEST_FRAME_RATE) +
                       " to " + std::to_string(HIGHEST_FRAME_RATE);
            return false;
        }
        o->frame_rate = (int)v;
        return true;
    }
    // intensity: a slider may pass a fraction
    if (!parse_number(value, 0, 255, &v)) {
        o->error = what + "'" + value + "' is not a number from 0 to 255";
        return false;
    }
    // Rounds to the nearest whole number, halves upward: 127.5 gives 128. The range check above
    // keeps the result within 0 to 255, so the later cast to uint8_t loses nothing.
    o->intensity = (int)std::lround(v);
    return true;
}

bool parse_idle_seconds(const char* text, int* seconds)
{
    // strtol would skip leading blanks and accept a sign; asking for a digit first refuses " 5"
    // and "+5".
    if (!text || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    // Zero has to be refused, because main takes idle_seconds of 0 to mean that --idle was not
    // given. Trailing text such as the "s" of "90s" is refused too.
    if (errno != 0 || *end != '\0' || v < 1 || v > LONGEST_IDLE_SECONDS)
        return false;
    *seconds = (int)v;
    return true;
}

// A name added here also needs a branch in read_override, where anything not recognized earlier is
// read as an intensity.
const char* const OVERRIDES[] = {"image",     "palette",        "colour-space", "speed",
                                 "intensity", "intensity-wrap", "frame-rate"};

bool is_override(const std::string& name)
{
    for (const char* o : OVERRIDES)
        if (name == o)
            return true;
    return false;
}

// The options that take no value.
const char* const FLAGS[] = {"root", "window", "wayland", "fps", "h", "help", "version"};

bool is_flag(const std::string& name)
{
    for (const char* f : FLAGS)
        if (name == f)
            return true;
    return false;
}

// Reads the value of --window-id or --idle; false with the error set.
bool read_target_value(SaverOptions* o, const std::string& name, const char* value)
{
    // The caller passes only "window-id" or "idle", so whatever is not the first is read as
    // seconds. --idle leaves the target alone; main looks at idle_seconds before it starts the
    // saver role.
    if (name == "window-id") {
        if (!parse_window_id(value, &o->window_id)) {
            o->error = std::string("--window-id: '") + value + "' is not a window id (decimal, or hexadecimal with 0x)";
            return false;
        }
        o->target = SaverIntoWindowId;
        return true;
    }
    if (!parse_idle_seconds(value, &o->idle_seconds)) {
        o->error = std::string("--idle: '") + value + "' is not a whole number of seconds from 1 to " +
                   std::to_string(LONGEST_IDLE_SECONDS);
        return false;
    }
    return true;
}

// The target is simply overwritten, so the last one given wins: "-root -window" opens a window of
// its own. The final else serves both "h" and "help", and a name added to FLAGS without a branch
// here would act as help.
void set_flag(SaverOptions* o, const std::string& name)
{
    if (name == "root")
        o->target = SaverIntoRoot;
    else if (name == "window")
        o->target = SaverOwnWindow;
    else if (name == "wayland")
        o->target = SaverOnWayland;
    else if (name == "fps")
        o->show_fps = true;
    else if (name == "version")
        o->version = true;
    else
        o->help = true;
}

}  // namespace

// Shared with the --preview option of lumivortex, so both programs accept the same ids. The id is
// written only on success.
bool parse_window_id(const char* text, unsigned long* id)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    // The base is chosen by hand because base 0 would read a leading zero as octal: "010" is 10
    // here, not 8.
    int base = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10;
    unsigned long long v = strtoull(text, &end, base);
    // strtoull accepts a minus sign and wraps the number round, hence the test of the first
    // character. X ids fit in 32 bits and 0 names no window, so both ends are cut off. A bare "0x"
    // fails as well, since reading stops at the 'x'.
    if (errno != 0 || *end != '\0' || end == text || v == 0 || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    *id = (unsigned long)v;
    return true;
}

// The caller must look at the error first: options read before a mistake stay set in the result.
SaverOptions parse_saver_options(int argc, const char* const* argv)
{
    SaverOptions o;
    for (int i = 0; i < argc; i++) {
        const char* a = argv[i];
        if (strcmp(a, "--") == 0) {
            // Nothing but options is understood here, so "--" is accepted only as the last
            // argument.
            if (i + 1 < argc)
                o.error = std::string("extra operand '") + argv[i + 1] + "'";
            return o;
        }
        // A lone "-" counts as an operand, not as an option with an empty name.
        if (a[0] != '-' || a[1] == '\0') {
            o.error = std::string("extra operand '") + a + "'";
            return o;
        }
        // "-name" and "--name" are the same option, as XScreenSaver's hacks
        // take them; a value follows as the next argument or after '='.
        const char* p = a[1] == '-' ? a + 2 : a + 1;
        // For "-speed=2" the name is "speed" and the value "2". A '=' with nothing after it gives
        // an empty value, which is judged like any other and does not pull in the next argument.
        const char* equals = strchr(p, '=');
        std::string name = equals ? std::string(p, equals - p) : std::string(p);
        const char* value = equals ? equals + 1 : nullptr;

        if (is_override(name) || name == "window-id" || name == "idle") {
            if (!value) {
                if (i + 1 >= argc) {
                    o.error = "option '--" + name + "' requires an argument";
                    return o;
                }
                // The next argument is taken whatever it looks like, so "--image --fps" looks for
                // a file named "--fps". Advancing i keeps the loop from reading it again as an
                // option.
                value = argv[++i];
            }
            bool read = is_override(name) ? read_override(&o, name.c_str(), value) : read_target_value(&o, name, value);
            if (!read)
                return o;
        } else if (is_flag(name) && !value) {
            set_flag(&o, name);
            // As GNU programs do: what follows --help or --version is not read.
            if (o.help || o.version)
                return o;
        } else if (is_flag(name)) {
            // Reached only when a known flag came with '=', as in "--root=1"; the branch before it
            // takes flags without a value.
            o.error = "option '--" + name + "' doesn't allow an argument";
            return o;
        } else {
            // Quotes the argument as typed, with its own dashes and value, where the other
            // messages use the "--name" spelling.
            o.error = std::string("unrecognized option '") + a + "'";
            return o;
        }
    }
    return o;
}

// Each setting is written only if its option was given, so the values already in the settings
// stand for the rest.
void apply_saver_overrides(const SaverOptions& o, Settings* s)
{
    if (o.show_fps)
        s->DisplayStats = -1;
    if (o.image_source != NOT_GIVEN)
        s->ImageSource = o.image_source;
    if (o.image_source == ImageFile)
        snprintf(s->ImageFileName, sizeof s->ImageFileName, "%s", o.image_file.c_str());
    if (o.palette_source != NOT_GIVEN) {
        // With --palette alone the image is switched off; with "--palette funky --image builtin"
        // the image set above is kept, in whichever order the two were given.
        s->PaletteSource = o.palette_source;
        // A palette shows only without an image: choosing one in a host's
        // dialog must change what is drawn, whatever the file's image is.
        if (o.image_source == NOT_GIVEN)
            s->ImageSource = NoImage;
    }
    if (o.palette_source == CustomPalette)
        snprintf(s->ExternalPaletteFileName, sizeof s->ExternalPaletteFileName, "%s", o.palette_file.c_str());
    if (o.colour_space != NOT_GIVEN) {
        // One option feeds both colour space fields, so the plasma and the funky palette effect
        // stay in the same space.
        s->UseColorSpace = o.colour_space;
        s->FunkyPaletteEffectColourSpace = o.colour_space;
    }
    if (o.speed_given)
        s->GlobalSpeed = o.speed;
    if (o.intensity >= 0)
        s->Intensity = (uint8_t)o.intensity;
    if (o.intensity_wrap != NOT_GIVEN)
        s->FullIntensityWrap = o.intensity_wrap > 0 ? -1 : 0;
    // Tests for 0 or more, not just above 0, because 0 is a real choice: the display's own rate.
    if (o.frame_rate >= 0)
        s->FrameRate = o.frame_rate;
}

namespace {

// Matches the callback that RunSettings carries. The untyped pointer must be the SaverOptions that
// saver_run_settings stored beside it, or the cast is wrong.
void adjust_by_options(const void* options, Settings* settings)
{
    apply_saver_overrides(*static_cast<const SaverOptions*>(options), settings);
}

}  // namespace

RunSettings saver_run_settings(const SaverOptions& options, Settings* settings)
{
    // Stores the address of the options, not a copy, so they must outlive each use of the result.
    // The object in main does, as it lives until the role returns.
    return RunSettings{settings, SettingsSource::IniFile, adjust_by_options, &options};
}

// Finds the largest 16:9 size within OWN_WINDOW_WIDTH and three quarters of the screen in both
// directions. On a 1400 x 1050 screen the width allows 1050 and the height 787 * 16 / 9 = 1399, so
// with a limit of 1280 the start is 1050; cut to a multiple of 16 that is 1040, and the height
// 585. A tiny screen still gets 16 x 9, never an empty window.
void own_window_size(int screen_width, int screen_height, int* width, int* height)
{
    int w = std::min({OWN_WINDOW_WIDTH, screen_width * 3 / 4, screen_height * 3 / 4 * 16 / 9});
    w -= w % 16;  // keeps the height whole
    *width = std::max(w, 16);
    *height = *width * 9 / 16;
}
