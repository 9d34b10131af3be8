// The two radial byte tables read by every frame, and the field buffer.
#pragma once

#include <cstdint>

#include "plasma/plasma_state.h"
#include "settings/settings.h"

// Allocates and fills tables and field for a W x H plasma; sets the source
// speeds and phases and clears roll. False on a failed allocation (the
// caller then calls free_wave_tables).
bool build_wave_tables(PlasmaState* plasma, const Settings* s, int width, int height);
// Safe on a partly built set and when called twice.
void free_wave_tables(PlasmaState* plasma);
uint8_t* get_plasma_field(const PlasmaState* plasma);
