/*
 * Moves the settings between a Settings record and Allegro's current configuration, and decides
 * where the INI file lies. One table of keys, transfer_settings, serves both directions: its save
 * flag is handed to a helper for each kind of value, which either sets the key or reads it with
 * the matching field of default_settings as the fallback. The helpers work on Allegro's single
 * global configuration, so the wanted file must be selected before a transfer, as select_ini_file
 * does. Saving here changes that configuration only; the caller has to flush it to disk.
 */
#include "settings/ini_file.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/ini_text_guard.h"
#include "settings/settings.h"
#include "system/executable_path.h"
#include "system/file_access.h"
#include "system/utf8_prefix.h"

const int LIST_TEXT_SIZE = 1024;
const int KEY_NAME_SIZE = 80;

const char USER_CONFIG_SUBDIR[] = "lumivortex";

// A copy installed by the package or by cmake --install. It keeps its
// settings with the user even when it could write its own folder (as root).
static bool is_installed_path(const char* exe_path)
{
    // The closing slash matters: "/usr/local/bin/x" matches, while "/usrdata/x" does not.
    return strncmp(exe_path, "/usr/", 5) == 0 || strncmp(exe_path, "/opt/", 5) == 0;
}

// Touches no disk and reads no global state, so each outcome can be tried with plain arguments.
void choose_ini_file_path(const char* exe_path, bool exe_folder_writable, const char* user_config_dir,
                          char* out, int size)
{
    bool beside = exe_folder_writable && !is_installed_path(exe_path);
    // The folder beside the executable is also the last resort: without a configuration folder it
    // is used even when it cannot be written, and a later save may then fail.
    if (beside || !user_config_dir || !user_config_dir[0]) {
        replace_filename(out, exe_path, INI_FILE_NAME, size);
        return;
    }
    // A configuration folder of "/cfg" gives "/cfg/lumivortex/lumivort.ini". The subfolder need
    // not exist yet, since save_settings_to creates it.
    snprintf(out, size, "%s/%s/%s", user_config_dir, USER_CONFIG_SUBDIR, INI_FILE_NAME);
}

void ini_file_path(char* out, int size)
{
    char exe[FILE_NAME_SIZE];
    // Keeps the path a valid, empty string should the lookup below write nothing.
    exe[0] = '\0';
    // Under SYSTEM_NONE Allegro runs without a platform driver that could name the executable, so
    // the program finds the path itself.
    if (system_driver && system_driver->id == SYSTEM_NONE)
        executable_path(exe, sizeof exe);
    else
        get_executable_name(exe, sizeof exe);

    char folder[FILE_NAME_SIZE];
    replace_filename(folder, exe, "", sizeof folder);
    // Replacing the file name with nothing leaves the folder. A bare name without a folder leaves
    // an empty string, and then the current directory is tested.
    bool writable = directory_is_writable(folder[0] ? folder : ".");
    char config_dir[FILE_NAME_SIZE];
    bool have_config_dir = user_config_directory(config_dir, sizeof config_dir);
    choose_ini_file_path(exe, writable, have_config_dir ? config_dir : nullptr, out, size);
}

// --- scalar kinds -----------------------------------------------------------

static void transfer_text(bool save, const char* section, const char* key, char* field,
                          const char* def, size_t capacity)
{
    if (save) {
        set_config_string(section, key, field);
        return;
    }
    const char* value = get_config_string(section, key, def);
    // One byte of the capacity is kept for the terminator, so a longer value is cut to fit the
    // field.
    size_t n = utf8_prefix_length(value, capacity - 1);
    // For a missing key the library hands back `def` itself; memmove stays valid even if that
    // memory overlaps the field.
    memmove(field, value, n);
    field[n] = '\0';
}

static void transfer_float(bool save, const char* section, const char* key, float* field, float def)
{
    if (save)
        set_config_float(section, key, *field);
    else
        *field = get_config_float(section, key, def);
}

static void transfer_int(bool save, const char* section, const char* key, int32_t* field, int32_t def)
{
    if (save)
        set_config_int(section, key, *field);
    else
        *field = get_config_int(section, key, def);
}

// True is -1 in the record but 1 in the file. Any non-zero number loads as -1, so a hand-written 5
// becomes -1 and is saved as 1.
static void transfer_bool(bool save, const char* section, const char* key, int32_t* field, int32_t def)
{
    if (save)
        set_config_int(section, key, *field != 0);
    else
        *field = get_config_int(section, key, def) != 0 ? -1 : 0;
}

