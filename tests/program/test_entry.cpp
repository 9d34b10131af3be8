// The command line and the roles it selects.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "lumivortex_version.h"
#include "program/entry.h"
#include "program/info_request.h"
#include "program/saver_options.h"
#include "system/instance_lock.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// Checks how arguments become a role, first in process and then by running both built programs.
// The table rows put one line of text through parse_command_line and role_of, while read_arguments
// takes separate arguments and yields such a line, a request for information or an error. The
// program runs mostly go through run_apart, which returns the exit status and the two output
// streams separately. Runs that reach the full-screen role depend on the lock folder named by
// XDG_RUNTIME_DIR, so they are given a folder of their own.
struct CommandLineCase {
    const char* text;
    char role;  // lower-cased role letter, NUL for an empty line
    bool handle_given;
    unsigned long window;
    Role served;
};

// The hosts' forms: the switch '-' or '/', the letter in either case, the
// window after a blank or a colon; every letter but a, c and p is the full screen.
const CommandLineCase command_line_cases[] = {
    {"", '\0', false, 0, FullScreenRole},
    {"/s", 's', false, 0, FullScreenRole},
    {"/S", 's', false, 0, FullScreenRole},
    {"-s", 's', false, 0, FullScreenRole},
    {"s", 's', false, 0, FullScreenRole},
    {"/x", 'x', false, 0, FullScreenRole},
    {"/h", 'h', false, 0, FullScreenRole},
    {"-", '\0', false, 0, FullScreenRole},
    {"/c:1234", 'c', true, 1234, SettingsRole},
    {"/c", 'c', false, 0, SettingsRole},
    {"-C", 'c', false, 0, SettingsRole},
    {"/p 5678", 'p', true, 5678, PreviewRole},
    {"/p:5678", 'p', true, 5678, PreviewRole},
    {"/P:4294967295", 'p', true, 4294967295ul, PreviewRole},
    {"/p5678", 'p', false, 0, PreviewRole},
    {"-A 42", 'a', true, 42, PasswordRole},
    {"/a", 'a', false, 0, PasswordRole},
    {"/p x", 'p', true, 0, PreviewRole},
    {"-p   77 trailing", 'p', true, 77, PreviewRole},
};

TEST(CommandLine, RoleLetterAndWindowHandle)
{
    for (const CommandLineCase& c : command_line_cases) {
        SCOPED_TRACE(c.text);
        CommandLine parsed = parse_command_line(c.text);
        // Lower-casing lets '/S' and '/s' share the expected letter 's'. A line without a letter
        // gives NUL, which stays NUL.
        EXPECT_EQ(utolower((unsigned char)parsed.role), c.role);
        EXPECT_EQ(parsed.handle_given, c.handle_given);
        // The window is compared only when a handle was given. A handle can be given and still be
        // 0: '/p x' has text after the blank that is no number, whereas '/p5678' lacks the blank
        // or colon and so gives no handle at all.
        if (c.handle_given) {
            EXPECT_EQ(parsed.window, c.window);
        }
        EXPECT_EQ(role_of(parsed), c.served);
    }
}

