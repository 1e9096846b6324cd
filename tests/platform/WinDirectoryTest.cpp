#include "PlatformRoot.h"
#include "WinDirectory.h"
#include "WinError.h"
#include "WinPath.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using platform::ToWindowsPath;

namespace
{
class DirectoryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_folder = platform::PlatformRoot() + "/dirs";
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    void WriteFile(const std::string& name, const std::string& content = "")
    {
        std::ofstream(m_folder + "/" + name, std::ios::binary) << content;
    }

    // The names a search finds, in order, or the search's error.
    struct CListing
    {
        std::vector<std::string> names;
        DWORD error = 0;
    };
    static CListing List(const std::string& pattern)
    {
        CListing listing;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
        {
            listing.error = GetLastError();
            return listing;
        }
        do
            listing.names.push_back(data.cFileName);
        while (FindNextFileA(search, &data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(search));
        return listing;
    }

    std::string m_folder;
};

using Names = std::vector<std::string>;
} // namespace

TEST(FileNamePattern, MatchesAsTheWindowsFileSystemDoes)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*", "anything", true},
        {"*", ".", true},
        {"*.*", "no-dot", true},
        {"*.preset", "Alpha.preset", true},
        {"*.preset", "beta.PRESET", true},
        {"*.preset", "notes.txt", false},
        {"*.preset", ".preset", true},
        {"*.preset", "a.preset.bak", false},
        {"*.dll", "OB_EN_x64.DLL", true},
        {"?.preset", "b.preset", true},
        {"?.preset", "bb.preset", false},
        {"?.preset", ".preset", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYcZ", false},
        {"**x", "x", true},
        {"exact", "EXACT", true},
        {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchFileNamePattern(c.pattern, c.name), c.matches)
            << c.pattern << " / " << c.name;
}

TEST_F(DirectoryTest, CreateDirectoryMakesOneLevel)
{
    const std::string made = ToWindowsPath(m_folder) + "\\made";
    EXPECT_TRUE(CreateDirectoryA(made.c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder + "/made"));
    EXPECT_TRUE(CreateDirectoryA((m_folder + "/slash/").c_str(), nullptr)) << "trailing separator";
    EXPECT_TRUE(std::filesystem::is_directory(m_folder + "/slash"));

    WriteFile("file");
    struct Case
    {
        std::string path;
        DWORD error;
    };
    const Case failures[] = {
        {made, ERROR_ALREADY_EXISTS},
        {m_folder + "/file", ERROR_ALREADY_EXISTS},
        {m_folder + "\\missing\\child", ERROR_PATH_NOT_FOUND},
        {m_folder + "/file/child", ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : failures)
    {
        SetLastError(0);
        EXPECT_FALSE(CreateDirectoryA(c.path.c_str(), nullptr)) << c.path;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.path;
    }
}

TEST_F(DirectoryTest, SearchesListMatchesInFileSystemOrder)
{
    for (const char* name : {"b.preset", "Alpha.preset", "beta.PRESET", "notes.txt", "c.Preset"})
        WriteFile(name);
    std::filesystem::create_directory(m_folder + "/x.preset");
    const std::string folder = ToWindowsPath(m_folder);

    EXPECT_EQ(List(folder + "\\*.preset").names,
              (Names{"Alpha.preset", "b.preset", "beta.PRESET", "c.Preset", "x.preset"}));
    EXPECT_EQ(List(m_folder + "/*").names, (Names{".", "..", "Alpha.preset", "b.preset", "beta.PRESET",
                                                  "c.Preset", "notes.txt", "x.preset"}));
    EXPECT_EQ(List(folder + "\\?.preset").names, (Names{"b.preset", "c.Preset", "x.preset"}));
    // A name without wildcards is the file of exactly that name.
    EXPECT_EQ(List(folder + "\\Alpha.preset").names, (Names{"Alpha.preset"}));
}

TEST_F(DirectoryTest, FailedSearchesSayWhy)
{
    WriteFile("Alpha.preset");
    struct Case
    {
        std::string pattern;
        DWORD error;
    };
    const Case cases[] = {
        {m_folder + "/alpha.preset", ERROR_FILE_NOT_FOUND},
        {m_folder + "/*.dll", ERROR_FILE_NOT_FOUND},
        {m_folder + "/", ERROR_FILE_NOT_FOUND},
        {m_folder + "/missing/*", ERROR_PATH_NOT_FOUND},
        {m_folder + "/missing/Alpha.preset", ERROR_PATH_NOT_FOUND},
        {m_folder + "/Alpha.preset/*", ERROR_PATH_NOT_FOUND},
        {m_folder + "/*/Alpha.preset", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases)
    {
        const CListing listing = List(c.pattern);
        EXPECT_TRUE(listing.names.empty()) << c.pattern;
        EXPECT_EQ(listing.error, static_cast<DWORD>(c.error)) << c.pattern;
    }
}

TEST_F(DirectoryTest, EntriesCarryAttributesSizesAndTimes)
{
    WriteFile("data.bin", "12345");
    WriteFile("locked.txt");
    chmod((m_folder + "/locked.txt").c_str(), 0444);
    std::filesystem::create_directory(m_folder + "/sub");
    // The Unix epoch is 116444736000000000 ticks of 100 ns after 1601.
    const timespec times[2] = {{0, 0}, {1, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, (m_folder + "/data.bin").c_str(), times, 0), 0);

    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((m_folder + "/data.bin").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    const unsigned long long write =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    const unsigned long long access =
        (static_cast<unsigned long long>(data.ftLastAccessTime.dwHighDateTime) << 32) |
        data.ftLastAccessTime.dwLowDateTime;
    EXPECT_EQ(access, 116444736000000000ull);
    EXPECT_EQ(write, 116444736000000000ull + 10000000ull + 5ull);
    EXPECT_STREQ(data.cAlternateFileName, "");
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_TRUE(FindClose(search));

    search = FindFirstFileA((m_folder + "/locked.txt").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_READONLY);
    FindClose(search);
    search = FindFirstFileA((m_folder + "/sub").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(data.nFileSizeLow, 0u);
    FindClose(search);
}

TEST_F(DirectoryTest, ASearchKeepsTheEntriesItStartedWith)
{
    WriteFile("a.preset");
    WriteFile("b.preset");
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((m_folder + "/*.preset").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    WriteFile("c.preset");
    std::vector<std::string> names{data.cFileName};
    while (FindNextFileA(search, &data))
        names.push_back(data.cFileName);
    EXPECT_EQ(names, (Names{"a.preset", "b.preset"}));
    EXPECT_TRUE(FindClose(search));
}

TEST_F(DirectoryTest, NamesThatAreNoWindowsNamesAreNotListed)
{
    WriteFile("a\\b.preset");
    WriteFile("ok.preset");
    EXPECT_EQ(List(m_folder + "/*.preset").names, (Names{"ok.preset"}));
}

TEST_F(DirectoryTest, OnlySearchHandlesCanBeClosedAsSearches)
{
    WriteFile("a.preset");
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((m_folder + "/*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    HANDLE file =
        CreateFileA((m_folder + "/a.preset").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindClose(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
}
