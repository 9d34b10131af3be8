// The command line and the roles it selects.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdlib>

#include "platform/named_mutex.h"
#include "shell/entry.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

struct CommandLineCase {
    const char* text;
    char role;  // lower-cased role letter, NUL for an empty line
    bool handle_given;
    HWND window;
};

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
        EXPECT_EQ(utolower((unsigned char)parsed.role), c.role);
        EXPECT_EQ(parsed.handle_given, c.handle_given);
        if (c.handle_given) {
            EXPECT_EQ(parsed.window, c.window);
        }
    }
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
    setenv("XDG_RUNTIME_DIR", lock_dir.path.c_str(), 1);
    // This test process holds the guard, as a running full-screen instance would.
    HANDLE guard = CreateMutexA(nullptr, TRUE, "Lumivortex Screensaver");
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(GetLastError(), ERROR_ALREADY_EXISTS);

    // With a display, so that only the guard can stop the run from starting.
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    double start = now_seconds();
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "/s"}, x.display, 10.0), 255);
    EXPECT_EQ(run_command({LUMIVORTEX_EXE}, x.display, 10.0), 255);
    EXPECT_LT(now_seconds() - start, 5.0);
    ReleaseMutex(guard);
}

}  // namespace
