#include "PlatformRoot.h"
#include "WinError.h"
#include "WinFile.h"
#include "WinPath.h"
#include "UiDriver.h"
#include "WinShell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Points the platform root somewhere else for one test.
class CRootOverride
{
  public:
    explicit CRootOverride(const std::string& root) : m_saved(platform::PlatformRoot())
    {
        setenv("ORBRYN_PLATFORM_ROOT", root.c_str(), 1);
    }
    ~CRootOverride() { setenv("ORBRYN_PLATFORM_ROOT", m_saved.c_str(), 1); }

  private:
    std::string m_saved;
};

class ShellDeleteTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_folder = platform::PlatformRoot() + "/work";
        fs::remove_all(m_folder);
        fs::remove_all(platform::PlatformRoot() + "/RecycleBin");
        fs::create_directories(m_folder);
    }

    std::string MakeFile(const std::string& name, const std::string& content = "x")
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Runs FO_DELETE over a list of names (joined with zero bytes).
    static int Delete(const std::string& names, FILEOP_FLAGS flags, SHFILEOPSTRUCTA* out = nullptr)
    {
        const std::string list = names + std::string(2, '\0');
        SHFILEOPSTRUCTA op{};
        op.wFunc = FO_DELETE;
        op.pFrom = list.c_str();
        op.fFlags = flags;
        op.fAnyOperationsAborted = 7;
        const int result = SHFileOperationA(&op);
        if (out)
            *out = op;
        return result;
    }

    std::string m_folder;
};
} // namespace

TEST(SpecialFolder, RoamingApplicationDataLiesInThePlatformRoot)
{
    char path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));
    const std::string expected = platform::PlatformRoot() + "/AppData/Roaming";
    EXPECT_EQ(path, platform::ToWindowsPath(expected));
    EXPECT_TRUE(fs::is_directory(expected));

    char again[MAX_PATH] = {};
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, again, CSIDL_APPDATA | CSIDL_FLAG_CREATE, TRUE));
    EXPECT_STREQ(again, path);
}

TEST(SpecialFolder, UnknownOrUnreachableFoldersFail)
{
    char path[MAX_PATH] = "unchanged";
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x0005 /* documents */, FALSE));
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, nullptr, CSIDL_APPDATA, FALSE));

    // A root below a file cannot hold the profile.
    const std::string file = platform::PlatformRoot() + "/plain-file";
    std::ofstream(file) << "x";
    {
        CRootOverride root(file + "/root");
        EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE));
    }
    // A root so deep that the folder's path does not fit MAX_PATH.
    {
        CRootOverride root(platform::PlatformRoot() + "/" + std::string(MAX_PATH, 'd'));
        EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE));
    }
    EXPECT_STREQ(path, "unchanged");
}

TEST_F(ShellDeleteTest, DeletesFilesAndFoldersInEitherPathForm)
{
    const std::string a = MakeFile("a.preset");
    const std::string b = MakeFile("b.preset");
    fs::create_directories(m_folder + "/tree/inner");
    MakeFile("tree/inner/leaf");

    SHFILEOPSTRUCTA op;
    const std::string names = platform::ToWindowsPath(a) + '\0' + b + '\0' + m_folder + "/tree";
    EXPECT_EQ(Delete(names, FOF_SILENT | FOF_NOCONFIRMATION, &op), 0);
    EXPECT_FALSE(op.fAnyOperationsAborted);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(m_folder + "/tree"));
    EXPECT_FALSE(fs::exists(platform::PlatformRoot() + "/RecycleBin"));
}

TEST_F(ShellDeleteTest, AMissingNameDeletesNothing)
{
    const std::string a = MakeFile("a.preset");
    const std::string names = a + '\0' + m_folder + "/missing.preset";
    EXPECT_EQ(Delete(names, FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(fs::exists(a));
}

TEST_F(ShellDeleteTest, AllowUndoMovesIntoTheRecycleBin)
{
    const std::string a = MakeFile("a.preset", "kept");
    EXPECT_EQ(Delete(a, FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO), 0);
    EXPECT_FALSE(fs::exists(a));
    const std::string bin = platform::PlatformRoot() + "/RecycleBin";
    ASSERT_TRUE(fs::is_directory(bin));
    int found = 0;
    for (const auto& entry : fs::directory_iterator(bin))
    {
        EXPECT_NE(entry.path().filename().string().find("a.preset"), std::string::npos);
        std::ifstream in(entry.path());
        std::string content;
        in >> content;
        EXPECT_EQ(content, "kept");
        ++found;
    }
    EXPECT_EQ(found, 1);
}

TEST_F(ShellDeleteTest, RefusesWhatItDoesNotOffer)
{
    const std::string a = MakeFile("a.preset");
    EXPECT_EQ(SHFileOperationA(nullptr), ERROR_INVALID_PARAMETER);
    const std::string list = a + std::string(2, '\0');
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_COPY;
    op.pFrom = list.c_str();
    EXPECT_EQ(SHFileOperationA(&op), ERROR_NOT_SUPPORTED);
    op.wFunc = FO_DELETE;
    op.pFrom = "\0";
    EXPECT_EQ(SHFileOperationA(&op), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(fs::exists(a));
}

TEST_F(ShellDeleteTest, TheUserIsAskedFirstUnlessTheCallerSaysNot)
{
    platform::CUiDriver driver;
    const std::string a = MakeFile("a.preset");
    const std::string b = MakeFile("b.preset");
    const std::string names = a + '\0' + b;

    SHFILEOPSTRUCTA op;
    driver.AnswerNextMessageBox(IDNO);
    EXPECT_EQ(Delete(names, FOF_SILENT, &op), 0);
    EXPECT_TRUE(op.fAnyOperationsAborted);
    EXPECT_TRUE(fs::exists(a) && fs::exists(b));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].type & 0xFu, static_cast<UINT>(MB_YESNO));

    driver.AnswerNextMessageBox(IDYES);
    EXPECT_EQ(Delete(names, FOF_SILENT, &op), 0);
    EXPECT_FALSE(op.fAnyOperationsAborted);
    EXPECT_FALSE(fs::exists(a) || fs::exists(b));

    MakeFile("c.preset");
    EXPECT_EQ(Delete(m_folder + "/c.preset", FOF_SILENT | FOF_NOCONFIRMATION), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 2u) << "no question with FOF_NOCONFIRMATION";
}

TEST_F(ShellDeleteTest, FailuresAreShownUnlessTheCallerSaysNot)
{
    platform::CUiDriver driver;
    const std::string missing = m_folder + "/missing.preset";
    EXPECT_EQ(Delete(missing, FOF_SILENT), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u) << "an error box and no question";
    EXPECT_EQ(driver.MessageBoxes()[0].type & 0xFu, static_cast<UINT>(MB_OK));
    EXPECT_NE(driver.MessageBoxes()[0].text.find("missing.preset"), std::string::npos);
    EXPECT_EQ(Delete(missing, FOF_SILENT | FOF_NOERRORUI), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}
