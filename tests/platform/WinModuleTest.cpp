#include "AfxResource.h"
#include "ResourceSamples.h"
#include "WinError.h"
#include "WinModule.h"
#include "WinPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <link.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace
{
// Is a shared object with this path loaded in the process?
bool IsObjectLoaded(const std::string& path)
{
    struct CSearch
    {
        std::string path;
        bool found = false;
    } search{std::filesystem::canonical(path).string()};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int
        {
            auto* s = static_cast<CSearch*>(data);
            std::error_code ec;
            if (info->dlpi_name && *info->dlpi_name &&
                std::filesystem::canonical(info->dlpi_name, ec).string() == s->path)
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

std::string ResourceText(HMODULE module, LPCSTR name, LPCSTR type, WORD language)
{
    HRSRC found = FindResourceExA(module, type, name, language);
    if (!found)
        return "<" + std::to_string(GetLastError()) + ">";
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

// Restores the current directory and the default DLL search when a test
// ends.
class CSearchGuard
{
  public:
    CSearchGuard() : m_cwd(std::filesystem::current_path()) {}
    ~CSearchGuard()
    {
        std::filesystem::current_path(m_cwd);
        SetDllDirectoryA(nullptr);
    }

  private:
    std::filesystem::path m_cwd;
};

class ModuleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_folder = samples::ScratchFolder();
        m_path = m_folder + "/OB_XX_x64.dll";
        samples::WriteFile(m_path, samples::SampleContainer());
    }

    std::string m_folder;
    std::string m_path;
};
} // namespace

TEST_F(ModuleTest, LoadingTheSameFileCountsReferences)
{
    HMODULE first = LoadLibraryA(m_path.c_str());
    ASSERT_TRUE(first) << GetLastLoadErrorText();
    // The same file by its Windows-form path, and by its bare name once it is
    // loaded.
    EXPECT_EQ(LoadLibraryA(ToWindowsPath(m_path).c_str()), first);
    EXPECT_EQ(LoadLibraryA("ob_xx_x64.DLL"), first);
    EXPECT_EQ(GetModuleHandleA("OB_XX_x64"), first);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(ResourceText(first, MAKEINTRESOURCEA(7), RT_RCDATA, 0), "neutral");
    EXPECT_TRUE(FreeLibrary(first));

    // The last free unloads: the handle is dead and stays dead.
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindResourceA(first, MAKEINTRESOURCEA(7), RT_RCDATA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GetModuleHandleA("OB_XX_x64.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    HMODULE again = LoadLibraryA(m_path.c_str());
    EXPECT_NE(again, first);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(ModuleTest, ThreadsLoadingAndFreeingShareOneCountedModule)
{
    HMODULE held = LoadLibraryA(m_path.c_str());
    ASSERT_TRUE(held);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    HMODULE h = LoadLibraryA(m_path.c_str());
                    char text[16];
                    if (h != held || LoadStringA(h, 1, text, sizeof(text)) != 5 || !FreeLibrary(h))
                        ++wrong;
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(FreeLibrary(held));
    EXPECT_FALSE(FreeLibrary(held));
}

TEST_F(ModuleTest, FreeLibraryOfTheMainProgramOrNothing)
{
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    HMODULE main = GetModuleHandleA(nullptr);
    ASSERT_TRUE(main);
    EXPECT_TRUE(FreeLibrary(main));
    EXPECT_EQ(GetModuleHandleA(nullptr), main);
    char path[4096];
    EXPECT_GT(GetModuleFileNameA(main, path, sizeof(path)), 0u);
}

TEST_F(ModuleTest, DataFileLoadsAreModulesOfTheirOwn)
{
    HMODULE data = LoadLibraryExA(m_path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(data);
    EXPECT_EQ(ResourceText(data, MAKEINTRESOURCEA(7), RT_RCDATA, 1031), "de");
    EXPECT_FALSE(GetModuleHandleA("OB_XX_x64.dll"));
    char path[256];
    EXPECT_EQ(GetModuleFileNameA(data, path, sizeof(path)), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    HMODULE second = LoadLibraryExA(m_path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    EXPECT_NE(second, data);

    // Once the file is loaded as a library, a data-file load shares it.
    HMODULE library = LoadLibraryA(m_path.c_str());
    ASSERT_TRUE(library);
    EXPECT_NE(library, data);
    EXPECT_EQ(LoadLibraryExA(m_path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), library);
    for (HMODULE h : {data, second, library, library})
        EXPECT_TRUE(FreeLibrary(h));
    EXPECT_FALSE(GetModuleHandleA("OB_XX_x64.dll"));
}

TEST_F(ModuleTest, GetModuleFileNameBufferRules)
{
    HMODULE module = LoadLibraryA(m_path.c_str());
    ASSERT_TRUE(module);
    const std::string full = ToWindowsPath(std::filesystem::canonical(m_path).string());
    const DWORD n = static_cast<DWORD>(full.size());
    struct Case
    {
        DWORD size;
        DWORD answer;
        std::string text;
        DWORD error;
    };
    const Case cases[] = {
        {n + 10, n, full, 0},
        {n + 1, n, full, 0},
        {n, n, full.substr(0, n - 1), ERROR_INSUFFICIENT_BUFFER},
        {5, 5, full.substr(0, 4), ERROR_INSUFFICIENT_BUFFER},
        {1, 1, "", ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases)
    {
        std::vector<char> buffer(c.size + 1, '#');
        SetLastError(0);
        EXPECT_EQ(GetModuleFileNameA(module, buffer.data(), c.size), c.answer) << c.size;
        EXPECT_STREQ(buffer.data(), c.text.c_str()) << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer at size " << c.size;
        EXPECT_EQ(GetLastError(), c.error) << c.size;
    }
    char one = '#';
    EXPECT_EQ(GetModuleFileNameA(module, &one, 0), 0u);
    EXPECT_EQ(one, '#');
    // The Windows form: everything up to the last backslash is the folder.
    EXPECT_EQ(full.substr(0, full.rfind('\\')), ToWindowsPath(std::filesystem::canonical(m_folder).string()));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModuleTest, BareNamesFollowTheSearchOrder)
{
    CSearchGuard guard;
    const std::string elsewhere = samples::ScratchFolder();
    std::filesystem::current_path(elsewhere);
    EXPECT_FALSE(LoadLibraryA("OB_XX_x64.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // The DLL directory, given in Windows form.
    ASSERT_TRUE(SetDllDirectoryA(ToWindowsPath(m_folder).c_str()));
    char shown[1024];
    EXPECT_EQ(GetDllDirectoryA(sizeof(shown), shown), ToWindowsPath(m_folder).size());
    EXPECT_EQ(std::string(shown), ToWindowsPath(m_folder));
    EXPECT_EQ(GetDllDirectoryA(4, shown), ToWindowsPath(m_folder).size() + 1);
    HMODULE viaDirectory = LoadLibraryA("OB_XX_x64.dll");
    ASSERT_TRUE(viaDirectory);
    EXPECT_TRUE(FreeLibrary(viaDirectory));

    // The current directory, when no DLL directory is set...
    std::filesystem::current_path(m_folder);
    SetDllDirectoryA(nullptr);
    HMODULE viaCurrent = LoadLibraryA("OB_XX_x64");
    ASSERT_TRUE(viaCurrent);
    EXPECT_TRUE(FreeLibrary(viaCurrent));
    // ...and not when one is, or when "" takes it out of the search.
    SetDllDirectoryA(ToWindowsPath(elsewhere).c_str());
    EXPECT_FALSE(LoadLibraryA("OB_XX_x64.dll"));
    SetDllDirectoryA("");
    EXPECT_FALSE(LoadLibraryA("OB_XX_x64.dll"));
    // A trailing '.' means the name has no extension: no ".dll" is added.
    std::filesystem::copy_file(m_path, m_folder + "/NOEXT");
    SetDllDirectoryA(m_folder.c_str());
    HMODULE noExtension = LoadLibraryA("NOEXT.");
    EXPECT_TRUE(noExtension);
    EXPECT_TRUE(FreeLibrary(noExtension));
}

TEST_F(ModuleTest, RefusesWhatIsNotAModule)
{
    std::vector<BYTE> damaged = samples::SampleContainer();
    damaged[damaged.size() / 2] ^= 0x10;
    samples::WriteFile(m_folder + "/damaged.dll", damaged);
    samples::WriteFile(
        m_folder + "/cut.dll",
        std::vector<BYTE>(damaged.begin(), damaged.begin() + static_cast<long>(damaged.size() / 3)));
    samples::WriteFile(m_folder + "/text.dll", std::string("plain text, not a module"));
    std::filesystem::create_directories(m_folder + "/folder.dll");
    struct Case
    {
        std::string name;
        DWORD flags;
        DWORD error;
        const char* reason;
    };
    const Case cases[] = {
        {m_folder + "/missing.dll", 0, ERROR_MOD_NOT_FOUND, "cannot find"},
        {m_folder + "/damaged.dll", 0, ERROR_BAD_EXE_FORMAT, "checksum"},
        {m_folder + "/damaged.dll", LOAD_LIBRARY_AS_DATAFILE, ERROR_BAD_EXE_FORMAT, "checksum"},
        {m_folder + "/cut.dll", 0, ERROR_BAD_EXE_FORMAT, "recorded size"},
        {m_folder + "/text.dll", 0, ERROR_BAD_EXE_FORMAT, "neither"},
        {m_folder + "/folder.dll", 0, ERROR_MOD_NOT_FOUND, "cannot find"},
        {"", 0, ERROR_INVALID_PARAMETER, "invalid"},
        {m_path, 0x80000000, ERROR_INVALID_PARAMETER, "invalid"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(LoadLibraryExA(c.name.c_str(), nullptr, c.flags)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_NE(GetLastLoadErrorText().find(c.reason), std::string::npos) << GetLastLoadErrorText();
    }
    EXPECT_FALSE(LoadLibraryA(nullptr));
    int notAFile = 0;
    EXPECT_FALSE(LoadLibraryExA(m_path.c_str(), &notAFile, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ModuleTest, FindsResourcesByIdNameAndType)
{
    HMODULE m = LoadLibraryA(m_path.c_str());
    ASSERT_TRUE(m);
    struct Case
    {
        LPCSTR name;
        LPCSTR type;
        DWORD size; // 0: not found
        DWORD error;
    };
    const DWORD png = static_cast<DWORD>(samples::PngBytes().size());
    const Case cases[] = {
        {MAKEINTRESOURCEA(150), "PNG", png, 0},
        {MAKEINTRESOURCEA(150), "png", png, 0},
        {"#150", "Png", png, 0},
        {"logo", "PNG", png, 0},
        {MAKEINTRESOURCEA(729), "RAW", 15 * 15 * 4, 0},
        {"#729", "#11", 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"#729", "#10", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEA(151), "PNG", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"LOGO2", "PNG", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEA(1), RT_MENU, 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"#x", RT_RCDATA, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, RT_RCDATA, 0, ERROR_INVALID_PARAMETER}, // MAKEINTRESOURCE(0) is null too
        // Only in German: no preferred language has it, so the one it has.
        {MAKEINTRESOURCEA(730), "RAW", 15 * 15 * 4, 0},
    };
    for (const Case& c : cases)
    {
        SetLastError(0);
        HRSRC found = FindResourceA(m, c.name, c.type);
        const DWORD error = found ? 0 : GetLastError();
        const std::string shown = !c.name                  ? "null"
                                  : IS_INTRESOURCE(c.name) ? std::to_string((ULONG_PTR)c.name)
                                                           : c.name;
        EXPECT_EQ(found != nullptr, c.size != 0) << shown;
        EXPECT_EQ(error, c.error) << shown;
        EXPECT_EQ(SizeofResource(m, found), c.size) << shown;
    }
    HRSRC raw = FindResourceA(m, MAKEINTRESOURCEA(729), "RAW");
    const BYTE* pixels = static_cast<const BYTE*>(LockResource(LoadResource(m, raw)));
    EXPECT_EQ(std::vector<BYTE>(pixels, pixels + SizeofResource(m, raw)), samples::RawPixels());
    EXPECT_FALSE(FreeResource(LoadResource(m, raw)));

    // A resource handle belongs to its module.
    const std::string copy = m_folder + "/copy.dll";
    std::filesystem::copy_file(m_path, copy);
    HMODULE other = LoadLibraryA(copy.c_str());
    ASSERT_TRUE(other);
    ASSERT_NE(other, m);
    EXPECT_FALSE(LoadResource(other, raw));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(SizeofResource(other, raw), 0u);
    EXPECT_FALSE(LoadResource(m, nullptr));
    EXPECT_TRUE(FreeLibrary(other));
    EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(ModuleTest, ChoosesTheLanguageOfAResource)
{
    HMODULE m = LoadLibraryA(m_path.c_str());
    ASSERT_TRUE(m);
    const std::string notFound = "<" + std::to_string(ERROR_RESOURCE_LANG_NOT_FOUND) + ">";
    struct Case
    {
        WORD id;
        WORD language;
        std::string text;
    };
    const Case cases[] = {
        {7, 0, "neutral"}, // the neutral one comes first
        {7, 1031, "de"},      {7, 1033, "en"},
        {7, 2055, "neutral"}, // Swiss German: no German neutral, so neutral
        {8, 0, "de"},         // neither neutral nor English: the lowest id
        {8, 3079, "at"},      {8, 1031, "de"},
        {8, 1033, notFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceText(m, MAKEINTRESOURCEA(c.id), RT_RCDATA, c.language), c.text)
            << c.id << " in " << c.language;
    EXPECT_TRUE(FreeLibrary(m));
}

namespace
{
struct CStringCase
{
    UINT id;
    int bufferMax;
    int answer;
    std::string narrow; // what LoadStringA leaves
    std::wstring wide;  // what LoadStringW leaves
    int wideAnswer;
};
} // namespace

TEST_F(ModuleTest, LoadStringBufferRules)
{
    HMODULE m = LoadLibraryA(m_path.c_str());
    ASSERT_TRUE(m);
    const CStringCase cases[] = {
        {1, 512, 5, "Hello", L"Hello", 5},
        {1, 6, 5, "Hello", L"Hello", 5},
        {1, 5, 4, "Hell", L"Hell", 4},
        {1, 1, 0, "", L"", 0},
        // "Grüße €" is 11 bytes of UTF-8 and 7 characters; a cut never
        // splits a character.
        {2, 512, 11, "Grüße €", L"Grüße €", 7},
        {2, 4, 2, "Gr", L"Grü", 3},
        {2, 5, 4, "Grü", L"Grüß", 4},
        {2, 11, 8, "Grüße ", L"Grüße €", 7},
        {15, 512, 9, "😀 wide", L"😀 wide", 6},
        {15, 4, 0, "", L"😀 w", 3},
        // Missing: the empty slot 3 of a present block, and a block that
        // does not exist.
        {3, 512, 0, "", L"", 0},
        {999, 512, 0, "", L"", 0},
        // The user's language is English.
        {170, 512, 11, "Preferences", L"Preferences", 11},
    };
    for (const CStringCase& c : cases)
    {
        std::vector<char> narrow(c.bufferMax + 1, '#');
        EXPECT_EQ(LoadStringA(m, c.id, narrow.data(), c.bufferMax), c.answer) << c.id << "/" << c.bufferMax;
        EXPECT_STREQ(narrow.data(), c.narrow.c_str()) << c.id << "/" << c.bufferMax;
        EXPECT_EQ(narrow[c.bufferMax], '#');
        std::vector<wchar_t> wide(c.bufferMax + 1, L'#');
        EXPECT_EQ(LoadStringW(m, c.id, wide.data(), c.bufferMax), c.wideAnswer) << c.id << "/" << c.bufferMax;
        EXPECT_EQ(std::wstring(wide.data()), c.wide) << c.id << "/" << c.bufferMax;
        EXPECT_EQ(wide[c.bufferMax], L'#');
    }

    // bufferMax 0: the wide loader hands out the resource's own text.
    const wchar_t* text = nullptr;
    EXPECT_EQ(LoadStringW(m, 1, reinterpret_cast<LPWSTR>(&text), 0), 5);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::wstring(text, 5), L"Hello");
    text = nullptr;
    EXPECT_EQ(LoadStringW(m, 3, reinterpret_cast<LPWSTR>(&text), 0), 0);
    EXPECT_EQ(text, nullptr);
    char untouched = '#';
    EXPECT_EQ(LoadStringA(m, 1, &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(LoadStringA(m, 1, nullptr, 10), 0);
    EXPECT_EQ(LoadStringW(m, 1, nullptr, 10), 0);
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(MainProgramResources, NoneUntilInstalled)
{
    // The test program embeds no resources; other tests of this program
    // install some, so they are taken away first (this test may run after
    // them, or again in the same process).
    ASSERT_TRUE(SetMainProgramResources({}));
    char text[64] = "#";
    EXPECT_EQ(LoadStringA(nullptr, 1, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(FindResourceA(nullptr, MAKEINTRESOURCEA(7), RT_RCDATA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));

    std::vector<BYTE> damaged = samples::SampleContainer();
    damaged.back() ^= 1;
    std::string why;
    EXPECT_FALSE(SetMainProgramResources(damaged, &why));
    EXPECT_NE(why.find("checksum"), std::string::npos);

    ASSERT_TRUE(SetMainProgramResources(samples::SampleContainer()));
    EXPECT_EQ(LoadStringA(nullptr, 1, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "Hello");
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 170, text, sizeof(text)), 11);
    HRSRC kept = FindResourceA(nullptr, MAKEINTRESOURCEA(7), RT_RCDATA);
    ASSERT_TRUE(kept);

    // Replacing them leaves handed-out data readable.
    CResourceContainerBuilder other;
    other.Add(samples::Id(RESOURCE_RCDATA), samples::Id(9), 0, {'x'});
    std::vector<BYTE> file;
    other.Build(file);
    ASSERT_TRUE(SetMainProgramResources(file));
    EXPECT_FALSE(FindResourceA(nullptr, MAKEINTRESOURCEA(7), RT_RCDATA));
    EXPECT_TRUE(FindResourceA(nullptr, MAKEINTRESOURCEA(9), RT_RCDATA));
    EXPECT_EQ(reinterpret_cast<const platform::CResourceEntry*>(kept)->size, 7u);

    // An empty container takes them away again, so the program is as it
    // started (and the test can run again in the same process).
    ASSERT_TRUE(SetMainProgramResources({}));
    EXPECT_FALSE(FindResourceA(nullptr, MAKEINTRESOURCEA(9), RT_RCDATA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(reinterpret_cast<const platform::CResourceEntry*>(kept)->size, 7u);
}

TEST(AfxResource, CurrentResourceModuleIsSetByTheApplication)
{
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);
    const std::string path = samples::ScratchFolder() + "/OB_YY_x64.dll";
    samples::WriteFile(path, samples::SampleContainer());
    HMODULE library = LoadLibraryA(path.c_str());
    ASSERT_TRUE(library);
    AfxSetResourceHandle(library);
    EXPECT_EQ(AfxGetResourceHandle(), library);
    char text[32];
    EXPECT_EQ(LoadStringA(AfxGetResourceHandle(), 1, text, sizeof(text)), 5);
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);
    EXPECT_TRUE(FreeLibrary(library));
}

// ---- shared objects ------------------------------------------------------

TEST(SharedObjectModule, DataFileLoadReadsResourcesWithoutRunningCode)
{
    const std::string path = ORBRYN_TEST_MODULE;
    ASSERT_FALSE(IsObjectLoaded(path));
    HMODULE data = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(data) << GetLastLoadErrorText();
    EXPECT_FALSE(IsObjectLoaded(path));
    char text[64];
    EXPECT_EQ(LoadStringA(data, 1, text, sizeof(text)), 13);
    EXPECT_STREQ(text, "Module string");
    EXPECT_TRUE(FindResourceA(data, "LOGO", "PNG"));
    EXPECT_FALSE(GetProcAddress(data, "OrbrynTestAnswer"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(data));
}

TEST(SharedObjectModule, LoadRunsTheObjectAndFreeUnloadsIt)
{
    const std::string path = ORBRYN_TEST_MODULE;
    unsetenv("ORBRYN_TEST_MODULE_STARTED");
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_TRUE(module) << GetLastLoadErrorText();
    EXPECT_TRUE(IsObjectLoaded(path));
    EXPECT_STREQ(getenv("ORBRYN_TEST_MODULE_STARTED"), "1");
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "OrbrynTestAnswer"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer(), 42);
    EXPECT_FALSE(GetProcAddress(module, "NoSuchFunction"));
    EXPECT_FALSE(GetProcAddress(module, MAKEINTRESOURCEA(1)));
    EXPECT_EQ(GetModuleHandleA("resmodule.8bf"), module);
    EXPECT_EQ(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), module);
    HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION);
    EXPECT_TRUE(version);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(IsObjectLoaded(path));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(IsObjectLoaded(path));
}

TEST(SharedObjectModule, FindsAnObjectLoadedByOtherMeans)
{
    const std::string path = ORBRYN_TEST_MODULE;
    void* dl = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_TRUE(dl);
    HMODULE found = GetModuleHandleA("ResModule.8bf");
    ASSERT_TRUE(found);
    EXPECT_EQ(GetModuleHandleA(path.c_str()), found);
    char text[64];
    EXPECT_EQ(LoadStringA(found, 1, text, sizeof(text)), 13);
    char file[4096];
    ASSERT_GT(GetModuleFileNameA(found, file, sizeof(file)), 0u);
    EXPECT_EQ(std::string(file), ToWindowsPath(std::filesystem::canonical(path).string()));
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(found, "OrbrynTestAnswer"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer(), 42);
    // Not counted here: freeing it leaves the owner's load alone.
    EXPECT_TRUE(FreeLibrary(found));
    EXPECT_TRUE(IsObjectLoaded(path));
    dlclose(dl);
    EXPECT_FALSE(IsObjectLoaded(path));
}

TEST(SharedObjectModule, DamagedEmbeddedResourcesStopTheLoadBeforeItsCodeRuns)
{
    std::vector<BYTE> object = samples::ReadFile(ORBRYN_TEST_MODULE);
    const std::string magic(kResourceMagic, sizeof(kResourceMagic));
    const auto at = std::search(object.begin(), object.end(), magic.begin(), magic.end());
    ASSERT_NE(at, object.end());
    at[40] ^= 0x01;
    const std::string copy = samples::ScratchFolder() + "/Damaged.8bf";
    samples::WriteFile(copy, object);
    for (DWORD flags : {DWORD{0}, DWORD{LOAD_LIBRARY_AS_DATAFILE}})
    {
        EXPECT_FALSE(LoadLibraryExA(copy.c_str(), nullptr, flags));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
        EXPECT_NE(GetLastLoadErrorText().find("checksum"), std::string::npos) << GetLastLoadErrorText();
        EXPECT_FALSE(IsObjectLoaded(copy));
    }
}

TEST(SharedObjectModule, ObjectWithoutResourcesHasNone)
{
    // The C library is a shared object of every process, without resources.
    std::string libc;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int
        {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libc.so"))
                *static_cast<std::string*>(data) = info->dlpi_name;
            return 0;
        },
        &libc);
    ASSERT_FALSE(libc.empty());
    HMODULE module = LoadLibraryExA(libc.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module) << GetLastLoadErrorText();
    EXPECT_FALSE(FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
}
