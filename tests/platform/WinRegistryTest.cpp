#include "PlatformRoot.h"
#include "RegistryStore.h"
#include "TestRegistry.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Every test starts from an empty registry.
class Registry : public ::testing::Test
{
  protected:
    void SetUp() override { testsupport::ClearRegistry(); }
    void TearDown() override
    {
        for (HKEY k : m_open)
            RegCloseKey(k);
    }

    static fs::path Folder() { return fs::path(platform::PlatformRoot()) / "registry"; }
    static std::string ReadText(const std::string& path) { return testsupport::ReadTextFile(path); }
    static void WriteStore(HKEY hive, const std::string& text)
    {
        testsupport::WriteRegistryStore(hive, text);
    }

    HKEY Create(HKEY parent, const char* sub, REGSAM sam = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExA(parent, sub, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &key, nullptr),
            ERROR_SUCCESS)
            << sub;
        m_open.push_back(key);
        return key;
    }

    HKEY Open(HKEY parent, const char* sub, REGSAM sam = KEY_READ)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(parent, sub, 0, sam, &key), ERROR_SUCCESS) << sub;
        m_open.push_back(key);
        return key;
    }

    static LSTATUS SetDword(HKEY key, const char* name, DWORD value)
    {
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }

    static LSTATUS GetDword(HKEY key, const char* name, DWORD& value)
    {
        DWORD size = sizeof value, type = 0;
        LSTATUS rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        if (rc == ERROR_SUCCESS)
        {
            EXPECT_TRUE(type == REG_DWORD && size == 4);
        }
        return rc;
    }

    std::vector<HKEY> m_open;
};
} // namespace

TEST_F(Registry, CreatedKeysAndValuesAreSavedAtOnceAsText)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\Orbryn Zent\\2.3", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    m_open.push_back(key);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    ASSERT_EQ(SetDword(key, "Radius", 2), ERROR_SUCCESS);

    std::string text = ReadText(platform::RegistryStorePath(HKEY_CURRENT_USER));
    EXPECT_NE(text.find("[Software\\Vantrel\\Orbryn Zent\\2.3]\n\"Radius\"=dword:00000002\n"),
              std::string::npos)
        << text;
    // Nothing but the store is left in the folder: the new file was renamed over it.
    for (const auto& entry : fs::directory_iterator(Folder()))
        EXPECT_EQ(entry.path().filename(), "HKEY_CURRENT_USER.txt");

    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    m_open.push_back(again);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    HKEY sub = Create(again, "Orbryn Zent\\2.3", KEY_READ);
    DWORD value = 0;
    EXPECT_EQ(GetDword(sub, "Radius", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
}

TEST_F(Registry, NamesAreCaseInsensitiveAndKeepTheirSpelling)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel");
    ASSERT_EQ(SetDword(key, "NoiseFactor", 100), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "NOISEFACTOR", 150), ERROR_SUCCESS);

    HKEY lower = Open(HKEY_CURRENT_USER, "SOFTWARE\\vantrel");
    DWORD value = 0;
    EXPECT_EQ(GetDword(lower, "noisefactor", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 150u);
    std::string text = ReadText(platform::RegistryStorePath(HKEY_CURRENT_USER));
    EXPECT_NE(text.find("[Software\\Vantrel]\n\"NoiseFactor\"=dword:00000096\n"), std::string::npos) << text;
}

TEST_F(Registry, AnEmptySubKeyOpensTheKeyItself)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel");
    ASSERT_EQ(SetDword(key, "x", 7), ERROR_SUCCESS);
    for (LPCSTR sub : {static_cast<LPCSTR>(nullptr), ""})
    {
        HKEY self = Open(key, sub);
        EXPECT_NE(self, key);
        DWORD value = 0;
        EXPECT_EQ(GetDword(self, "x", value), ERROR_SUCCESS);
        EXPECT_EQ(value, 7u);
        HKEY predefined = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, sub, 0, KEY_READ, &predefined), ERROR_SUCCESS);
        EXPECT_EQ(predefined, HKEY_CURRENT_USER);
    }
    HKEY created = Create(key, "", KEY_READ);
    EXPECT_NE(created, key);
    DWORD value = 0;
    EXPECT_EQ(GetDword(created, "x", value), ERROR_SUCCESS);
    // Closing one handle leaves the other open.
    ASSERT_EQ(RegCloseKey(created), ERROR_SUCCESS);
    m_open.pop_back();
    EXPECT_EQ(GetDword(key, "x", value), ERROR_SUCCESS);
}

