// Preset files without the dialogs: the presets folder, preset file names,
// the listing and the reader.
#include "CommandParameterSet.h"
#include "PlatformRoot.h"
#include "Presets.h"
#include "WinPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace testsets;
namespace fs = std::filesystem;

namespace
{
// The presets folder in POSIX form.
std::string PresetFolderPath()
{
    return platform::PlatformRoot() + "/AppData/Roaming/Vantrel/Orbryn Zent/2.3/Presets";
}

class PresetFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fs::remove_all(platform::PlatformRoot() + "/AppData");
        GetCurrentPreset().SetName("");
        GetCurrentPreset().SetPath("");
    }

    static void WritePresetFile(const std::string& name, const std::string& text)
    {
        fs::create_directories(PresetFolderPath());
        std::ofstream(PresetFolderPath() + "/" + name, std::ios::binary) << text;
    }

    // A command set with every parameter away from its default.
    static CParameterSet ChangedSet()
    {
        CParameterSet set = CommandSet();
        set.FindById(0)->SetInt(7);
        set.FindById(1)->SetInt(60);
        set.FindById(2)->SetInt(250);
        set.FindById(3)->SetFloat(12.5f);
        set.FindById(4)->SetInt(150);
        set.FindById(5)->SetBool(false);
        set.FindById(6)->SetBool(true);
        return set;
    }

    static CParameterSet Read(const std::string& text, int expected = 0)
    {
        CParameterSet set = ChangedSet();
        std::istringstream in(text);
        EXPECT_EQ(ReadPresetText(in, set), expected);
        return set;
    }
};
} // namespace

TEST_F(PresetFilesTest, PresetFolderIsBuiltFromTheProductKeyAndVersion)
{
    const std::string folder = GetPresetFolder();
    EXPECT_EQ(folder, platform::ToWindowsPath(PresetFolderPath()) + "\\");
    EXPECT_TRUE(fs::is_directory(PresetFolderPath()));
    // Asking again finds the levels made.
    EXPECT_EQ(GetPresetFolder(), folder);

    const std::string other = GetPresetFolder(CProductIdentity{"Other Product", "9.1"});
    EXPECT_EQ(other, platform::ToWindowsPath(platform::PlatformRoot()) +
                         "\\AppData\\Roaming\\Vantrel\\Other Product\\9.1\\Presets\\");
    EXPECT_TRUE(fs::is_directory(platform::ToPosixPath(other)));
}

TEST_F(PresetFilesTest, ApplicationIdentityNamesTheFolder)
{
    const CProductIdentity saved = GetProductIdentity();
    EXPECT_EQ(saved.ProductKey, "Orbryn Zent");
    EXPECT_EQ(saved.Version, "2.3");
    SetProductIdentity(CProductIdentity{"Renamed", "3.0"});
    const std::string folder = GetPresetFolder();
    SetProductIdentity(saved);
    EXPECT_NE(folder.find("\\Vantrel\\Renamed\\3.0\\Presets\\"), std::string::npos) << folder;
}

TEST_F(PresetFilesTest, NoApplicationDataFolderMeansNoPresetFolder)
{
    const std::string root = platform::PlatformRoot();
    std::ofstream(root + "/plain-file") << "x";
    setenv("ORBRYN_PLATFORM_ROOT", (root + "/plain-file/below").c_str(), 1);
    const std::string folder = GetPresetFolder();
    const std::vector<std::string> names = ListPresetNames(folder);
    setenv("ORBRYN_PLATFORM_ROOT", root.c_str(), 1);
    EXPECT_EQ(folder, "");
    EXPECT_TRUE(names.empty());
}

