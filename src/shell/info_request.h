// --help and --version of lumivortex, answered before any role starts.
#pragma once

enum InfoRequest {
    NoInfoRequest,
    HelpRequest,
    VersionRequest,
};

extern const char LUMIVORTEX_USAGE[];

// Looks at the arguments (without the program name). Only a first argument of
// exactly "--help", "-h" or "--version" asks for information; everything else,
// "/h" and "-H" included, keeps its meaning as a role letter.
InfoRequest info_request(int argc, const char* const* argv);
