#include "PlatformRoot.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace platform
{
std::string PlatformRoot()
{
    if (const char* root = std::getenv("ORBRYN_PLATFORM_ROOT"); root && *root)
    {
        std::string r(root);
        while (r.size() > 1 && r.back() == '/')
            r.pop_back();
        return r;
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/orbryn-platform";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/orbryn-platform";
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