// Only the low eight bits of the number are kept: 300 loads as 44, and -1 as 255.
static void transfer_byte(bool save, const char* section, const char* key, uint8_t* field, uint8_t def)
{
    if (save)
        set_config_int(section, key, *field);
    else
        *field = (uint8_t)(get_config_int(section, key, def) & 0xFF);
}

// --- list kinds -------------------------------------------------------------

// Reads numbers one after another from a key's value. The first value that
// cannot be read, and every value after it, takes its default.
struct ListReader {
    // A copy of its own, so that later calls into the library cannot change the text while the
    // list is being read.
    char text[LIST_TEXT_SIZE];
    // Points into this object's own text; a copied ListReader would go on reading the first one's
    // buffer.
    const char* pos;
    // Once set it stays set until start_list, so numbers behind an unreadable one cannot slip into
    // the wrong fields.
    bool failed;
};

static void start_list(ListReader* r, const char* section, const char* key)
{
    const char* value = get_config_string(section, key, "");
    // Text beyond 1023 bytes is dropped, which leaves room for the terminator.
    size_t n = strnlen(value, LIST_TEXT_SIZE - 1);
    memcpy(r->text, value, n);
    r->text[n] = '\0';
    r->pos = r->text;
    r->failed = false;
}

// Reads the next number and moves past it. In "1.0 x 90" the first call gives 1.0, the second
// stops at the x and gives its default, and the third gives its default too, although 90 could be
// read.
static float list_float(ListReader* r, float def)
{
    if (r->failed)
        return def;
    char* end = nullptr;
    double v = strtod(r->pos, &end);
    // strtod skips leading blanks and tabs by itself; an unmoved end means that no number was
    // there.
    if (end == r->pos) {
        r->failed = true;
        return def;
    }
    r->pos = end;
    return (float)v;
}

// The whole-number partner of list_float, sharing its position and failure flag, so the two can be
// mixed within one list.
static long list_long(ListReader* r, long def)
{
    if (r->failed)
        return def;
    char* end = nullptr;
    // Base 0 also accepts C prefixes: 0x10 reads as 16 and 010 as 8.
    long v = strtol(r->pos, &end, 0);
    if (end == r->pos) {
        r->failed = true;
        return def;
    }
    r->pos = end;
    return v;
}

// Appends one formatted number; the value text is long enough for any float.
static void append(char* text, size_t size, const char* format, double value)
{
    size_t used = strlen(text);
    // Keeps size - used from wrapping round to a huge length. A number that does not fit is cut,
    // and the text stays terminated.
    if (used < size)
        snprintf(text + used, size - used, format, value);
}

// The leading blank separates the number from the one before it.
static void append_int(char* text, size_t size, int value)
{
    size_t used = strlen(text);
    if (used < size)
        snprintf(text + used, size - used, " %d", value);
}

// Six floats of up to ~40 digits each fit easily.
const int LIST_WRITE_SIZE = 1024;

static void transfer_lissajous(Settings* settings, bool save, int n)
{
    char key[KEY_NAME_SIZE];
    // Padded to three digits: n = 2 gives "PlasmaLissajous002Settings". These names are what
    // existing files hold, so the padding must stay.
    snprintf(key, sizeof key, "PlasmaLissajous%03uSettings", (unsigned)n);
    LissajousSettings* field = &settings->PlasmaLissajous[n];
    const LissajousSettings* def = &default_settings.PlasmaLissajous[n];

    if (save) {
        char text[LIST_WRITE_SIZE] = "";
        append(text, sizeof text, " %f", field->X.Amplitude);
        append(text, sizeof text, " %f", field->X.Frequency);
        append(text, sizeof text, " %f", field->X.Phase);
        // The tab only sets the X and Y groups apart for a human reader; loading skips it like a
        // blank. The -1 leaves room for the terminator strncat adds.
        strncat(text, "\t", sizeof text - strlen(text) - 1);
        append(text, sizeof text, " %f", field->Y.Amplitude);
        append(text, sizeof text, " %f", field->Y.Frequency);
        append(text, sizeof text, " %f", field->Y.Phase);
        set_config_string("PLASMASETTINGS", key, text);
        return;
    }
    ListReader r;
    start_list(&r, "PLASMASETTINGS", key);
    // The numbers carry no names, so this order must match the one written above. A value of three
    // numbers sets X and leaves all of Y at its defaults.
    field->X.Amplitude = list_float(&r, def->X.Amplitude);
    field->X.Frequency = list_float(&r, def->X.Frequency);
    field->X.Phase = list_float(&r, def->X.Phase);
    field->Y.Amplitude = list_float(&r, def->Y.Amplitude);
    field->Y.Frequency = list_float(&r, def->Y.Frequency);
    field->Y.Phase = list_float(&r, def->Y.Phase);
}

