// The program's entry: one letter of the hosts' command line picks the role.
#pragma once

struct CommandLine {
    char role;           // the role letter as given (not yet lower-cased); NUL when empty
    bool handle_given;   // a blank or ':' followed the letter
    unsigned long window;  // the X window id after it, read as atoi reads it
};

// Splits a command line: optional '-' or '/', the letter, then " n" or ":n".
CommandLine parse_command_line(const char* text);

enum Role {
    FullScreenRole,
    SettingsRole,
    PreviewRole,
    PasswordRole,
};

// The role the letter names: a, c and p in either case; any other letter,
// or none, is the full screen, as hosts and shortcuts expect.
Role role_of(const CommandLine& c);

// Serves the role the command line names; the process's exit code.
int run_role(const char* command_line);

// Asks the system to change the screensaver password; always 0.
int change_password(unsigned long parent);

