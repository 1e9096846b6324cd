// Test helper: a fresh, empty temporary-files folder inside the test's
// platform root, made the process's temporary folder (TMPDIR), so that tests
// can see every temporary file the code leaves behind.
#pragma once

#include "PlatformRoot.h"

#include <cstdlib>
#include <filesystem>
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
} // namespace testsupport