// Stored like a Lissajous figure, as one key for each wave, with n from 0 to 2 used unpadded in
// the name.
static void transfer_wave(Settings* settings, bool save, int n)
{
    char key[KEY_NAME_SIZE];
    snprintf(key, sizeof key, "PlasmaColourSpaceStimulationWave%1uSettings", (unsigned)n);
    StimulationWaveSettings* field = &settings->PlasmaColourSpaceStimulationWave[n];
    const StimulationWaveSettings* def = &default_settings.PlasmaColourSpaceStimulationWave[n];

    if (save) {
        char text[LIST_WRITE_SIZE] = "";
        append(text, sizeof text, " %f", field->Amplitude);
        append(text, sizeof text, " %f", field->Frequency);
        append_int(text, sizeof text, field->Cycles);
        append(text, sizeof text, " %f", field->Phase);
        set_config_string("PLASMACOLOURSETTINGS", key, text);
        return;
    }
    ListReader r;
    start_list(&r, "PLASMACOLOURSETTINGS", key);
    field->Amplitude = list_float(&r, def->Amplitude);
    field->Frequency = list_float(&r, def->Frequency);
    // Cycles is the one whole number, and it sits third in the list when written as well as when
    // read.
    field->Cycles = (int32_t)list_long(&r, def->Cycles);
    field->Phase = list_float(&r, def->Phase);
}

// Both arrays must hold three entries. Flags of -1, 0, 0 are written as " 1 0 0" and load as -1,
// 0, 0 again.
static void transfer_flags(bool save, const char* key, int32_t* flags, const int32_t* defs)
{
    if (save) {
        char text[64] = "";
        for (int i = 0; i < 3; i++)
            append_int(text, sizeof text, flags[i] != 0);
        set_config_string("PLASMAEFFECTSSETTINGS", key, text);
        return;
    }
    ListReader r;
    start_list(&r, "PLASMAEFFECTSSETTINGS", key);
    // A default goes through the same test, so the result is 0 or -1 wherever the number came
    // from.
    for (int i = 0; i < 3; i++)
        flags[i] = list_long(&r, defs[i]) != 0 ? -1 : 0;
}

// --- the key table, walked in one direction or the other -----------------------

