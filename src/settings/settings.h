// The one record of everything a user can change, and its hard-coded defaults.
#pragma once

#include <cstdint>

enum ImageSource {
    NoImage = 1,
    BuiltInImage = 2,
    Desktop = 3,
    DesktopWallpaper = 4,
    ImageFile = 5,
};

// Every value other than CustomResolution acts as ImageResolution.
enum ImageResSource {
    ImageResolution = 1,
    CustomResolution = 2,
};

enum RenderingType {
    StraightToScreen = 1,
    DoubleBuffered = 2,
    PageFlipped = 3,
    TripleBuffered = 4,
};

enum PaletteSource {
    SimplePalette = 1,
    FunkyPalette = 2,
    CustomPalette = 3,
};

enum ColourSpace {
    ColourSpaceRGB = 1,
    ColourSpaceHSV = 2,
    ColourSpaceHLS = 3,
};

// Capacities of the text fields, terminator included.
const int SETTINGS_NAME_SIZE = 256;
const int FILE_NAME_SIZE = 261;

struct LissajousAxis {
    float Amplitude;  // fraction of the half-extent
    float Frequency;  // cycles per second at a combined speed factor of 1
    float Phase;      // degrees
};

struct LissajousSettings {
    LissajousAxis X;
    LissajousAxis Y;
};

struct StimulationWaveSettings {
    float Amplitude;
    float Frequency;
    int32_t Cycles;
    float Phase;
};

// Flat record in INI key order. Booleans are ints: 0 is false, anything else
// true (-1 when read from the INI file, 1 when set by the dialog).
struct Settings {
    char settingsname[SETTINGS_NAME_SIZE];

    // GLOBALSETTINGS
    float GlobalSpeed;

    // PROGRAMSETTINGS
    int32_t UseIdlePriorityClass;

    // IMAGESETTINGS
    int32_t ImageSource;
    char ImageFileName[FILE_NAME_SIZE];

    // RENDERINGSETTINGS
    int32_t ImageResSource;
    int32_t ImageCustomWidth;
    int32_t ImageCustomHeight;
    int32_t ImageCustomBPP;
    int32_t ZoomImageToScreen;
    int32_t MaintainAspectWhenZooming;
    int32_t ExpandPlasmaToFillScreen;
    int32_t ConfineEverythingToSquare;
    int32_t RenderingType;
    int32_t DisplayStats;
    int32_t AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes;
    int32_t SetSourceBPPTo32If24;
    int32_t Disable24BPP;
    int32_t Disable8BPP;

    // PLASMASETTINGS
    float GlobalPlasmaSpeed;
    float GlobalPlasmaSeedMultiplier;
    float PlasmaSeed1;
    float PlasmaSeed2;
    LissajousSettings PlasmaLissajous[4];
    float PlasmaRollSpeed;
    int32_t FullIntensityWrap;
    uint8_t Intensity;
    float IntensityRiseTime;
    int32_t ConfineLissajoussesToSquare;

    // PLASMACOLOURSETTINGS
    float GlobalPlasmaColourSpeed;
    int32_t PaletteSource;
    int32_t FunkyPaletteEffectColourSpace;
    StimulationWaveSettings PlasmaColourSpaceStimulationWave[3];
    char ExternalPaletteFileName[FILE_NAME_SIZE];

    // PLASMAEFFECTSSETTINGS
    int32_t UseColorSpace;
    int32_t ColorSpaceFlags_RGB[3];  // red, green, blue
    int32_t ColorSpaceFlags_HSV[3];  // hue, saturation, value
    int32_t ColorSpaceFlags_HLS[3];  // hue, lightness, saturation

    // FRAMERATESETTINGS: a section of its own, so older files load unchanged
    int32_t FrameRate;  // at most this many frames a second; 0 for the display's rate
};

// The frame rates the dialog offers; 0 is the display's own rate.
const int32_t FRAME_RATE_CHOICES[] = {0, 60, 30, 20};
// A limit below this is raised to it: slower frames would be steps too
// long for the motion to look like motion.
const int32_t LOWEST_FRAME_RATE = 10;
// A limit above this is no limit: no display is faster.
const int32_t HIGHEST_FRAME_RATE = 500;

// The limit a FrameRate value asks for, in frames a second: 0 for none
// (0, a negative or a value past HIGHEST_FRAME_RATE), else at least
// LOWEST_FRAME_RATE.
int32_t frame_rate_limit(int32_t FrameRate);

extern const Settings default_settings;

// Construction empties the three text fields; the rest comes from loading or assignment.
void construct_settings(Settings* s);

// Copies every field; text fields up to their capacity minus one, always terminated.
void assign_settings(Settings* dst, const Settings* src);

// The three flags of a colour space (1 RGB, 2 HSV, 3 HLS), or null for any other value.
const int32_t* colour_space_flags(const Settings* s, int colour_space);
