// Opening documents and running programs: which targets reach the desktop's
// opener and with what argument vector, and how command lines split. A
// recording launcher stands in for starting programs: nothing ever runs.
#include "TempFolder.h"
#include "Utf8.h"
#include "WinError.h"
#include "WinShell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::vector<std::string>>& Launched()
{
    static std::vector<std::vector<std::string>> launched;
    return launched;
}

bool Record(const std::vector<std::string>& arguments)
{
    Launched().push_back(arguments);
    return true;
}

class ShellExecute : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Launched().clear();
        previous = platform::SetProgramLauncher(Record);
        folder = testsupport::UseFreshTempFolder();
        std::ofstream(folder + "/help.html") << "<html></html>";
        std::ofstream(folder + "/notes.txt") << "notes";
        std::filesystem::create_directory(folder + "/folder.html");
    }
    void TearDown() override { platform::SetProgramLauncher(previous); }

    static ULONG_PTR Open(const std::string& target)
    {
        return reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, 1));
    }

    platform::ProgramLauncher previous = nullptr;
    std::string folder;
};
} // namespace

TEST_F(ShellExecute, OnlyWebAndMailAddressesAndExistingHtmlFilesReachTheOpener)
{
    struct Case
    {
        std::string target;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://example.org/help?topic=radius;x=1", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"mailto:support@example.org", true},
        {folder + "/help.html", true},
        {"file:///etc/passwd", false},
        {"file://" + folder + "/help.html", false},
        {"/etc/passwd", false},
        {"help.html; rm -rf ~", false},
        {"x; xdg-open /etc/passwd", false},
        {"$(touch pwned).html", false},
        {folder + "/missing.html", false},
        {folder + "/notes.txt", false},
        {folder + "/folder.html", false},
        {"http://", false},
        {"https://example.org/\nsecond line", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        Launched().clear();
        ULONG_PTR answer = Open(c.target);
        if (c.opened)
        {
            EXPECT_GT(answer, 32u);
            ASSERT_EQ(Launched().size(), 1u);
            EXPECT_EQ(Launched()[0][0], "xdg-open");
            ASSERT_EQ(Launched()[0].size(), 2u);
        }
        else
        {
            EXPECT_EQ(answer, static_cast<ULONG_PTR>(SE_ERR_NOASSOC));
            EXPECT_TRUE(Launched().empty());
        }
    }
    // A file goes as its absolute path, even when named relatively.
    Launched().clear();
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    EXPECT_GT(Open("help.html"), 32u);
    std::filesystem::current_path(before);
    ASSERT_EQ(Launched().size(), 1u);
    EXPECT_EQ(Launched()[0][1], std::filesystem::canonical(folder + "/help.html").string());
}

TEST_F(ShellExecute, OtherVerbsAndParametersRunNothing)
{
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "edit", "https://example.org", nullptr, nullptr, 1)),
              static_cast<ULONG_PTR>(SE_ERR_NOASSOC));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(
                  ShellExecuteA(nullptr, "open", "https://example.org", "--new-window", nullptr, 1)),
              static_cast<ULONG_PTR>(SE_ERR_NOASSOC));
    EXPECT_GT(reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, nullptr, "https://example.org", "", nullptr, 1)),
              32u);
    std::u32string wide = platform::WideFromUtf8(folder + "/help.html");
    std::basic_string<WCHAR> file(wide.begin(), wide.end());
    std::basic_string<WCHAR> verb = {'o', 'p', 'e', 'n'};
    EXPECT_GT(reinterpret_cast<ULONG_PTR>(ShellExecuteW(nullptr, verb.c_str(), file.c_str(), nullptr, nullptr, 1)),
              32u);
    EXPECT_EQ(Launched().size(), 2u);
}

TEST_F(ShellExecute, TheExtendedCallReportsThroughItsStructure)
{
    SHELLEXECUTEINFOA info{};
    info.lpVerb = "open";
    info.lpFile = "https://example.org";
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExA(&info)); // cbSize not set
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    info.cbSize = sizeof info;
    EXPECT_TRUE(ShellExecuteExA(&info));
    EXPECT_GT(reinterpret_cast<ULONG_PTR>(info.hInstApp), 32u);
    info.lpFile = "file:///etc/passwd";
    EXPECT_FALSE(ShellExecuteExA(&info));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(info.hInstApp), static_cast<ULONG_PTR>(SE_ERR_NOASSOC));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
    EXPECT_EQ(Launched().size(), 1u);
}

TEST_F(ShellExecute, WinExecSplitsItsLineIntoArgumentsWithoutAShell)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"browser http://example.org", {"browser", "http://example.org"}},
        {"\"/opt/My Browser/run\" -new  http://a;b", {"/opt/My Browser/run", "-new", "http://a;b"}},
        {"run a|b $(x) `y` > out", {"run", "a|b", "$(x)", "`y`", ">", "out"}},
        {"run \"say \\\"hi\\\"\" \\\\server\\share", {"run", "say \"hi\"", "\\\\server\\share"}},
        {"run \"\" tail\\\\\\\"x", {"run", "", "tail\\\"x"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        Launched().clear();
        EXPECT_EQ(platform::SplitCommandLine(c.line), c.arguments);
        EXPECT_GT(WinExec(c.line, 1), 31u);
        ASSERT_EQ(Launched().size(), 1u);
        EXPECT_EQ(Launched()[0], c.arguments);
    }
    Launched().clear();
    EXPECT_EQ(WinExec("   ", 1), 0u);
    EXPECT_EQ(WinExec(nullptr, 1), 0u);
    EXPECT_TRUE(Launched().empty());
}
