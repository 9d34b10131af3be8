// The program's entry: one letter of the command line picks the role.
#pragma once

#include "platform/win_types.h"

extern HINSTANCE app_instance;
extern HINSTANCE app_prev_instance;

struct CommandLine {
    char role;           // the role letter as given (not yet lower-cased); NUL when empty
    bool handle_given;   // a blank or ':' followed the letter
    HWND window;         // the number after it, read as atoi reads it
};

// Splits a command line: optional '-' or '/', the letter, then " n" or ":n".
CommandLine parse_command_line(const char* text);

int WinMain(HINSTANCE instance, HINSTANCE prev_instance, const char* command_line, int show_command);

// Asks the system to change the screensaver password; always 0.
int change_password(HWND parent);

bool acquire_single_instance();
void release_single_instance();
