/*
 * Provides the storage that run_role hands to construct_settings before serving a role.
 */
#include "program/live_settings.h"

Settings live_settings;
