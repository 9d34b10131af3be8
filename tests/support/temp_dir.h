// A temporary folder for one test, removed with everything in it.
#pragma once

#include <string>

struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    // Copies the executable under test into this folder, so that its
    // lumivort.ini is this folder's. Returns the copy's path.
    std::string install_executable(const std::string& exe) const;
};
