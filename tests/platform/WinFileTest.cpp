#include "TempFolder.h"
#include "WinError.h"
#include "WinFile.h"
#include "WinFileMapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class WinFileTest : public ::testing::Test
{
  protected:
    void SetUp() override { m_folder = testsupport::UseFreshTempFolder(); }

    std::string PathOf(const char* name) const { return m_folder + "/" + name; }

    // A new, empty file opened for reading and writing.
    HANDLE NewFile(const char* name)
    {
        HANDLE h = CreateFileA(PathOf(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        return h;
    }

    off_t SizeOf(const char* name) const
    {
        struct stat st;
        return stat(PathOf(name).c_str(), &st) == 0 ? st.st_size : -1;
    }

    std::string m_folder;
};
} // namespace

TEST_F(WinFileTest, TempPathFollowsTmpdirWithTrailingSlash)
{
    char buffer[1024];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), m_folder + "/");
    EXPECT_EQ(n, m_folder.size() + 1);
    // Too small a buffer: the size needed, terminator included.
    char tiny[4];
    EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), n + 1);
}

TEST_F(WinFileTest, TempFileNameCreatesPrivateFilesExclusively)
{
    char a[MAX_PATH], b[MAX_PATH];
    UINT na = GetTempFileNameA(m_folder.c_str(), "~KTV", 0, a);
    UINT nb = GetTempFileNameA(m_folder.c_str(), "~KTV", 0, b);
    ASSERT_NE(na, 0u);
    ASSERT_NE(nb, 0u);
    EXPECT_STRNE(a, b);
    for (const char* path : {a, b})
    {
        std::string name = std::string(path).substr(m_folder.size() + 1);
        EXPECT_EQ(name.rfind("~KTV", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
        struct stat st;
        ASSERT_EQ(lstat(path, &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u); // owner only
    }
    EXPECT_EQ(testsupport::FolderEntries(m_folder).size(), 2u);
}

TEST_F(WinFileTest, TempFileNameWithNumberOnlyBuildsTheName)
{
    char name[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(m_folder.c_str(), "ab", 0x2F, name), 0x2Fu);
    EXPECT_EQ(std::string(name), m_folder + "/ab2F.TMP");
    EXPECT_TRUE(testsupport::FolderEntries(m_folder).empty());
}

TEST_F(WinFileTest, TempFileNameRefusesWhatDoesNotFit)
{
    char name[MAX_PATH];
    std::string deep(MAX_PATH, 'x');
    EXPECT_EQ(GetTempFileNameA(m_folder.c_str(), deep.c_str(), 0, name), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(GetTempFileNameA((m_folder + "/missing").c_str(), "~KTV", 0, name), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
    EXPECT_TRUE(testsupport::FolderEntries(m_folder).empty());
}

TEST_F(WinFileTest, CreateFileDispositions)
{
    std::string path = PathOf("f");
    auto open = [&](DWORD disposition)
    {
        return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    EXPECT_EQ(open(OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    HANDLE h = open(OPEN_ALWAYS); // creates it
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(h));

    h = open(OPEN_ALWAYS); // opens it
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(h));

    EXPECT_EQ(open(CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);

    // Folders are not files.
    EXPECT_EQ(CreateFileA(m_folder.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileA(m_folder.c_str()));

    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(WinFileTest, CloseHandleRefusesWhatIsNotOpen)
{
    HANDLE h = NewFile("c");
    EXPECT_TRUE(CloseHandle(h));
    int local = 0;
    for (HANDLE bad : {h, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, static_cast<HANDLE>(&local)})
    {
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    }
}

TEST_F(WinFileTest, MappingGrowsTheFileAndViewsWriteThrough)
{
    HANDLE file = NewFile("m");
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 3 * FILE_MAP_GRANULARITY, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(SizeOf("m"), 3 * (off_t)FILE_MAP_GRANULARITY);

    BYTE* whole = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    BYTE* tail = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 2 * FILE_MAP_GRANULARITY, 10));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(tail, nullptr);
    whole[2 * FILE_MAP_GRANULARITY + 3] = 42;
    EXPECT_EQ(tail[3], 42); // both views show the same file

    // Views outlive the handles; the bytes reach the file.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    whole[5] = 17;
    EXPECT_TRUE(UnmapViewOfFile(whole));
    EXPECT_TRUE(UnmapViewOfFile(tail));
    int fd = open(PathOf("m").c_str(), O_RDONLY);
    BYTE b = 0;
    EXPECT_EQ(pread(fd, &b, 1, 5), 1);
    EXPECT_EQ(b, 17);
    close(fd);
}

TEST_F(WinFileTest, MappingOfADeletedFileStaysUsable)
{
    HANDLE file = NewFile("d");
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 100, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_TRUE(DeleteFileA(PathOf("d").c_str()));
    EXPECT_TRUE(testsupport::FolderEntries(m_folder).empty());
    BYTE* view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 100));
    ASSERT_NE(view, nullptr);
    view[99] = 1;
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(WinFileTest, MappingMisuseIsRefused)
{
    HANDLE file = NewFile("e");
    // An empty file has no size to map.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_INVALID);
    EXPECT_EQ(CreateFileMappingA(nullptr, nullptr, PAGE_READWRITE, 0, 10, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 2 * FILE_MAP_GRANULARITY, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A mapping handle is no file handle.
    EXPECT_EQ(CreateFileMappingA(mapping, nullptr, PAGE_READWRITE, 0, 10, nullptr), nullptr);

    struct Case
    {
        DWORD offset;
        SIZE_T bytes;
        DWORD error;
    } cases[] = {
        {100, 10, ERROR_MAPPED_ALIGNMENT},                      // offset off the granularity
        {0, 2 * FILE_MAP_GRANULARITY + 1, ERROR_ACCESS_DENIED}, // beyond the end
        {2 * FILE_MAP_GRANULARITY, 0, ERROR_ACCESS_DENIED},     // starts at the end
        {FILE_MAP_GRANULARITY, FILE_MAP_GRANULARITY + 1, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, c.offset, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    int local = 0;
    EXPECT_FALSE(UnmapViewOfFile(&local));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    EXPECT_TRUE(CloseHandle(mapping));

    // A read-only file gives read-only mappings and views only.
    EXPECT_TRUE(CloseHandle(file));
    HANDLE reader = CreateFileA(PathOf("e").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileMappingA(reader, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    HANDLE readOnly = CreateFileMappingA(reader, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    void* view = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 0);
    EXPECT_NE(view, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(readOnly));
    EXPECT_TRUE(CloseHandle(reader));
}

TEST_F(WinFileTest, InjectedMappingFailures)
{
    HANDLE file = NewFile("i");
    platform::FailNextCalls(platform::MemoryCall::CreateFileMapping, 1);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 10, nullptr), nullptr);
    EXPECT_EQ(SizeOf("i"), 0); // nothing grown
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 10, nullptr);
    ASSERT_NE(mapping, nullptr);
    platform::FailNextCalls(platform::MemoryCall::MapViewOfFile, 1);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    platform::FailNextCalls(platform::MemoryCall::UnmapViewOfFile, 1);
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
}