// The first argument picks the branch: a host's form takes the later arguments along unread, while
// a long option is checked strictly and rewritten as a host's form. So '--preview=0x2a00007'
// becomes '/p 44040199', since 0x2a00000 is 44040192 and 7 is added. The largest window id is
// 4294967295, the top of 32 bits; one more is refused.
TEST(CommandLine, ArgumentsAreTheHostsFormsOrLongOptions)
{
    struct Case {
        std::vector<const char*> args;
        InfoRequest request;
        std::string text;  // the command line for a role, else the error (empty for help and version)
    } cases[] = {
        // The hosts' forms pass through, joined as one command line.
        {{}, NoInfoRequest, ""},
        {{"/s"}, NoInfoRequest, "/s"},
        {{"-s"}, NoInfoRequest, "-s"},
        {{"/p", "1234"}, NoInfoRequest, "/p 1234"},
        {{"/p:1234"}, NoInfoRequest, "/p:1234"},
        {{" ", "/c"}, NoInfoRequest, "/c"},
        {{"/h"}, NoInfoRequest, "/h"},
        {{"-H"}, NoInfoRequest, "-H"},
        {{"-help"}, NoInfoRequest, "-help"},
        {{"-c"}, NoInfoRequest, "-c"},
        // Only the first argument decides.
        {{"/c", "--help"}, NoInfoRequest, "/c --help"},
        {{"/p", "--version"}, NoInfoRequest, "/p --version"},
        {{"/s", "--config"}, NoInfoRequest, "/s --config"},
        {{"--", "/a"}, NoInfoRequest, "/a"},
        {{"--"}, NoInfoRequest, ""},
        // Long options and -h.
        {{"--help"}, HelpRequest, ""},
        {{"-h"}, HelpRequest, ""},
        {{"--help", "/c"}, HelpRequest, ""},
        {{"-h", "--bogus"}, HelpRequest, ""},
        {{"--version"}, VersionRequest, ""},
        {{"--version", "/s"}, VersionRequest, ""},
        {{"--fullscreen"}, NoInfoRequest, "/s"},
        {{"--settings"}, NoInfoRequest, "/c"},
        {{"--preview", "1234"}, NoInfoRequest, "/p 1234"},
        {{"--preview=0x2a00007"}, NoInfoRequest, "/p 44040199"},
        {{"--preview", "4294967295"}, NoInfoRequest, "/p 4294967295"},
        // What GNU programs refuse.
        {{"--config"}, BadArguments, "unrecognized option '--config'"},
        {{"--config=x", "/s"}, BadArguments, "unrecognized option '--config=x'"},
        {{"--helpme"}, BadArguments, "unrecognized option '--helpme'"},
        {{"--HELP"}, BadArguments, "unrecognized option '--HELP'"},
        {{"---help"}, BadArguments, "unrecognized option '---help'"},
        {{"--help="}, BadArguments, "option '--help' doesn't allow an argument"},
        {{"--version=2"}, BadArguments, "option '--version' doesn't allow an argument"},
        {{"--fullscreen=yes"}, BadArguments, "option '--fullscreen' doesn't allow an argument"},
        {{"--settings", "/s"}, BadArguments, "extra operand '/s'"},
        {{"--preview", "12", "34"}, BadArguments, "extra operand '34'"},
        {{"--preview"}, BadArguments, "option '--preview' requires an argument"},
        {{"--preview", "abc"}, BadArguments,
         "--preview: 'abc' is not a window id (decimal, or hexadecimal with 0x)"},
        {{"--preview=0"}, BadArguments, "--preview: '0' is not a window id (decimal, or hexadecimal with 0x)"},
        {{"--preview", "4294967296"}, BadArguments,
         "--preview: '4294967296' is not a window id (decimal, or hexadecimal with 0x)"},
    };
    for (const Case& c : cases) {
        // The brackets keep the argument boundaries visible in a failure: '/p' and '1234' show as
        // [/p][1234], unlike a single '/p 1234'.
        std::string shown;
        for (const char* a : c.args)
            shown += std::string("[") + a + "]";
        SCOPED_TRACE(shown);
        // The list holds the arguments alone, without a program name in front, so the first row
        // passes a count of 0.
        ProgramArguments got = read_arguments((int)c.args.size(), c.args.data());
        EXPECT_EQ(got.request, c.request);
        // One text column serves both results: the error for bad arguments, otherwise the command
        // line, which has to be empty for help and version.
        EXPECT_EQ(c.request == BadArguments ? got.error : got.command_line, c.text);
    }
}

// Runs a program to its end without a display; its standard output and error apart.
struct Outcome {
    int status;
    std::string out, err;
};

// The text run_command collects includes standard error, as the option tests that compare the
// refusals rely on. To tell the streams apart, standard error goes to a file here and only
// standard output reaches o.out.
Outcome run_apart(const std::vector<std::string>& argv)
{
    TempDir dir;
    // After -c and its script, sh takes the next word as $0 and the rest as $@, so the appended
    // argv arrives word for word, blanks and empty arguments included. With exec the program
    // replaces the shell, and the status is the program's own.
    std::vector<std::string> wrapped = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"" + dir.file("stderr") + "\""};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    Outcome o;
    o.status = run_command(wrapped, "", 10.0, &o.out);
    // The program has ended by now, so the file is complete; it is read while the temporary
    // folder's object still exists.
    o.err = dir.read("stderr");
    return o;
}

// Without a newline find gives npos and the whole text is returned, so empty output yields an
// empty first line.
std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// What both programs print below the line with their name and version. The version test compares
// the complete output, so a change of wording or of the last newline has to be made here too.
const std::string VERSION_TAIL =
    "Copyright 2026 The Lumivortex developers\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The real programs: status, and the first line of what each prints where.
