// The manual pages against the programs: the options each page lists are
// those its program's --help prints, and both pages give the same exit
// statuses, which the programs really end with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_process.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page as installed: made from man/*.in by the build.
std::string page_source(const std::string& page)
{
    return read_file(std::string(LUMIVORTEX_BINARY_DIR) + "/packaging/" + page);
}

// The lines of section `name`, from its .SH line up to the next .SH.
std::vector<std::string> section(const std::string& roff, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(roff);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) {
            std::string title = line.substr(3);
            title.erase(0, title.find_first_not_of(" \""));
            title.erase(title.find_last_not_of(" \"") + 1);
            inside = title == name;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

// A roff line as the text it shows: without its macro, font changes and
// quotes, with "\-" a dash.
std::string plain_text(const std::string& line)
{
    std::string text;
    size_t i = 0;
    if (!line.empty() && line[0] == '.')
        i = std::min(line.find(' '), line.size());
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') {
            i++;
        } else if (c == '\\' && i + 1 < line.size()) {
            char e = line[i + 1];
            if (e == 'f' && i + 2 < line.size()) {
                // \fB, \f(BI, \f[BI]
                if (line[i + 2] == '(')
                    i += 5;
                else if (line[i + 2] == '[')
                    i = std::min(line.find(']', i), line.size() - 1) + 1;
                else
                    i += 3;
            } else if (e == '(' && i + 3 < line.size()) {
                std::string name = line.substr(i + 2, 2);
                text += name == "aq" ? "'" : name == "dq" ? "\"" : " ";
                i += 4;
            } else {
                if (e == '-' || e == ' ' || e == '\\')
                    text += e == '\\' ? '\\' : e;
                i += 2;  // \& and the like show nothing
            }
        } else {
            text += c;
            i++;
        }
    }
    return text;
}

// The option names in a text: words that begin with one or two dashes and a
// letter, and the hosts' role switches, a slash and one letter ("/c:ID").
std::set<std::string> option_names(const std::string& text)
{
    std::set<std::string> names;
    std::string word;
    auto take = [&] {
        bool dashed = word.size() >= 2 && word[0] == '-' &&
                      isalpha((unsigned char)word[word[1] == '-' ? 2 : 1]);
        bool role = word.size() == 2 && word[0] == '/' && isalpha((unsigned char)word[1]);
        if (dashed || role)
            names.insert(word);
        word.clear();
    };
    for (char c : text) {
        if (isspace((unsigned char)c) || std::string(",[]|():=").find(c) != std::string::npos)
            take();
        else
            word += c;
    }
    take();
    return names;
}

// The options a page's OPTIONS section describes: the tags of its tagged
// paragraphs (.TP, and .TQ for a second tag), not its prose.
std::set<std::string> page_options(const std::string& roff)
{
    std::set<std::string> names;
    std::vector<std::string> lines = section(roff, "OPTIONS");
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (lines[i] == ".TP" || lines[i] == ".TQ")
            for (const std::string& n : option_names(plain_text(lines[i + 1])))
                names.insert(n);
    return names;
}

// The options --help lists: the first column of its lines that begin, a
// little indented, with an option ("  -h, --help   show..."), not the
// descriptions beside and below them.
std::set<std::string> help_options(const std::string& help)
{
    std::set<std::string> names;
    std::istringstream in(help);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(' ');
        if (start == 0 || start > 8 || std::string("-/(").find(line[start]) == std::string::npos)
            continue;
        size_t gap = line.find("  ", start);
        for (const std::string& n : option_names(line.substr(start, gap == std::string::npos ? gap : gap - start)))
            names.insert(n);
    }
    return names;
}

std::string joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : " ") + n;
    return text.empty() ? "(none)" : text;
}

struct Program {
    const char* exe;
    const char* page;
};

const Program PROGRAMS[] = {
    {LUMIVORTEX_EXE, "lumivortex.6"},
    {LUMIVORTEX_SAVER_EXE, "lumivortex-saver.6"},
};

TEST(ManualPages, ListTheOptionsHelpPrintsAndNoOthers)
{
    for (const Program& p : PROGRAMS) {
        SCOPED_TRACE(p.page);
        std::string help;
        ASSERT_EQ(run_command({p.exe, "--help"}, "", 10, &help), 0) << help;
        std::set<std::string> in_help = help_options(help);
        std::set<std::string> in_page = page_options(page_source(p.page));
        // A parser that finds nothing would pass any page.
        ASSERT_GE(in_help.size(), 4u) << help;

        std::set<std::string> missing, extra;
        for (const std::string& n : in_help)
            if (!in_page.count(n))
                missing.insert(n);
        for (const std::string& n : in_page)
            if (!in_help.count(n))
                extra.insert(n);
        EXPECT_TRUE(missing.empty()) << "in --help but not in the page's OPTIONS: " << joined(missing);
        EXPECT_TRUE(extra.empty()) << "in the page's OPTIONS but not in --help: " << joined(extra);
    }
}

// The values an EXIT STATUS section lists.
std::set<int> listed_statuses(const std::vector<std::string>& lines)
{
    std::set<int> statuses;
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (lines[i] == ".TP")
            statuses.insert(std::stoi(plain_text(lines[i + 1])));
    return statuses;
}

TEST(ManualPages, BothGiveTheSameExitStatuses)
{
    std::vector<std::string> full_screen = section(page_source("lumivortex.6"), "EXIT STATUS");
    std::vector<std::string> saver = section(page_source("lumivortex-saver.6"), "EXIT STATUS");
    ASSERT_FALSE(full_screen.empty());
    size_t i = 0;
    while (i < full_screen.size() && i < saver.size() && full_screen[i] == saver[i])
        i++;
    EXPECT_TRUE(i == full_screen.size() && i == saver.size())
        << "line " << i << " of the section differs:\n  lumivortex.6:       "
        << (i < full_screen.size() ? full_screen[i] : "(the end)")
        << "\n  lumivortex-saver.6: " << (i < saver.size() ? saver[i] : "(the end)");
    EXPECT_EQ(listed_statuses(full_screen), (std::set<int>{0, 1, 2, 255}));
}

// What the pages say each case ends with, without a display: those of
// EXIT STATUS, which the test above holds to the list both pages give.
struct ExitCase {
    const char* exe;
    std::vector<std::string> args;
    int status;
};

TEST(ManualPages, ExitStatusesAreThoseTheProgramsGive)
{
    const ExitCase cases[] = {
        {LUMIVORTEX_EXE, {"--version"}, 0},
        {LUMIVORTEX_EXE, {"--no-such-option"}, 2},
        {LUMIVORTEX_EXE, {"--preview"}, 2},
        {LUMIVORTEX_EXE, {"/s"}, 255},
        {LUMIVORTEX_SAVER_EXE, {"--version"}, 0},
        {LUMIVORTEX_SAVER_EXE, {"--no-such-option"}, 2},
        {LUMIVORTEX_SAVER_EXE, {"--speed", "fast"}, 2},
        {LUMIVORTEX_SAVER_EXE, {"--idle"}, 2},
        {LUMIVORTEX_SAVER_EXE, {"--root"}, 1},
    };
    for (const ExitCase& c : cases) {
        std::vector<std::string> argv{c.exe};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string command = std::string(c.exe).substr(std::string(c.exe).rfind('/') + 1);
        for (const std::string& a : c.args)
            command += " " + a;
        std::string out;
        EXPECT_EQ(run_command(argv, "", 20, &out), c.status) << command << "\n" << out;
    }
}

}  // namespace
