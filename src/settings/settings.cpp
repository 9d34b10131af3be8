#include "settings/settings.h"

#include "system/utf8_prefix.h"

#include <cstring>

// Float literals are the single-precision values nearest to the decimals,
// so they survive a "%f" round trip through the INI file unchanged.
const Settings default_settings = {
    "Lumivortex settings generated from hardcoded default settings",
    1.0f,  // GlobalSpeed
    -1,    // UseIdlePriorityClass
    Desktop,
    "lv_patrn.png",
    ImageResolution,
    640,
    480,
    32,
    -1,  // ZoomImageToScreen
    -1,  // MaintainAspectWhenZooming
    0,   // ExpandPlasmaToFillScreen
    0,   // ConfineEverythingToSquare
    TripleBuffered,
    0,   // DisplayStats
    -1,  // AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes
    -1,  // SetSourceBPPTo32If24
    0,   // Disable24BPP
    0,   // Disable8BPP
    3.333333f,  // GlobalPlasmaSpeed
    1.0f,       // GlobalPlasmaSeedMultiplier
    0.2f,       // PlasmaSeed1
    9.5f,       // PlasmaSeed2
    {
        {{1.0f, 0.143239f, 90.0f}, {1.0f, -0.095493f, 0.0f}},
        {{1.0f, 0.040585f, 0.0f}, {1.0f, -0.047746f, 90.0f}},
        {{1.0f, 0.190986f, 90.0f}, {1.0f, -0.07162f, 0.0f}},
        {{1.0f, 0.167113f, 90.0f}, {1.0f, -0.023873f, 0.0f}},
    },
    1.5f,  // PlasmaRollSpeed
    0,     // FullIntensityWrap
    96,    // Intensity
    0.0f,  // IntensityRiseTime
    0,     // ConfineLissajoussesToSquare
    1.0f,  // GlobalPlasmaColourSpeed
    FunkyPalette,
    ColourSpaceRGB,  // FunkyPaletteEffectColourSpace
    {
        {1.0f, 0.047746f, 1, 120.0f},
        {1.0f, -0.047746f, 1, 180.0f},
        {1.0f, 0.095493f, 1, 240.0f},
    },
    "Atari8BitPalette.pcx",
    ColourSpaceHLS,  // UseColorSpace
    {0, 0, -1},
    {-1, 0, 0},
    {0, 0, -1},
    0,  // FrameRate: the display's
};

void construct_settings(Settings* s)
{
    s->settingsname[0] = '\0';
    s->ImageFileName[0] = '\0';
    s->ExternalPaletteFileName[0] = '\0';
}

static void copy_text(char* dst, const char* src, size_t capacity)
{
    size_t n = utf8_prefix_length(src, capacity - 1);
    memmove(dst, src, n);
    dst[n] = '\0';
}

void assign_settings(Settings* dst, const Settings* src)
{
    if (dst == src)
        return;
    // Text buffers may hold stale bytes past their terminator; copying the
    // whole record first and then each text up to its end keeps them tidy.
    *dst = *src;
    copy_text(dst->settingsname, src->settingsname, sizeof dst->settingsname);
    copy_text(dst->ImageFileName, src->ImageFileName, sizeof dst->ImageFileName);
    copy_text(dst->ExternalPaletteFileName, src->ExternalPaletteFileName,
              sizeof dst->ExternalPaletteFileName);
}

int32_t frame_rate_limit(int32_t FrameRate)
{
    if (FrameRate <= 0 || FrameRate > HIGHEST_FRAME_RATE)
        return 0;
    return FrameRate < LOWEST_FRAME_RATE ? LOWEST_FRAME_RATE : FrameRate;
}

const int32_t* colour_space_flags(const Settings* s, int colour_space)
{
    switch (colour_space) {
    case ColourSpaceRGB: return s->ColorSpaceFlags_RGB;
    case ColourSpaceHSV: return s->ColorSpaceFlags_HSV;
    case ColourSpaceHLS: return s->ColorSpaceFlags_HLS;
    default: return nullptr;
    }
}
