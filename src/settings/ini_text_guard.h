// Allegro's configuration reader decodes the file as UTF-8 and never returns
// on some malformed sequences (a 6-byte form above 0x3FFFFFFF), and it opens
// a FIFO in its place and waits. It also writes past its line buffer when a
// multi-byte character straddles the buffer's end. The INI file is made the
// configuration through this guard instead of set_config_file.
#pragma once

#include <cstddef>
#include <string>

// The text with every byte that does not belong to well-formed UTF-8
// replaced by '?'; well-formed text comes back unchanged.
std::string repaired_utf8(const char* data, size_t size);

// The repaired text with each line the reader would overflow on given
// leading spaces (skipped before a name), or, failing that, '?' for its
// multi-byte characters. Other lines come back unchanged.
std::string config_text_for_reader(const char* data, size_t size);

// Makes `path` the library's configuration, as set_config_file does, when it
// is missing or a regular file the reader takes as it is. Otherwise the
// library gets the readable text as configuration data (nothing is written
// back); with `repair_file` set, that text is first written to the file,
// which is then selected as usual. Anything but a regular file gives an
// empty configuration.
void select_config_safely(const char* path, bool repair_file);
