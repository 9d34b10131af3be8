/*
 * Defines the global plasma state, zeroed at start, so its buffer pointers begin null.
 */
#include "plasma/plasma_state.h"

PlasmaState plasma = {};
