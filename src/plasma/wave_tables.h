// The two radial byte tables read by every frame, and the field buffer.
#pragma once

#include <cstdint>

#include "colour/row_work.h"
#include "plasma/plasma_state.h"
#include "settings/settings.h"

// Allocates and fills tables and field for a W x H plasma; sets the source
// speeds and phases and clears roll. False on a failed allocation (the
// caller then calls free_wave_tables).
bool build_wave_tables(PlasmaState* plasma, const Settings* s, int width, int height,
                       const RowWork* work = nullptr);
// Safe on a partly built set and when called twice.
void free_wave_tables(PlasmaState* plasma);
uint8_t* get_plasma_field(const PlasmaState* plasma);

// The two (2 half_width) x (2 half_height) tables for wave numbers k1 (the
// distance table) and k2 (the sine table). The tables are symmetric about
// the centre's row and column, so each sample is worked out once for all
// four quadrants; `work` spreads the rows.
void fill_wave_tables(uint8_t* distance, uint8_t* sine, int half_width, int half_height, float k1, float k2,
                      const RowWork* work = nullptr);
// The same, every sample worked out on its own: the reference.
void fill_wave_tables_reference(uint8_t* distance, uint8_t* sine, int half_width, int half_height, float k1, float k2);