TEST_F(Registry, QueryAnswersSizesTypesAndTooSmallBuffers)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel");
    const char text[] = "1031"; // stored with its terminating zero
    ASSERT_EQ(RegSetValueExA(key, "Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    const BYTE raw[3] = {'a', 'b', 'c'}; // a string stored without its zero comes back without it
    ASSERT_EQ(RegSetValueExA(key, "Raw", 0, REG_SZ, raw, sizeof raw), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, nullptr, 5), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Language", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(RegQueryValueExA(key, "Language", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

    BYTE buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Language", nullptr, &type, buf, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buf[0], 0xEE);
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(key, "Language", nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "1031");

    std::memset(buf, 0xEE, sizeof buf);
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(key, "Raw", nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(buf[3], 0xEE);

    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "", value), ERROR_SUCCESS); // "" and null both name the default value
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(GetDword(key, "Missing", value), ERROR_FILE_NOT_FOUND);
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Language", &reserved, &type, buf, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "Language", nullptr, &type, buf, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, DeletedValuesAreGoneFromTheStore)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel");
    ASSERT_EQ(SetDword(key, "Gone", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Kept", 2), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "GONE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Gone"), ERROR_FILE_NOT_FOUND);
    std::string text = ReadText(platform::RegistryStorePath(HKEY_CURRENT_USER));
    EXPECT_EQ(text.find("Gone"), std::string::npos) << text;
    EXPECT_NE(text.find("Kept"), std::string::npos) << text;
}

TEST_F(Registry, RefusesBadCallsWithTheirErrorCodes)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel");
    HKEY readOnly = Open(HKEY_CURRENT_USER, "Software", KEY_READ);
    HKEY writeOnly = Open(HKEY_CURRENT_USER, "Software", KEY_SET_VALUE);
    HKEY closed = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &closed), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    HKEY bogus = reinterpret_cast<HKEY>(ULONG_PTR(0x1234));

    struct OpenCase
    {
        HKEY parent;
        const char* sub;
        LSTATUS expected;
    } opens[] = {
        {HKEY_CURRENT_USER, "Software\\Missing", ERROR_FILE_NOT_FOUND},
        {HKEY_CURRENT_USER, "\\Software", ERROR_BAD_PATHNAME},
        {HKEY_CURRENT_USER, "Software\\\\Vantrel", ERROR_BAD_PATHNAME},
        {HKEY_CURRENT_USER, "Software\\", ERROR_BAD_PATHNAME},
        {closed, "Vantrel", ERROR_INVALID_HANDLE},
        {bogus, "Vantrel", ERROR_INVALID_HANDLE},
        {nullptr, "Software", ERROR_INVALID_HANDLE},
    };
    for (const OpenCase& c : opens)
    {
        HKEY out = reinterpret_cast<HKEY>(ULONG_PTR(1));
        EXPECT_EQ(RegOpenKeyExA(c.parent, c.sub, 0, KEY_READ, &out), c.expected) << c.sub;
        EXPECT_EQ(out, nullptr) << c.sub;
    }
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    HKEY out = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Volatile", 0, nullptr, REG_OPTION_VOLATILE, KEY_READ,
                              nullptr, &out, nullptr),
              ERROR_INVALID_PARAMETER);

    // A handle allows only what it was opened for.
    DWORD value = 0;
    EXPECT_EQ(SetDword(readOnly, "x", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(readOnly, "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetDword(writeOnly, "x", 1), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(writeOnly, "x", value), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExA(readOnly, "New", 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr),
              ERROR_ACCESS_DENIED);
    Create(readOnly, "Vantrel", KEY_READ); // an existing key opens without the right to create
    EXPECT_EQ(SetDword(key, nullptr, 3), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(key, "empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(Registry, MachineHiveIsReadOnlyUntilMarkedWritable)
{
    const char* path = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Orbryn2Zent.dll";
    HKEY out = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &out, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr),
              ERROR_ACCESS_DENIED); // creating a key needs write access too
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "x", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM", 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(platform::RegistryStorePath(HKEY_LOCAL_MACHINE)));

    ASSERT_TRUE(platform::SetMachineRegistryWritable(true));
    HKEY key = Create(HKEY_LOCAL_MACHINE, path, KEY_SET_VALUE | KEY_QUERY_VALUE);
    ASSERT_EQ(SetDword(key, "TypesSupported", 7), ERROR_SUCCESS);
    EXPECT_NE(
        ReadText(platform::RegistryStorePath(HKEY_LOCAL_MACHINE)).find("\"TypesSupported\"=dword:00000007"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(platform::RegistryStorePath(HKEY_CURRENT_USER)));

    // Read-only again: what is stored can be read, nothing can be changed,
    // not even through a handle opened while writing was allowed.
    ASSERT_TRUE(platform::SetMachineRegistryWritable(false));
    HKEY reader = Open(HKEY_LOCAL_MACHINE, path, KEY_READ);
    DWORD value = 0;
    EXPECT_EQ(GetDword(reader, "TypesSupported", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_WRITE, &out), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &out), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetDword(key, "CategoryCount", 3), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(key, "TypesSupported"), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, ChangesOfAnotherProcessAreSeen)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel\\Orbryn Zent\\2.3");
    ASSERT_EQ(SetDword(key, "Radius", 2), ERROR_SUCCESS);

    WriteStore(HKEY_CURRENT_USER, "ORBRYN-REGISTRY 1\n[software\\vantrel\\orbryn zent\\2.3]\n"
                                  "\"radius\"=dword:00000005\n[Software\\Other]\n");
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "Radius", value), ERROR_SUCCESS); // the handle still works
    EXPECT_EQ(value, 5u);
    Open(HKEY_CURRENT_USER, "Software\\Other");

    // A key removed underneath an open handle.
    WriteStore(HKEY_CURRENT_USER, "ORBRYN-REGISTRY 1\n[Software]\n");
    EXPECT_EQ(GetDword(key, "Radius", value), ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(key, "Radius", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyExA(key, "", 0, KEY_READ, &key), ERROR_KEY_DELETED);
}

TEST_F(Registry, DamagedStoreIsReportedOnceAndNeverOverwritten)
{
    const std::string damaged = "ORBRYN-REGISTRY 1\n[Software\\Vantrel]\n\"Radius\"=dword:oops\n";
    WriteStore(HKEY_CURRENT_USER, damaged);
    std::string path = platform::RegistryStorePath(HKEY_CURRENT_USER);

    ::testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel", 0, KEY_READ, &key),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "x", 1), ERROR_REGISTRY_CORRUPT);
    DWORD value = 0;
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, "x", value), ERROR_REGISTRY_CORRUPT);
    std::string report = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(report.find(path), std::string::npos) << report;
    EXPECT_NE(report.find("line 3"), std::string::npos) << report;
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "reported more than once: " << report;
    EXPECT_EQ(ReadText(path), damaged);

    // Once repaired, the store serves again.
    WriteStore(HKEY_CURRENT_USER, "ORBRYN-REGISTRY 1\n[Software\\Vantrel]\n\"Radius\"=dword:00000003\n");
    HKEY repaired = Open(HKEY_CURRENT_USER, "Software\\Vantrel");
    EXPECT_EQ(GetDword(repaired, "Radius", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 3u);
}