TEST(PresetNames, TypedNamesBecomeFileNames)
{
    struct Case
    {
        const char* typed;
        const char* fileName;
    };
    const Case cases[] = {
        {"Portrait", "Portrait.preset"},
        {"Portrait.preset", "Portrait.preset"},
        {"Portrait.PRESET", "Portrait.PRESET.preset"},
        {"  Portrait \t", "Portrait.preset"},
        {" Soft light ", "Soft light.preset"},
        {"", ".preset"},
        {"   ", ".preset"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePresetFileName(c.typed), c.fileName) << '"' << c.typed << '"';
}

TEST(PresetNames, OnlyPlainFileNamesAreAccepted)
{
    struct Case
    {
        std::string fileName;
        bool accepted;
    };
    const Case cases[] = {
        {"Portrait.preset", true}, {"Soft light 2.preset", true}, {".preset", true},
        {"a.b.preset", true},      {"..x.preset", true},          {"\xc3\xa9t\xc3\xa9.preset", true},
        {"..\\x.preset", false},   {"a/b.preset", false},         {"C:x.preset", false},
        {"*.preset", false},       {"what?.preset", false},       {"\"q\".preset", false},
        {"<a>.preset", false},     {"a|b.preset", false},         {"tab\t.preset", false},
        {"line\n.preset", false},  {"del\x7f.preset", false},     {"...preset", false},
        {"....preset", false},     {"..preset", false},           {"..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPresetFileName(c.fileName), c.accepted) << c.fileName;
}

TEST_F(PresetFilesTest, ListingKeepsPresetFilesInFileSystemOrder)
{
    WritePresetFile("beta.PRESET", "");
    WritePresetFile("notes.txt", "");
    WritePresetFile("Alpha.preset", "");
    WritePresetFile("Portrait.PRESET.preset", "");
    fs::create_directories(PresetFolderPath() + "/x.preset");
    EXPECT_EQ(ListPresetNames(GetPresetFolder()),
              (std::vector<std::string>{"Alpha", "beta", "Portrait.PRESET"}));
    EXPECT_TRUE(ListPresetNames("").empty());
}

TEST_F(PresetFilesTest, ReaderTakesNamedValuesWithOrWithoutBlanks)
{
    struct Case
    {
        const char* text;
        int radius;
    };
    const Case cases[] = {
        {"Radius:5\n", 5},
        {"  \t Radius \t : \t 5 \t \n", 5},
        {"\tRadius : 5\r\n", 5},
        {"Radius 5", 5},
        {"Radius::5\n", 5},
        {"Radius\n", 2},
        {"Radius :  \n", 2},
        {"radius : 5\n", 2},
        {"Radiuses : 5\n", 2},
        {"\n\n   \t\nRadius : 4\n", 4},
        {"Radius : 4\nRadius : 6\n", 6},
    };
    for (const Case& c : cases)
    {
        const CParameterSet set = Read(c.text);
        EXPECT_EQ(GetInt(set, 0), c.radius) << c.text;
        // Parameters the text does not mention return to their defaults.
        EXPECT_EQ(GetInt(set, 1), 30) << c.text;
    }
}

TEST_F(PresetFilesTest, ReaderReadsCrLfAndLfTextAlike)
{
    const CParameterSet source = ChangedSet();
    const std::string lf = Text(source);
    std::string crlf;
    for (char ch : lf)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& text : {lf, crlf})
    {
        const CParameterSet set = Read(text);
        EXPECT_EQ(Text(set), lf);
    }
    // "True" before a carriage return is still "True" (the default is false).
    bool jpeg = false;
    Read("\tRemoveJPEG : True\r\n").FindById(6)->GetBool(jpeg);
    EXPECT_TRUE(jpeg);
}

TEST_F(PresetFilesTest, ReaderLeavesDefaultsWhereValuesAreRejected)
{
    // Only the header: every flagged parameter returns to its default.
    EXPECT_EQ(Text(Read("Orbryn Zent\\2.3\n")), kDefaultText);
    // 80 is above NoiseLevel's maximum of 50.
    EXPECT_EQ(GetFloat(Read("\tNoiseLevel : 80\n"), 3), 0.0f);
    EXPECT_EQ(GetFloat(Read("\tNoiseLevel : 12.5\n"), 3), 12.5f);
    bool prevent = true;
    Read("\tPreventNoiseAmplification : false\n").FindById(5)->GetBool(prevent);
    EXPECT_TRUE(prevent) << "lower-case false is no boolean; the default stays";
}

TEST_F(PresetFilesTest, ReaderSkipsUnflaggedParametersReset)
{
    CParameterSet set = ChangedSet();
    set.FindById(0)->Flags = 0;
    std::istringstream in("Orbryn Zent\\2.3\n");
    EXPECT_EQ(ReadPresetText(in, set), 0);
    EXPECT_EQ(GetInt(set, 0), 7) << "an unflagged parameter keeps its value";
    EXPECT_EQ(GetInt(set, 1), 30);
}

TEST_F(PresetFilesTest, UnreadableFilesLeaveTheSetUnchanged)
{
    const CParameterSet before = ChangedSet();
    CParameterSet set = ChangedSet();
    std::istringstream failed("Radius : 5\n");
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(ReadPresetText(failed, set), -1);

    fs::create_directories(PresetFolderPath() + "/dir.preset");
    for (const std::string& path :
         {GetPresetFolder() + "missing.preset", GetPresetFolder() + "dir.preset", std::string()})
        EXPECT_EQ(GetCurrentPreset().Load(path, set), -1) << path;
    EXPECT_EQ(Text(set), Text(before));
}

TEST_F(PresetFilesTest, LoadReadsAFileInEitherPathForm)
{
    WritePresetFile("Mine.preset", "Orbryn Zent\\2.3\r\n\tRadius : 9\r\n\tRemoveJPEG : True\r\n");
    for (const std::string& path : {GetPresetFolder() + "Mine.preset", PresetFolderPath() + "/Mine.preset"})
    {
        CParameterSet set = ChangedSet();
        EXPECT_EQ(GetCurrentPreset().Load(path, set), 0) << path;
        EXPECT_EQ(GetInt(set, 0), 9);
        EXPECT_EQ(GetInt(set, 1), 30);
        bool jpeg = false;
        set.FindById(6)->GetBool(jpeg);
        EXPECT_TRUE(jpeg);
    }
    EXPECT_EQ(GetCurrentPreset().GetName(), "") << "loading does not change the current preset";
}
