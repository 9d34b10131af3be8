// The dialog is GTK's own: no source file names the Windows dialog API.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

TEST(SourceFiles, NameNothingOfTheWindowsDialogApi)
{
    // The \b at both ends matches whole words, so a longer identifier that merely contains one of
    // these names does not count. Comments and strings in a source do count.
    const std::regex windows_names(
        "\\b(HWND|WPARAM|LPARAM|HINSTANCE|WM_INITDIALOG|WM_COMMAND|CB_ADDSTRING|BN_CLICKED|EN_UPDATE|"
        "DialogBoxParamA|SendDlgItemMessageA|MessageBoxA|GetOpenFileNameA|DragQueryFileA)\\b");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LUMIVORTEX_SOURCE_DIR "/src")) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::smatch found;
        // found keeps iterators into this string, so it must be a named object that outlives the
        // search.
        const std::string content = text.str();
        EXPECT_FALSE(std::regex_search(content, found, windows_names)) << entry.path() << " names " << found.str();
        files++;
    }
    // Without this an empty folder would pass.
    EXPECT_GT(files, 50) << "the sources were not found";
}

}  // namespace