TEST_F(Registry, AKeyBeyondTheDepthLimitIsDamageNotACrash)
{
    std::string deep = "ORBRYN-REGISTRY 1\n[";
    for (int i = 0; i < 60000; ++i)
        deep += i ? "\\k" : "k";
    deep += "]\n";
    WriteStore(HKEY_CURRENT_USER, deep);
    const std::string path = platform::RegistryStorePath(HKEY_CURRENT_USER);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "x", 1), ERROR_REGISTRY_CORRUPT);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("deeper than 512"), std::string::npos) << report;
    EXPECT_EQ(ReadText(path), deep) << "the damaged store is kept";
}

TEST_F(Registry, KeysTheStoreCouldNotHoldAreNotCreated)
{
    std::string deep = "k";
    for (size_t i = 1; i < platform::registry::kMaxKeyDepth; ++i)
        deep += "\\k";
    HKEY key = Create(HKEY_CURRENT_USER, deep.c_str());
    HKEY deeper = nullptr;
    EXPECT_EQ(RegCreateKeyExA(key, "one more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deeper, nullptr);
    const std::string longName(platform::registry::kMaxKeyNameLength + 1, 'n');
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &deeper, nullptr),
              ERROR_INVALID_PARAMETER);
    // What was created is still readable after a fresh load of the store.
    EXPECT_EQ(SetDword(key, "v", 7), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(Open(HKEY_CURRENT_USER, deep.c_str()), "v", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
}

// A store marked read-only is not replaced: the change is refused, memory
// keeps the store's values, and one line says that nothing is saved.
TEST_F(Registry, FailedSaveChangesNothing)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software");
    ASSERT_EQ(SetDword(key, "Before", 1), ERROR_SUCCESS);
    std::string path = platform::RegistryStorePath(HKEY_CURRENT_USER);
    const std::string before = ReadText(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);

    testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword(key, "After", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetDword(key, "After", 3), ERROR_ACCESS_DENIED);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(path + " is read-only; the settings are not saved"), std::string::npos) << report;
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "reported more than once: " << report;
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "After", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetDword(key, "Before", value), ERROR_SUCCESS);
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read);

    // Writable again, the store is replaced and keeps its mode.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(SetDword(key, "After", 2), ERROR_SUCCESS);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Temporary files that killed runs left beside the store go with the next
