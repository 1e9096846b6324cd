#include "WinPath.h"

#include <algorithm>

namespace platform
{
std::string ToPosixPath(std::string_view windowsPath)
{
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ToWindowsPath(std::string_view posixPath)
{
    std::string path(posixPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string_view PathFileName(std::string_view path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}
} // namespace platform
