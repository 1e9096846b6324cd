// Test helpers for temporary files: a fresh, empty temporary-files folder
// inside the test's platform root, made the process's temporary folder
// (TMPDIR), so that tests can see every temporary file the code leaves
// behind; and what file backs a mapped address.
#pragma once

#include "PlatformRoot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport
{
// Creates <platform root>/tmp (emptied when it exists), points TMPDIR at it
// and returns its path.
inline std::string UseFreshTempFolder()
{
    std::string folder = platform::PlatformRoot() + "/tmp";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
    return folder;
}

// The names of the entries of a folder.
inline std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The file the process's memory map shows for the region holding the
// address, as the kernel names it ("<path> (deleted)" for a file that left
// its folder); "" for anonymous memory or an address nothing holds.
inline std::string MappedFileOf(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line))
    {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2 || a < from || a >= to)
            continue;
        size_t slash = line.find('/');
        return slash == std::string::npos ? std::string() : line.substr(slash);
    }
    return std::string();
}
} // namespace testsupport
