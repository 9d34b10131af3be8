// The command line and the roles it selects.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "lumivortex_version.h"
#include "shell/entry.h"
#include "shell/info_request.h"
#include "system/instance_lock.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// One command line and what the parser must make of it.
struct CommandLineCase {
    const char* text;
    char role;  // lower-cased role letter, NUL for an empty line
    bool handle_given;
    unsigned long window;
};

// The switch character may be a slash, a dash or absent. A handle counts only after a colon or
// blanks: "/p 5678" gives 5678, but "/p5678" gives none. Text that is no number still counts as a
// given handle, with the value 0, and anything after the digits is ignored.
const CommandLineCase command_line_cases[] = {
    {"", '\0', false, 0},
    {"/s", 's', false, 0},
    {"/S", 's', false, 0},
    {"s", 's', false, 0},
    {"/x", 'x', false, 0},
    {"/c:1234", 'c', true, 1234},
    {"/c", 'c', false, 0},
    {"/p 5678", 'p', true, 5678},
    {"/p5678", 'p', false, 0},
    {"-A 42", 'a', true, 42},
    {"/p x", 'p', true, 0},
    {"-p   77 trailing", 'p', true, 77},
};

TEST(CommandLine, RoleLetterAndWindowHandle)
{
    for (const CommandLineCase& c : command_line_cases) {
        SCOPED_TRACE(c.text);
        CommandLine parsed = parse_command_line(c.text);
        // Both sides are compared in lower case, so the parser is free to return the letter as
        // typed, as in "-A 42".
        EXPECT_EQ(utolower((unsigned char)parsed.role), c.role);
        EXPECT_EQ(parsed.handle_given, c.handle_given);
        // Without a handle the window field is not checked, so the 0 in those rows promises
        // nothing about it.
        if (c.handle_given) {
            EXPECT_EQ(parsed.window, c.window);
        }
    }
}

// Only the first argument decides, and its case matters: "--help /c" asks for help, while "/c
// --help" and "-H" do not. The lists leave out the program name.
TEST(CommandLine, OnlyExactHelpAndVersionArgumentsAskForInformation)
{
    struct Case {
        std::vector<const char*> args;
        InfoRequest request;
    } cases[] = {
        {{"--help"}, HelpRequest},
        {{"-h"}, HelpRequest},
        {{"--version"}, VersionRequest},
        {{"--help", "/c"}, HelpRequest},
        // Role letters keep their meaning, whatever letter follows the switch.
        {{}, NoInfoRequest},
        {{"/h"}, NoInfoRequest},
        {{"-H"}, NoInfoRequest},
        {{"-help"}, NoInfoRequest},
        {{"--helpme"}, NoInfoRequest},
        {{"/c", "--help"}, NoInfoRequest},
        {{"-c"}, NoInfoRequest},
        {{"/p", "--version"}, NoInfoRequest},
    };
    for (const Case& c : cases) {
        // Indexing an empty vector is undefined, so the empty case needs a label of its own.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        // For the empty list the count is 0 and data() may be null, so info_request has to go by
        // the count before it reads an argument.
        EXPECT_EQ(info_request((int)c.args.size(), c.args.data()), c.request);
    }
}

TEST(Roles, HelpAndVersionAnswerWithoutADisplay)
{
    std::string out;
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "--help"}, "", 10.0, &out), 0);
    for (const char* role : {"/s", "/c", "/p ID", "/a", "--version"})
        EXPECT_NE(out.find(role), std::string::npos) << role;
    // The short form must print the same text byte for byte, not merely mention the same roles.
    std::string short_form;
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "-h"}, "", 10.0, &short_form), 0);
    EXPECT_EQ(short_form, out);

    // Emptied before each run, so that output left from the previous one cannot satisfy the next
    // check.
    out.clear();
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "--version"}, "", 10.0, &out), 0);
    EXPECT_EQ(out, std::string("lumivortex ") + LUMIVORTEX_VERSION + "\n");
    out.clear();
    EXPECT_EQ(run_command({LUMIVORTEX_SAVER_EXE, "--version"}, "", 10.0, &out), 0);
    EXPECT_EQ(out, std::string("lumivortex-saver ") + LUMIVORTEX_VERSION + "\n");
    out.clear();
    // The saver executable also takes the single-dash spelling, whereas "-help" above is no
    // request to info_request.
    EXPECT_EQ(run_command({LUMIVORTEX_SAVER_EXE, "-version"}, "", 10.0, &out), 0);
    EXPECT_EQ(out, std::string("lumivortex-saver ") + LUMIVORTEX_VERSION + "\n");
}

TEST(Roles, PasswordChangeDoesNothingAndSucceeds)
{
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "-A", "42"}, ""), 0);
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "/a"}, ""), 0);
}

TEST(Roles, SecondFullScreenInstanceIsRefusedAtOnce)
{
    // A lock folder of this test's own, so that parallel tests are not refused.
    TempDir lock_dir;
    // Set before the guard is taken, so that this process and the runs it starts look for the lock
    // in the same folder.
    setenv("XDG_RUNTIME_DIR", lock_dir.path.c_str(), 1);
    // This test process holds the guard, as a running full-screen instance would.
    int guard = -1;
    ASSERT_EQ(acquire_instance_lock("lumivortex", "Lumivortex Screensaver", &guard), LockTaken);

    // With a display, so that only the guard can stop the run from starting.
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    // The time covers both runs together, so a run that waited for the lock instead of giving up
    // would exceed the five seconds.
    double start = now_seconds();
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "/s"}, x.display, 10.0), 255);
    // No argument at all leads to the same guard as /s and ends with the same status.
    EXPECT_EQ(run_command({LUMIVORTEX_EXE}, x.display, 10.0), 255);
    EXPECT_LT(now_seconds() - start, 5.0);
    release_instance_lock(guard);
}

}  // namespace
