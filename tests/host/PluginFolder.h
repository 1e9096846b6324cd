// A plug-in folder for the host-frame tests, inside the test's platform
// root: where the plug-in's file would be, its Languages_x64 folder, and
// language libraries compiled from small resource scripts or copied from
// the build.
#pragma once

#include "PlatformRoot.h"
#include "PluginApp.h"
#include "ResourceCompiler.h"
#include "WinPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pluginfolder
{
// The application base with the product's strings, as the product's
// application sets them; it frees its language library when it goes.
class CProductTestApp : public CPluginApp
{
  public:
    CProductTestApp()
    {
        m_productKey = "Orbryn Zent";
        m_version = "2.3";
        m_defaultLibrary = "OB_EN_x64.dll";
    }
    ~CProductTestApp() override { FreeResourceDll(); }
};

// <platform root>/plugin, emptied.
inline std::string MakeFolder()
{
    const std::string folder = platform::PlatformRoot() + "/plugin";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    return folder;
}

// The plug-in's file in that folder, in the Windows form the application
// keeps it in (the file itself need not exist).
inline std::string ModulePath(const std::string& folder)
{
    return platform::ToWindowsPath(folder + "/Orbryn2Zent.8bf");
}

inline std::string LanguagesFolder(const std::string& folder)
{
    return folder + "/Languages_x64";
}

// Copies the English library of the build into the languages folder.
inline void CopyEnglishLibrary(const std::string& folder, const std::string& name = "OB_EN_x64.dll")
{
    std::filesystem::create_directories(LanguagesFolder(folder));
    std::filesystem::copy_file(std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll",
                               LanguagesFolder(folder) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

// Compiles a resource script into a file of the languages folder.
inline void WriteLibrary(const std::string& folder, const std::string& name, const std::string& script)
{
    std::filesystem::create_directories(LanguagesFolder(folder));
    rescompile::CResourceCompiler compiler;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(compiler.CompileText(script, name, folder) && compiler.Finish(bytes))
        << (compiler.Errors().empty() ? std::string() : compiler.Errors().front());
    std::ofstream out(LanguagesFolder(folder) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A language library script: version information declaring the language
// with a product name, and the localized name of known-language entry 64
// (German (Germany)) as string 247.
inline std::string LanguageScript(int language, const std::string& productName,
                                  const std::string& germanName = "Deutsch")
{
    char key[16];
    std::snprintf(key, sizeof(key), "%04x04b0", language);
    return "language " + std::to_string(language) +
           "\n"
           "version {\n"
           "  stringfileinfo \"" +
           key + "\" { \"ProductName\" \"" + productName +
           "\" \"ProductVersion\" \"2.3\" }\n"
           "  translation " +
           std::to_string(language) +
           " 1200\n"
           "}\n"
           "strings { 247 \"" +
           germanName + "\" }\n";
}
} // namespace pluginfolder
