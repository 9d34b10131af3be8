// Allegro's configuration reader decodes the file as UTF-8 and never returns
// on some malformed sequences (a 6-byte form above 0x3FFFFFFF), and it opens
// a FIFO in its place and waits. The INI file is made the configuration
// through this guard instead of set_config_file.
#pragma once

#include <cstddef>
#include <string>

// The text with every byte that does not belong to well-formed UTF-8
// replaced by '?'; well-formed text comes back unchanged.
std::string repaired_utf8(const char* data, size_t size);

// Makes `path` the library's configuration, as set_config_file does, when it
// is missing or a regular file of well-formed text. Otherwise the library
// gets the repaired text as configuration data (nothing is written back);
// with `repair_file` set, the repaired text is first written to the file,
// which is then selected as usual. Anything but a regular file gives an
// empty configuration.
void select_config_safely(const char* path, bool repair_file);
