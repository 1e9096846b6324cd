#include "ResourceSamples.h"
#include "WinError.h"
#include "WinModule.h"
#include "WinVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace platform;

namespace
{
const std::string kEnglishLibrary = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";

std::vector<BYTE> ReadVersion(const std::string& path)
{
    DWORD handle = 99;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    EXPECT_TRUE(size == 0 || GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    return block;
}

std::string QueryText(const std::vector<BYTE>& block, const char* path)
{
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path, &value, &length))
        return "<missing>";
    const char* text = static_cast<const char*>(value);
    EXPECT_EQ(length, std::strlen(text) + 1) << path;
    return text;
}
} // namespace

TEST(FileVersion, TheEnglishLibraryDeclaresItsLanguageAndProduct)
{
    const std::vector<BYTE> block = ReadVersion(kEnglishLibrary);
    ASSERT_FALSE(block.empty());

    LPVOID value;
    UINT length;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    WORD translation[2];
    std::memcpy(translation, value, 4);
    EXPECT_EQ(translation[0], 1033);
    EXPECT_EQ(translation[1], 1200);

    char key[64];
    std::snprintf(key, sizeof(key), "\\StringFileInfo\\%04x%04x\\ProductName", translation[0],
                  translation[1]);
    EXPECT_EQ(QueryText(block, key), "Orbryn Zent");
    EXPECT_EQ(QueryText(block, "\\StringFileInfo\\040904b0\\ProductVersion"), "2.3");

    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof(fixed));
    EXPECT_EQ(fixed.dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00020003u);
    EXPECT_EQ(fixed.dwFileType, 2u);
}

TEST(FileVersion, QueriesFollowPathsWithoutRegardToCase)
{
    const std::string path = samples::ScratchFolder() + "/sample.dll";
    samples::WriteFile(path, samples::SampleContainer());
    const std::vector<BYTE> block = ReadVersion(path);
    ASSERT_FALSE(block.empty());
    struct Case
    {
        const char* path;
        std::string text;
    };
    const Case cases[] = {
        {"\\StringFileInfo\\040904b0\\ProductName", "Orbryn Zent"},
        {"\\stringfileinfo\\040904B0\\PRODUCTNAME", "Orbryn Zent"},
        {"StringFileInfo\\040904b0\\CompanyName", "Vantrel"},
        {"\\StringFileInfo\\\\040904b0\\CompanyName\\", "Vantrel"},
        {"\\StringFileInfo\\040904b0\\Comments", ""},
        {"\\StringFileInfo\\040904b0\\LegalCopyright", "<missing>"},
        {"\\StringFileInfo\\040704b0\\ProductName", "<missing>"},
        {"\\StringFileInfo\\040904b0\\ProductName\\More", "<missing>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryText(block, c.path), c.text) << c.path;

    // A node without a value of its own is there, with length 0.
    LPVOID value;
    UINT length = 7;
    EXPECT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo", &value, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\Missing", &value, &length));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(VerQueryValueA(nullptr, "\\", &value, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), nullptr, &value, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\", nullptr, &length));
}

TEST(FileVersion, SeveralTranslationsKeepTheirOrder)
{
    CVersionInfoSource source = samples::SampleVersion();
    source.translations = {1031 | (1252u << 16), 1033 | (1200u << 16)};
    const std::vector<BYTE> block = BuildVersionInfo(source);
    ASSERT_TRUE(ValidateVersionInfo(block.data(), block.size()));
    LPVOID value;
    UINT length;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 8u);
    WORD words[4];
    std::memcpy(words, value, 8);
    EXPECT_EQ(words[0], 1031);
    EXPECT_EQ(words[1], 1252);
    EXPECT_EQ(words[2], 1033);
}

TEST(FileVersion, FailuresOfTheFileServices)
{
    const std::string folder = samples::ScratchFolder();
    CResourceContainerBuilder b;
    b.Add(samples::Id(RESOURCE_RCDATA), samples::Id(1), 0, {1, 2, 3});
    std::vector<BYTE> noVersion;
    b.Build(noVersion);
    samples::WriteFile(folder + "/none.dll", noVersion);
    samples::WriteFile(folder + "/text.dll", std::string("no module"));
    struct Case
    {
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {folder + "/none.dll", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {folder + "/missing.dll", ERROR_FILE_NOT_FOUND},
        {folder + "/text.dll", ERROR_BAD_EXE_FORMAT},
    };
    for (const Case& c : cases)
    {
        DWORD handle = 5;
        EXPECT_EQ(GetFileVersionInfoSizeA(c.path.c_str(), &handle), 0u) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_EQ(handle, 0u);
        BYTE block[64];
        EXPECT_FALSE(GetFileVersionInfoA(c.path.c_str(), 0, sizeof(block), block)) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_EQ(GetFileVersionInfoSizeA(nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FileVersion, ABufferSmallerThanTheInformationIsRefused)
{
    const DWORD size = GetFileVersionInfoSizeA(kEnglishLibrary.c_str(), nullptr);
    ASSERT_GT(size, 16u);
    std::vector<BYTE> block(size, 0xEE);
    EXPECT_FALSE(GetFileVersionInfoA(kEnglishLibrary.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(block, std::vector<BYTE>(size, 0xEE));
    EXPECT_FALSE(GetFileVersionInfoA(kEnglishLibrary.c_str(), 0, size, nullptr));
}

TEST(FileVersion, CheckRefusesWhatTheLayoutCannotHold)
{
    struct Case
    {
        const char* what;
        std::function<void(CVersionInfoSource&)> change;
    };
    const Case cases[] = {
        {"table key not hex", [](CVersionInfoSource& v) { v.stringTables[0].key = "0409"; }},
        {"table key with letters", [](CVersionInfoSource& v) { v.stringTables[0].key = "0409g4b0"; }},
        {"empty value name", [](CVersionInfoSource& v) { v.stringTables[0].values[0].first = ""; }},
        {"zero byte in a value",
         [](CVersionInfoSource& v) { v.stringTables[0].values[0].second = std::string("a\0b", 3); }},
        {"invalid UTF-8", [](CVersionInfoSource& v) { v.stringTables[0].values[0].second = "\xFF"; }},
        {"wrong signature", [](CVersionInfoSource& v) { v.fixed.dwSignature = 0; }},
    };
    for (const Case& c : cases)
    {
        CVersionInfoSource source = samples::SampleVersion();
        c.change(source);
        EXPECT_FALSE(CheckVersionInfo(source)) << c.what;
    }
    EXPECT_TRUE(CheckVersionInfo(samples::SampleVersion()));
}
