/*
 * Starts Allegro, then selects the INI file; a non-null load_into does so even when open_ini is
 * false.
 */
#include "display/library_start.h"

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "settings/ini_file.h"

bool start_library(bool autodetect_system, bool open_ini, Settings* load_into)
{
    // Passing atexit lets Allegro register its own shutdown.
    if (install_allegro(autodetect_system ? SYSTEM_AUTODETECT : SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    if (open_ini || load_into)
        select_ini_file(load_into);
    return true;
}
