// Opening a help page handed over as a quoted path, the way a dialog hands
// the shell a path that may hold blanks: the opener gets the file's absolute
// path as one argument, never through a shell, and only for an existing
// regular .html file. A recording launcher stands in for starting programs.
#include "TempFolder.h"
#include "Utf8.h"
#include "WinPath.h"
#include "WinShell.h"
#include "WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::vector<std::string>>& Opened()
{
    static std::vector<std::vector<std::string>> opened;
    return opened;
}

bool Record(const std::vector<std::string>& arguments)
{
    Opened().push_back(arguments);
    return true;
}

std::basic_string<WCHAR> Wide(const std::string& text)
{
    const std::u32string wide = platform::WideFromUtf8(text);
    return std::basic_string<WCHAR>(wide.begin(), wide.end());
}

class ShellOpenQuotedPath : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Opened().clear();
        previous = platform::SetProgramLauncher(Record);
        folder = testsupport::UseFreshTempFolder() + "/Plug ins";
        std::filesystem::create_directories(folder + "/Help/EN");
        std::filesystem::create_directories(folder + "/Help/DE/orbryn.html");
        std::ofstream(folder + "/Help/EN/orbryn.html") << "<html></html>";
        std::ofstream(folder + "/Help/EN/say \"hi\".html") << "<html></html>";
    }
    void TearDown() override { platform::SetProgramLauncher(previous); }

    // ShellExecuteW "open" as the help button calls it.
    static ULONG_PTR Open(const std::string& file)
    {
        return reinterpret_cast<ULONG_PTR>(ShellExecuteW(nullptr, Wide("open").c_str(), Wide(file).c_str(),
                                                         nullptr, nullptr, SW_SHOWNORMAL));
    }

    platform::ProgramLauncher previous = nullptr;
    std::string folder;
};
} // namespace

TEST_F(ShellOpenQuotedPath, AQuotedWindowsPathOfAnExistingPageOpensAsOneArgument)
{
    const std::string page = platform::ToWindowsPath(folder + "/Help/EN/orbryn.html");
    ASSERT_NE(page.find('\\'), std::string::npos);
    EXPECT_GT(Open("\"" + page + "\""), 32u);
    ASSERT_EQ(Opened().size(), 1u);
    const std::vector<std::string> expected = {
        "xdg-open", std::filesystem::canonical(folder + "/Help/EN/orbryn.html").string()};
    EXPECT_EQ(Opened()[0], expected);
}

TEST_F(ShellOpenQuotedPath, OnlyOneEnclosingPairOfQuotesIsTaken)
{
    const std::string page = folder + "/Help/EN/orbryn.html";
    const std::string cases[] = {
        "\"" + page,                                        // opening quote only
        page + "\"",                                        // closing quote only
        "\"\"" + page + "\"\"",                             // two pairs
        "\"" + folder + "/Help/EN/missing.html\"",          // no such page
        "\"" + folder + "/Help/DE/orbryn.html\"",           // a folder of that name
        "\"" + folder + "/Help/EN/orbryn.html; rm -rf ~\"", // no such page either
        "\"\"",
        "\"",
    };
    for (const std::string& target : cases)
    {
        SCOPED_TRACE(target);
        EXPECT_EQ(Open(target), static_cast<ULONG_PTR>(SE_ERR_NOASSOC));
    }
    EXPECT_TRUE(Opened().empty());
    // Quotes inside the name are part of it.
    EXPECT_GT(Open("\"" + folder + "/Help/EN/say \"hi\".html\""), 32u);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0][1], std::filesystem::canonical(folder + "/Help/EN/say \"hi\".html").string());
}
