/*
 * Defines the one global Settings object, which lasts the whole run.
 */
#include "dialog/live_settings.h"

Settings live_settings;
