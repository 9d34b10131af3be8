// Why a run could not start: its kind, the line for stderr and the text of
// the full-screen error screen. The run core returns it; each backend tells
// the user in its own way (the error screen, a line, the preview's text).
#pragma once

#include <string>

enum class RunFailureKind {
    NoFailure,
    ImageFileMissing,
    ImageFileUnreadable,
    WallpaperUnreadable,  // the desktop's wallpaper setting names no file that loads
    PaletteFileMissing,
    PaletteFileUnreadable,
    ModeRefused,       // the screen cannot take the mode, nor one of the driver's list
    TimersNotStarted,  // the mode is set, but the frames cannot be timed
    NotPrepared,       // the picture could not be prepared (memory, a cancel)
};

struct RunFailure {
    RunFailureKind kind = RunFailureKind::NoFailure;
    std::string line;         // after the program's name on stderr
    std::string screen_text;  // the error screen's first line; empty where it has none
};

// The failures of a file of the run (`kind`: "image file", "palette file"):
// one that is not there, with the system's reason; one that is there but did
// not load, with the system's reason when it cannot be opened, else what is
// wrong with it (larger than `most_bytes`, or no picture at all).
RunFailure missing_file_failure(RunFailureKind kind, const char* what, const char* name);
RunFailure unreadable_file_failure(RunFailureKind kind, const char* what, const char* name, long most_bytes);

RunFailure wallpaper_failure();
// The failure of a preparation that gives no reason of its own.
RunFailure preparation_failure();

// The failure's line on stderr, after the program's name.
void print_run_failure(const RunFailure& failure);
