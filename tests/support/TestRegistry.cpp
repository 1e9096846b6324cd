#include "TestRegistry.h"

#include "PlatformRoot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport
{
void ClearRegistry()
{
    std::filesystem::path folder = std::filesystem::path(platform::PlatformRoot()) / "registry";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

void WriteRegistryStore(HKEY hive, const std::string& text)
{
    std::string path = platform::RegistryStorePath(hive);
    std::ofstream(path + ".test", std::ios::binary) << text;
    std::filesystem::rename(path + ".test", path);
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace testsupport
