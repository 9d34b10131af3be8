// The command line of lumivortex before any role starts: the screensaver
// hosts' forms (/s, /c, /p ID, /a, any letter) pass through unchanged, GNU
// long options (--help, --version, --fullscreen, --settings, --preview ID)
// and -h are answered or turned into those forms.
#pragma once

#include <string>

enum InfoRequest {
    NoInfoRequest,  // a role to run: `command_line` names it
    HelpRequest,
    VersionRequest,
    BadArguments,   // `error` says why; exit status 2
};

struct ProgramArguments {
    InfoRequest request = NoInfoRequest;
    std::string command_line;  // the hosts' form run_role reads: "/s", "/p 1234", or the arguments joined
    std::string error;         // the line after "lumivortex: "
};

// GNU's exit status for a command line that is not understood.
const int BAD_ARGUMENTS_STATUS = 2;

extern const char LUMIVORTEX_USAGE[];

// Reads the arguments (without the program name). Only the first argument
// decides: "-h" or one that begins with "--" is an option, everything else
// ("/h", "-H", "-help" included) is the hosts' form, joined with blanks, its
// leading blanks removed.
ProgramArguments read_arguments(int argc, const char* const* argv);

// What --version prints for `program`: its name and version on the first
// line, then the copyright and the licence.
std::string version_text(const char* program);

// The two lines about a command line that is not understood, as GNU programs
// write them on stderr.
std::string bad_arguments_text(const char* program, const std::string& error);
