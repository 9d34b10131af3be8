// The INI reader over arbitrary file text (repaired as the program does), then the engine with what it
// read, then a save and a second load of the written text.
#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine_driver.h"
#include "settings/ini_file.h"
#include "settings/ini_text_guard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As the program selects its file: the library's reader never sees
    // malformed UTF-8, on which it does not return.
    std::string text = config_text_for_reader((const char*)data, size);
    set_config_data(text.data(), (int)text.size());
    Settings settings;
    construct_settings(&settings);
    transfer_settings(&settings, false);
    uint8_t numbers[8];
    for (int i = 0; i < 8; i++)
        numbers[i] = size ? data[(size_t)i * 131 % size] : 0;
    EngineRun run = engine_run_from(numbers, sizeof numbers);
    run.pixels = data;
    run.pixel_count = size;
    run_engine(run, &settings);
    transfer_settings(&settings, true);
    transfer_settings(&settings, false);
    return 0;
}