TEST(Roles, AnswersAndRefusalsOfBothPrograms)
{
    // Every refusal of bad arguments ends with this pointer to --help. A run that fails for want
    // of a display does not, as its arguments were fine.
    const std::string try_lumivortex = "Try 'lumivortex --help' for more information.\n";
    const std::string try_saver = "Try 'lumivortex-saver --help' for more information.\n";
    // A lock folder of its own: another full-screen run may hold the usual one.
    TempDir lock;
    // Passed as an argument to /usr/bin/env, which sets the variable for that one program and
    // leaves the test process's own environment alone.
    const std::string own_lock = "XDG_RUNTIME_DIR=" + lock.path;
    // Three statuses are expected: 0 for an answer or a role with nothing to do, 2 for bad
    // arguments, and 255 for a full-screen run that cannot start.
    struct Case {
        std::vector<std::string> argv;
        int status;
        std::string out_first_line;  // of standard output
        std::string err;             // the whole standard error
    } cases[] = {
        {{LUMIVORTEX_EXE, "--help"}, 0, "Usage: lumivortex [/s | /c | /p ID | /a]", ""},
        {{LUMIVORTEX_EXE, "-h"}, 0, "Usage: lumivortex [/s | /c | /p ID | /a]", ""},
        {{LUMIVORTEX_EXE, "--version"}, 0, std::string("lumivortex ") + LUMIVORTEX_VERSION, ""},
        {{LUMIVORTEX_EXE, "--config"}, 2, "", "lumivortex: unrecognized option '--config'\n" + try_lumivortex},
        {{LUMIVORTEX_EXE, "--version=1"}, 2, "",
         "lumivortex: option '--version' doesn't allow an argument\n" + try_lumivortex},
        {{LUMIVORTEX_EXE, "--preview"}, 2, "",
         "lumivortex: option '--preview' requires an argument\n" + try_lumivortex},
        {{LUMIVORTEX_EXE, "/a"}, 0, "", ""},
        {{"/usr/bin/env", own_lock, LUMIVORTEX_EXE, "/s"}, 255, "",
         "lumivortex: no X display (DISPLAY is not set) and no Wayland compositor\n"},
        {{LUMIVORTEX_EXE, "--", "-A", "42"}, 0, "", ""},
        {{LUMIVORTEX_SAVER_EXE, "--help"}, 0,
         "Usage: lumivortex-saver [-root | -window-id ID | -window | --wayland] [options]", ""},
        {{LUMIVORTEX_SAVER_EXE, "-h"}, 0,
         "Usage: lumivortex-saver [-root | -window-id ID | -window | --wayland] [options]", ""},
        {{LUMIVORTEX_SAVER_EXE, "--version"}, 0, std::string("lumivortex-saver ") + LUMIVORTEX_VERSION, ""},
        {{LUMIVORTEX_SAVER_EXE, "-version"}, 0, std::string("lumivortex-saver ") + LUMIVORTEX_VERSION, ""},
        {{LUMIVORTEX_SAVER_EXE, "--bogus"}, 2, "", "lumivortex-saver: unrecognized option '--bogus'\n" + try_saver},
        {{LUMIVORTEX_SAVER_EXE, "-root", "-bogus=1"}, 2, "",
         "lumivortex-saver: unrecognized option '-bogus=1'\n" + try_saver},
        {{LUMIVORTEX_SAVER_EXE, "root"}, 2, "", "lumivortex-saver: extra operand 'root'\n" + try_saver},
        {{LUMIVORTEX_SAVER_EXE, "--speed", "fast"}, 2, "",
         "lumivortex-saver: --speed: 'fast' is not a number from 0 to 100\n" + try_saver},
        {{LUMIVORTEX_SAVER_EXE, "-window-id", "0x"}, 2, "",
         "lumivortex-saver: --window-id: '0x' is not a window id (decimal, or hexadecimal with 0x)\n" + try_saver},
        {{LUMIVORTEX_SAVER_EXE, "--idle"}, 2, "",
         "lumivortex-saver: option '--idle' requires an argument\n" + try_saver},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (size_t i = 1; i < c.argv.size(); i++)
            shown += " " + c.argv[i];
        // Only the part of the path after the last slash is shown. Without a slash rfind gives
        // npos, and adding 1 wraps to 0, which keeps the whole name.
        SCOPED_TRACE(c.argv[0].substr(c.argv[0].rfind('/') + 1) + shown);
        Outcome o = run_apart(c.argv);
        EXPECT_EQ(o.status, c.status);
        // Help and version are long, so one line of standard output is enough here. Standard error
        // is compared whole, which also shows that the answers print nothing there.
        EXPECT_EQ(first_line(o.out), c.out_first_line);
        EXPECT_EQ(o.err, c.err);
    }
}