// save, made under the store's lock.
TEST_F(Registry, StaleTemporaryFilesAreRemoved)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software");
    const std::string path = platform::RegistryStorePath(HKEY_CURRENT_USER);
    const std::string folder = fs::path(path).parent_path().string();
    for (const char* name : {"HKEY_CURRENT_USER.txt.new-12345", "HKEY_CURRENT_USER.txt.new-Ab3xYz"})
        std::ofstream(folder + "/" + name) << "half a store";
    std::ofstream(folder + "/other.txt") << "not ours";
    ASSERT_EQ(SetDword(key, "Value", 1), ERROR_SUCCESS);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"HKEY_CURRENT_USER.txt", "other.txt"}));
}

// A batch saves its changes once, under one lock: a reader in another
// process sees none of them before the batch ends and all of them after.
TEST_F(Registry, WriteBatchSavesOnce)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel");
    const std::string path = platform::RegistryStorePath(HKEY_CURRENT_USER);
    const std::string before = ReadText(path);
    {
        platform::CRegistryWriteBatch batch;
        EXPECT_EQ(SetDword(key, "One", 1), ERROR_SUCCESS);
        HKEY sub = Create(key, "Sub");
        EXPECT_EQ(SetDword(sub, "Two", 2), ERROR_SUCCESS);
        RegCloseKey(sub);
        DWORD value = 0;
        EXPECT_EQ(GetDword(key, "One", value), ERROR_SUCCESS);
        EXPECT_EQ(ReadText(path), before) << "saved before the batch ended";
        EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    }
    const std::string after = ReadText(path);
    EXPECT_NE(after.find("\"One\"=dword:00000001"), std::string::npos) << after;
    EXPECT_NE(after.find("\"Two\"=dword:00000002"), std::string::npos) << after;
}

TEST_F(Registry, ConcurrentWritersLoseNothing)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Vantrel");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [key, t]
            {
                for (int i = 0; i < 25; ++i)
                {
                    std::string name = "v" + std::to_string(t) + "_" + std::to_string(i);
                    EXPECT_EQ(SetDword(key, name.c_str(), DWORD(t * 100 + i)), ERROR_SUCCESS);
                }
            });
    for (std::thread& th : threads)
        th.join();
    std::string text = ReadText(platform::RegistryStorePath(HKEY_CURRENT_USER));
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
        {
            DWORD value = 0;
            std::string name = "v" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_EQ(GetDword(key, name.c_str(), value), ERROR_SUCCESS);
            EXPECT_EQ(value, DWORD(t * 100 + i));
            EXPECT_NE(text.find("\"" + name + "\""), std::string::npos);
        }
}

namespace
{
// Saves a value from its destructor, as the command does while the plug-in
// unloads.
struct SavesWhenDestroyed
{
    ~SavesWhenDestroyed()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS)
            std::_Exit(3);
        DWORD v = 42;
        if (RegSetValueExA(key, "AtExit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) !=
            ERROR_SUCCESS)
            std::_Exit(4);
        RegCloseKey(key);
    }
};

[[noreturn]] void ExitAfterUsingTheRegistry()
{
    // Built before the registry's first use, so destroyed after anything
    // that first use might have left in static storage.
    static SavesWhenDestroyed saver;
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                    nullptr);
    std::exit(0);
}
} // namespace

TEST_F(Registry, KeepsWorkingDuringStaticDestruction)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(ExitAfterUsingTheRegistry(), ::testing::ExitedWithCode(0), "");
    EXPECT_NE(ReadText(platform::RegistryStorePath(HKEY_CURRENT_USER)).find("\"AtExit\"=dword:0000002a"),
              std::string::npos);
}
