/*
 * Makes a uniquely named folder, reads and writes files in it, and removes it with its contents
 * when the object goes.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir()
{
    const char* base = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/lumivortex-test-XXXXXX";
    // mkdtemp fills in the X's inside templ, so path is set only afterwards.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    path = templ;
}

TempDir::~TempDir()
{
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const
{
    std::ofstream out(file(name), std::ios::binary);
    out << content;
}

// A missing file reads as an empty string.
std::string TempDir::read(const std::string& name) const
{
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempDir::install_executable(const std::string& exe) const
{
    std::string target = file(std::filesystem::path(exe).filename().string());
    std::filesystem::copy_file(exe, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}