TEST(Roles, HelpAndVersionAnswerWithoutADisplay)
{
    Outcome help = run_apart({LUMIVORTEX_EXE, "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* role : {"/s", "/c", "/p ID", "/a", "--fullscreen", "--settings", "--preview ID", "--version"})
        EXPECT_NE(help.out.find(role), std::string::npos) << role;
    // The short form must give the very same text as the long one.
    EXPECT_EQ(run_apart({LUMIVORTEX_EXE, "-h"}).out, help.out);

    EXPECT_EQ(run_apart({LUMIVORTEX_EXE, "--version"}).out,
              std::string("lumivortex ") + LUMIVORTEX_VERSION + "\n" + VERSION_TAIL);
    EXPECT_EQ(run_apart({LUMIVORTEX_SAVER_EXE, "--version"}).out,
              std::string("lumivortex-saver ") + LUMIVORTEX_VERSION + "\n" + VERSION_TAIL);
    EXPECT_EQ(run_apart({LUMIVORTEX_SAVER_EXE, "-version"}).out,
              std::string("lumivortex-saver ") + LUMIVORTEX_VERSION + "\n" + VERSION_TAIL);

    // Each of the saver's ways to draw says where it applies.
    std::string saver = run_apart({LUMIVORTEX_SAVER_EXE, "--help"}).out;
    // The strings contain the blanks between the option and its description, so moving the columns
    // of the usage text breaks them as well.
    for (const char* option : {"-root, --root               X11:", "-window-id, --window-id ID  X11:",
                               "-window, --window           X11:", "--wayland                   Wayland:",
                               "--idle SECONDS              X11 or Wayland:"})
        EXPECT_NE(saver.find(option), std::string::npos) << option;
}

// The usage texts fit a terminal of 80 columns.
TEST(Roles, UsageLinesFitEightyColumns)
{
    for (const char* text : {LUMIVORTEX_USAGE, SAVER_USAGE}) {
        std::string t = text;
        // Walks the text line by line: end is set in the body, and the next line starts just
        // behind the newline. The assertion comes before the step because npos + 1 wraps to 0,
        // which would start the walk again from the beginning.
        for (size_t start = 0, end; start < t.size(); start = end + 1) {
            end = t.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
            // The newline is not counted, and a line of exactly 80 passes. The length is in bytes,
            // which equals columns only for plain ASCII.
            EXPECT_LE(end - start, 80u) << t.substr(start, end - start);
        }
    }
}

// Both the form with a window and the bare one have to end with status 0, whichever switch and
// letter case is used.
TEST(Roles, PasswordChangeDoesNothingAndSucceeds)
{
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "-A", "42"}, ""), 0);
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "/a"}, ""), 0);
}

TEST(Roles, SecondFullScreenInstanceIsRefusedAtOnce)
{
    // A lock folder of this test's own, so that parallel tests are not refused.
    TempDir lock_dir;
    // Set before the lock is taken, so that this process and the programs it starts look in the
    // same folder.
    setenv("XDG_RUNTIME_DIR", lock_dir.path.c_str(), 1);
    // This test process holds the guard, as a running full-screen instance would.
    int guard = -1;
    // These names have to lead to the lock the program itself asks for; otherwise the runs below
    // would not be refused. A lock that cannot be taken ends the test, since nothing after it
    // would prove anything.
    ASSERT_EQ(acquire_instance_lock("lumivortex", "Lumivortex Screensaver", &guard), LockTaken);

    // With a display, so that only the guard can stop the run from starting.
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    double start = now_seconds();
    EXPECT_EQ(run_command({LUMIVORTEX_EXE, "/s"}, x.display, 10.0), 255);
    // An empty command line also means the full-screen role, so it meets the same guard.
    EXPECT_EQ(run_command({LUMIVORTEX_EXE}, x.display, 10.0), 255);
    // Both runs together get 5 seconds: a second instance must give up at once and not wait for
    // the guard to come free.
    EXPECT_LT(now_seconds() - start, 5.0);
    // Released only after both runs, because the refusals depend on the lock being held
    // throughout.
    release_instance_lock(guard);
}

}  // namespace
