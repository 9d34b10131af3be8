// Replacing a file whole: the new content goes into a file of its own beside
// the old one, reaches the disk, and is renamed over the old one. A crash, a
// kill or a full disk at any moment leaves the old file or the new one,
// never a mix, and a reader sees one or the other.
#pragma once

#include <string>

struct FileReplacement {
    std::string target;     // the file replaced: symbolic links followed to their end
    std::string temporary;  // the new file beside it, until committed or abandoned
    int descriptor = -1;    // open on the new file, to flush it
};

// The file that `path` ends at through symbolic links; it may not exist yet.
// A relative link is taken from the folder of the link.
std::string final_link_target(const std::string& path);

// Starts replacing the file at `path` (through its links): creates the new
// file beside the target, holding `text`, with the target's permission bits
// (a new file's as the umask makes them). False when it cannot be made or
// written whole; nothing is then left behind.
bool begin_file_replacement(const std::string& path, const std::string& text, FileReplacement* r);

// Flushes the new file to disk and renames it over the target, then flushes
// the folder. False when any step fails: the new file is removed and the
// target keeps its old content.
bool commit_file_replacement(FileReplacement* r);

// Removes the new file; the target stays as it was.
void abandon_file_replacement(FileReplacement* r);

// The whole content of a regular file; false for anything else or an error.
bool read_regular_file(const std::string& path, std::string* text);

// What a replacement of `path` (through its links) starts from: the text of
// a regular file, or an empty text when nothing is there. False when
// something else is there or it cannot be read.
bool read_file_to_replace(const std::string& path, std::string* text);
