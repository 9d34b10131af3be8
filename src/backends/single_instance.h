// The guard that lets one full-screen run at a time, across processes.
#pragma once

// The name of the guard, and the program its lock belongs to (which names
// the lock folder when there is no $XDG_RUNTIME_DIR).
const char SINGLE_INSTANCE_NAME[] = "Lumivortex Screensaver";
const char SINGLE_INSTANCE_PROGRAM[] = "lumivortex";

// False when another run holds it.
bool acquire_single_instance();
void release_single_instance();