void transfer_settings(Settings* settings, bool save)
{
    Settings& s = *settings;
    const Settings& d = default_settings;

    // A null section puts this key at the top of the file, ahead of any section heading.
    transfer_text(save, nullptr, "settingsname", s.settingsname, d.settingsname, sizeof s.settingsname);
    transfer_float(save, "GLOBALSETTINGS", "GlobalSpeed", &s.GlobalSpeed, d.GlobalSpeed);
    transfer_bool(save, "PROGRAMSETTINGS", "UseIdlePriorityClass", &s.UseIdlePriorityClass,
                  d.UseIdlePriorityClass);
    transfer_int(save, "IMAGESETTINGS", "ImageSource", &s.ImageSource, d.ImageSource);
    transfer_text(save, "IMAGESETTINGS", "ImageFileName", s.ImageFileName, d.ImageFileName,
                  sizeof s.ImageFileName);

    const char* R = "RENDERINGSETTINGS";
    transfer_int(save, R, "ImageResSource", &s.ImageResSource, d.ImageResSource);
    transfer_int(save, R, "ImageCustomWidth", &s.ImageCustomWidth, d.ImageCustomWidth);
    transfer_int(save, R, "ImageCustomHeight", &s.ImageCustomHeight, d.ImageCustomHeight);
    transfer_int(save, R, "ImageCustomBPP", &s.ImageCustomBPP, d.ImageCustomBPP);
    transfer_bool(save, R, "ZoomImageToScreen", &s.ZoomImageToScreen, d.ZoomImageToScreen);
    transfer_bool(save, R, "MaintainAspectWhenZooming", &s.MaintainAspectWhenZooming,
                  d.MaintainAspectWhenZooming);
    transfer_bool(save, R, "ExpandPlasmaToFillScreen", &s.ExpandPlasmaToFillScreen,
                  d.ExpandPlasmaToFillScreen);
    transfer_bool(save, R, "ConfineEverythingToSquare", &s.ConfineEverythingToSquare,
                  d.ConfineEverythingToSquare);
    transfer_int(save, R, "RenderingType", &s.RenderingType, d.RenderingType);
    transfer_bool(save, R, "DisplayStats", &s.DisplayStats, d.DisplayStats);
    transfer_bool(save, R, "AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes",
                  &s.AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes,
                  d.AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes);
    transfer_bool(save, R, "SetSourceBPPTo32If24", &s.SetSourceBPPTo32If24, d.SetSourceBPPTo32If24);
    transfer_bool(save, R, "Disable24BPP", &s.Disable24BPP, d.Disable24BPP);
    transfer_bool(save, R, "Disable8BPP", &s.Disable8BPP, d.Disable8BPP);

    const char* P = "PLASMASETTINGS";
    transfer_float(save, P, "GlobalPlasmaSpeed", &s.GlobalPlasmaSpeed, d.GlobalPlasmaSpeed);
    transfer_float(save, P, "GlobalPlasmaSeedMultiplier", &s.GlobalPlasmaSeedMultiplier,
                   d.GlobalPlasmaSeedMultiplier);
    transfer_float(save, P, "PlasmaSeed1", &s.PlasmaSeed1, d.PlasmaSeed1);
    transfer_float(save, P, "PlasmaSeed2", &s.PlasmaSeed2, d.PlasmaSeed2);
    // The bound must match the size of the PlasmaLissajous array, as the helper indexes the record
    // and the defaults with n unchecked.
    for (int n = 0; n < 4; n++)
        transfer_lissajous(settings, save, n);
    transfer_float(save, P, "PlasmaRollSpeed", &s.PlasmaRollSpeed, d.PlasmaRollSpeed);
    transfer_bool(save, P, "FullIntensityWrap", &s.FullIntensityWrap, d.FullIntensityWrap);
    transfer_byte(save, P, "Intensity", &s.Intensity, d.Intensity);
    transfer_float(save, P, "IntensityRiseTime", &s.IntensityRiseTime, d.IntensityRiseTime);
    transfer_bool(save, P, "ConfineLissajoussesToSquare", &s.ConfineLissajoussesToSquare,
                  d.ConfineLissajoussesToSquare);

    const char* C = "PLASMACOLOURSETTINGS";
    transfer_float(save, C, "GlobalPlasmaColourSpeed", &s.GlobalPlasmaColourSpeed,
                   d.GlobalPlasmaColourSpeed);
    transfer_int(save, C, "PaletteSource", &s.PaletteSource, d.PaletteSource);
    transfer_int(save, C, "FunkyPaletteEffectColourSpace", &s.FunkyPaletteEffectColourSpace,
                 d.FunkyPaletteEffectColourSpace);
    // Three waves, again indexed without a check in the helper.
    for (int n = 0; n < 3; n++)
        transfer_wave(settings, save, n);
    transfer_text(save, C, "ExternalPaletteFileName", s.ExternalPaletteFileName,
                  d.ExternalPaletteFileName, sizeof s.ExternalPaletteFileName);

    const char* E = "PLASMAEFFECTSSETTINGS";
    transfer_int(save, E, "UseColorSpace", &s.UseColorSpace, d.UseColorSpace);
    // Each colour space keeps its own flags, so all three sets are stored whichever one
    // UseColorSpace selects.
    transfer_flags(save, "ColorSpaceFlags_RGB", s.ColorSpaceFlags_RGB, d.ColorSpaceFlags_RGB);
    transfer_flags(save, "ColorSpaceFlags_HSV", s.ColorSpaceFlags_HSV, d.ColorSpaceFlags_HSV);
    transfer_flags(save, "ColorSpaceFlags_HLS", s.ColorSpaceFlags_HLS, d.ColorSpaceFlags_HLS);

    transfer_int(save, "FRAMERATESETTINGS", "FrameRate", &s.FrameRate, d.FrameRate);
}

void select_ini_file(Settings* load_into)
{
    char path[FILE_NAME_SIZE];
    ini_file_path(path, sizeof path);
    // With false the file on disk stays as it is even when its text needs repair; the load below
    // then reads the repaired text from memory.
    select_config_safely(path, false);
    if (load_into)
        transfer_settings(load_into, false);
}
