// The command line of lumivortex: the hosts' forms, GNU long options, the
// texts of --help and --version.
#include "program/info_request.h"

#include <cstring>

#include "lumivortex_version.h"
#include "program/saver_options.h"

// The extern declaration in info_request.h gives this const array external linkage; without that
// include it would be private to this unit and main could not print it. main writes it with fputs,
// which adds no newline, so the text must end with its own.
const char LUMIVORTEX_USAGE[] =
    "Usage: lumivortex [/s | /c | /p ID | /a]\n"
    "       lumivortex [--fullscreen | --settings | --preview ID]\n"
    "       lumivortex --help | --version\n"
    "The Lumivortex plasma screensaver, for X11 and Wayland.\n"
    "\n"
    "  (nothing), /s, --fullscreen  run full screen (on Wayland: cover every output);\n"
    "                               a key, mouse movement or switch away ends it\n"
    "  /c, --settings               open the settings dialog\n"
    "  /p ID, --preview ID          draw a live preview inside the X window ID\n"
    "                               (decimal; --preview also takes 0x hexadecimal)\n"
    "  /a                           the password-change request (nothing to change\n"
    "                               on Linux)\n"
    "  -h, --help                   show this text and exit\n"
    "  --version                    show the version and the licence and exit\n"
    "\n"
    "The forms with '/' are those of screensaver hosts and shortcuts: the switch\n"
    "may be '-' or '/' and the letter upper or lower case; only the letter counts,\n"
    "and any letter but a, c and p runs full screen. A window id follows it after\n"
    "a blank or a colon (/c:ID, /p ID). Only the first argument decides.\n"
    "An argument that begins with '--' is a long option; an unknown one is an\n"
    "error (exit status 2).\n"
    "\n"
    "Settings come from ~/.config/lumivortex/lumivort.ini for a copy installed\n"
    "under /usr or /opt (or in a folder it cannot write), else from lumivort.ini\n"
    "beside the program.\n"
    "X11 screen-saver hosts and Wayland compositors start lumivortex-saver instead\n"
    "(lumivortex-saver --help).\n";

namespace {

// The error carries neither program name nor newline, since bad_arguments_text adds both.
ProgramArguments bad(const std::string& error)
{
    ProgramArguments a;
    a.request = BadArguments;
    a.error = error;
    return a;
}

// The request keeps its default, NoInfoRequest, which is what lets main go on to run_role.
ProgramArguments role(const std::string& command_line)
{
    ProgramArguments a;
    a.command_line = command_line;
    return a;
}

// The hosts' form: the arguments joined, as a host's single command line.
ProgramArguments hosts_form(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; i++) {
        // One blank goes between arguments, so "/p" and "1234" become "/p 1234", which
        // parse_command_line splits at that blank.
        if (i > 0)
            line += ' ';
        line += argv[i];
    }
    // The letter must come first for parse_command_line. A line that is empty or all blanks is
    // erased whole, and the empty result runs full screen.
    size_t start = line.find_first_not_of(' ');
    line.erase(0, start == std::string::npos ? line.size() : start);
    return role(line);
}

// A GNU long option in argv[0]; argv[1] may be its value.
ProgramArguments long_option(int argc, const char* const* argv)
{
    const char* arg = argv[0];
    // Only the first '=' splits. "--preview=" leaves an empty value rather than a null one, so the
    // next argument is not taken and parse_window_id refuses it.
    const char* equals = strchr(arg, '=');
    std::string name = equals ? std::string(arg, equals - arg) : std::string(arg);
    const char* value = equals ? equals + 1 : nullptr;

    // --help and --version answer whatever follows them, as GNU programs do.
    bool takes_value = name == "--preview";
    bool known = takes_value || name == "--help" || name == "--version" || name == "--fullscreen" ||
                 name == "--settings";
    // The name is judged before its value, so "--foo=1" is reported as unrecognized and not as
    // taking no argument.
    if (!known)
        return bad("unrecognized option '" + std::string(arg) + "'");
    if (value && !takes_value)
        return bad("option '" + name + "' doesn't allow an argument");
    if (name == "--help")
        return ProgramArguments{HelpRequest, "", ""};
    if (name == "--version")
        return ProgramArguments{VersionRequest, "", ""};

    // Counts the arguments consumed so far. For "--preview 12 x" it reaches 2, and argv[2], "x",
    // is then reported as the extra operand.
    int used = 1;
    if (takes_value && !value) {
        if (argc < 2)
            return bad("option '" + name + "' requires an argument");
        value = argv[used++];
    }
    if (used < argc)
        return bad("extra operand '" + std::string(argv[used]) + "'");
    if (name == "--fullscreen")
        return role("/s");
    if (name == "--settings")
        return role("/c");
    // The id is rewritten in decimal because parse_command_line reads base 10 only: "0x1F" becomes
    // "/p 31", while passed through unchanged it would be read as 0. Zero is refused here, so this
    // path does not reach the parentless preview.
    unsigned long window = 0;
    if (!parse_window_id(value, &window))
        return bad(name + ": '" + value + "' is not a window id (decimal, or hexadecimal with 0x)");
    return role("/p " + std::to_string(window));
}

}  // namespace

ProgramArguments read_arguments(int argc, const char* const* argv)
{
    // No arguments give an empty line, whose missing letter means full screen. The test must come
    // first, since the ones below read argv[0].
    if (argc < 1)
        return role("");
    if (strcmp(argv[0], "-h") == 0)
        return ProgramArguments{HelpRequest, "", ""};
    // "--" ends the options: what follows is the hosts' form.
    if (strcmp(argv[0], "--") == 0)
        return hosts_form(argc - 1, argv + 1);
    // The exact "--" has to be handled before this prefix test, which matches it too and would
    // have it rejected as an unknown option.
    if (strncmp(argv[0], "--", 2) == 0)
        return long_option(argc, argv);
    return hosts_form(argc, argv);
}

std::string version_text(const char* program)
{
    return std::string(program) + " " + LUMIVORTEX_VERSION +
           "\n"
           "Copyright 2026 The Lumivortex developers\n"
           "License: MIT <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string bad_arguments_text(const char* program, const std::string& error)
{
    return std::string(program) + ": " + error + "\nTry '" + program + " --help' for more information.\n";
}
