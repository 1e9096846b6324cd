#include "PlatformRoot.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform
{
namespace
{
bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The user's home folder: HOME, else the one the password database gives
// the user; empty when neither names an existing folder. Never a shared
// folder: another user could read or plant the settings there.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return IsFolder(home) ? std::string(home) : std::string();
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        IsFolder(found->pw_dir))
        return found->pw_dir;
    return std::string();
}
} // namespace

std::string PlatformRoot()
{
    if (const char* root = std::getenv("ORBRYN_PLATFORM_ROOT"); root && *root)
    {
        std::string r(root);
        while (r.size() > 1 && r.back() == '/')
            r.pop_back();
        return r;
    }
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/orbryn-platform";
    const std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return (home == "/" ? std::string() : home) + "/.config/orbryn-platform";
}

bool MakeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
    {
        if (!MakeDirectories(path.substr(0, slash)))
            return false;
    }
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}
} // namespace platform
