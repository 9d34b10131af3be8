// The engine's set-up and frames with arbitrary settings: every field of the
// record may hold any bit pattern (NaN, infinities, extremes, negative sizes,
// enumerations out of range).
#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "engine_driver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    EngineRun run = engine_run_from(data, size);
    Settings s;
    assign_settings(&s, &default_settings);
    size_t n = size - 8 < sizeof s ? size - 8 : sizeof s;
    memcpy(&s, data + 8, n);
    s.settingsname[SETTINGS_NAME_SIZE - 1] = '\0';
    s.ImageFileName[FILE_NAME_SIZE - 1] = '\0';
    s.ExternalPaletteFileName[FILE_NAME_SIZE - 1] = '\0';
    run_engine(run, &s);
    return 0;
}
