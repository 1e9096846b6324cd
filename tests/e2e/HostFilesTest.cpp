// filterhost and the files around the picture: where results are written,
// what is checked before the plug-in runs, runs at the same time, and the
// picture's metadata.
#include "HostRun.h"
#include "PlatformRoot.h"
#include "TestImages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace e2e;
namespace fs = std::filesystem;

namespace
{
// A chunk with its length and check sum, as a PNG file holds it.
void AppendChunk(std::vector<BYTE>& file, const char* name, const std::vector<BYTE>& data)
{
    const uint32_t length = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(BYTE(length >> shift));
    std::vector<BYTE> body(name, name + 4);
    body.insert(body.end(), data.begin(), data.end());
    const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
    file.insert(file.end(), body.begin(), body.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(BYTE(crc >> shift));
}

// The whole iCCP chunk of a file (length, name, data, check sum); empty
// when it has none.
std::string IccpChunk(const std::vector<BYTE>& file)
{
    const std::string text(file.begin(), file.end());
    const size_t at = text.find("iCCP");
    if (at == std::string::npos || at < 4)
        return std::string();
    const uint32_t length = uint32_t(BYTE(text[at - 4])) << 24 | uint32_t(BYTE(text[at - 3])) << 16 |
                            uint32_t(BYTE(text[at - 2])) << 8 | uint32_t(BYTE(text[at - 1]));
    return text.substr(at - 4, 4 + 4 + length + 4);
}

std::string TextOf(const std::vector<BYTE>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class HostFilesTest : public HostRunTest
{
  protected:
    void SetUp() override
    {
        HostRunTest::SetUp();
        m_input = Save("in.png", MakeImage(kLayouts[2], Pattern::Noise, 21, 17));
        m_trace = Path("selectors.txt");
        setenv("HOST_PROBE_TRACE", m_trace.c_str(), 1);
    }
    void TearDown() override { unsetenv("HOST_PROBE_TRACE"); }

    // Names in the folder that a write left behind: hidden temporary files
    // and .part files.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder))
        {
            const std::string name = entry.path().filename().string();
            if (name[0] == '.' || name.ends_with(".part"))
                left.push_back(name);
        }
        return left;
    }
    bool PlugInCalled() const { return fs::exists(m_trace); }

    std::string m_input;
    std::string m_trace;
};

// What a target looked like before the run and how it must look after.
enum class Expect
{
    Written,  // a PNG the probe wrote
    Refused,  // exit status non-zero, the target unchanged
    Stdout,   // the PNG on standard output
    Untouched // written through, the node itself unchanged (a device)
};
} // namespace

TEST_F(HostFilesTest, OutputTargets)
{
    const std::string old = "old contents";
    struct CCase
    {
        const char* name;
        std::function<std::string()> make; // makes the target, answers the output argument
        Expect expect;
        std::string message;
        std::vector<std::string> extra = {};
    };
    const std::vector<CCase> cases = {
        {"new file", [&] { return Path("new.png"); }, Expect::Written, ""},
        {"existing 0600 file",
         [&]
         {
             WriteFileBytes(Path("private.png"), {1, 2, 3});
             fs::permissions(Path("private.png"), fs::perms::owner_read | fs::perms::owner_write);
             return Path("private.png");
         },
         Expect::Written, ""},
        {"read-only file",
         [&]
         {
             WriteFileBytes(Path("locked.png"), std::vector<BYTE>(old.begin(), old.end()));
             fs::permissions(Path("locked.png"), fs::perms::owner_read | fs::perms::group_read);
             return Path("locked.png");
         },
         Expect::Refused, "locked.png: Permission denied"},
        {"symbolic link",
         [&]
         {
             fs::create_directories(Path("real"));
             WriteFileBytes(Path("real/target.png"), {1});
             fs::create_symlink("real/target.png", Path("link.png"));
             return Path("link.png");
         },
         Expect::Written, ""},
        {"/dev/null", [&] { return std::string("/dev/null"); }, Expect::Untouched, ""},
        {"standard output", [&] { return std::string("-"); }, Expect::Stdout, ""},
        {"missing folder", [&] { return Path("no/such/folder/out.png"); }, Expect::Refused,
         "the folder " + Path("no/such/folder") + " does not exist"},
        {"not a PNG name", [&] { return Path("out.jpg"); }, Expect::Refused, "a name ending in .png"},
        {"--record is the output",
         [&] { return Path("same.png"); },
         Expect::Refused,
         "--record and the output are the same file",
         {"--record", Path("same.png")}},
        {"--action is the output",
         [&] { return Path("act.png"); },
         Expect::Refused,
         "--action and the output are the same file",
         {"--action", Path("act.png")}},
        {"--mask is the output",
         [&] { return Path("mask.png"); },
         Expect::Refused,
         "--mask and the output are the same file",
         {"--mask", Save("mask.png", MakeRectMask(21, 17, 0, 0, 21, 17))}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(m_trace);
        const std::string target = c.make();
        struct stat before
        {
        };
        const bool existed = lstat(target.c_str(), &before) == 0;
        std::vector<std::string> args = c.extra;
        args.insert(args.end(), {m_input, target});
        const CRunResult r = Probe(args);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        switch (c.expect)
        {
        case Expect::Refused:
        {
            EXPECT_NE(r.status, 0);
            EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
            EXPECT_TRUE(HasLine(r.err, c.message)) << r.err;
            EXPECT_FALSE(PlugInCalled()) << "refused only after the plug-in ran";
            struct stat after
            {
            };
            EXPECT_EQ(lstat(target.c_str(), &after) == 0, existed);
            if (existed)
            {
                EXPECT_EQ(after.st_ino, before.st_ino);
            }
            break;
        }
        case Expect::Written:
        {
            ASSERT_EQ(r.status, 0) << r.err;
            const CPngImage written = Load(target);
            EXPECT_EQ(written.width, 21u);
            struct stat after
            {
            };
            ASSERT_EQ(lstat(target.c_str(), &after), 0);
            if (existed)
            {
                EXPECT_EQ(after.st_mode, before.st_mode) << "the mode or the kind of file changed";
            }
            break;
        }
        case Expect::Untouched:
        {
            ASSERT_EQ(r.status, 0) << r.err;
            struct stat after
            {
            };
            ASSERT_EQ(lstat(target.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
            break;
        }
        case Expect::Stdout:
        {
            ASSERT_EQ(r.status, 0) << r.err;
            WriteFileBytes(Path("from-stdout.bin"), std::vector<BYTE>(r.out.begin(), r.out.end()));
            EXPECT_EQ(Load(Path("from-stdout.bin")).width, 21u);
            EXPECT_TRUE(HasLine(r.err, "Saved -")) << r.err;
            break;
        }
        }
    }
    // The link is still a link, and its target got the picture.
    EXPECT_TRUE(fs::is_symlink(Path("link.png")));
    EXPECT_EQ(Load(Path("real/target.png")).width, 21u);
    EXPECT_EQ(TextOf(ReadFileBytes(Path("locked.png"))), old);
}

// An action file read whole before anything is replaced may be recorded
// again over itself.
TEST_F(HostFilesTest, AnActionRecordedOverItself)
{
    const std::string action = Path("step.txt");
    std::ofstream(action) << "filterhost-action 1\nkeyR integer 3\n";
    const CRunResult r =
        Probe({"--action", action, "--record", action, "--radius", "4", m_input, Path("o.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(TextOf(ReadFileBytes(action)).find("keyR integer 4"), std::string::npos);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(HostFilesTest, AFifoIsWrittenDirectly)
{
    const std::string fifo = Path("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<BYTE> received;
    std::thread reader(
        [&]
        {
            const int fd = open(fifo.c_str(), O_RDONLY);
            BYTE buffer[4096];
            for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
                received.insert(received.end(), buffer, buffer + n);
            if (fd >= 0)
                close(fd);
        });
    const CRunResult r = Probe({m_input, fifo});
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    WriteFileBytes(Path("received.png"), received);
    EXPECT_EQ(Load(Path("received.png")).height, 17u);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(HostFilesTest, StandardInputIsTheInput)
{
    // The shell's "< in.png": the test's own standard input is not touched,
    // the program is run through a shell.
    const std::string script = Path("run.sh");
    std::ofstream(script) << "exec \"$1\" --plugin \"$2\" - \"$3\" < \"$4\"\n";
    const CRunResult r = RunProgram(
        "/bin/sh", {script, FILTERHOST_PATH, PROBE_PLUGIN_PATH, Path("piped.png"), m_input}, m_root);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Load(Path("piped.png")).width, 21u);
}

// Two runs replacing one output at once: each says it saved, and the file
// is always the whole picture of one of them.
TEST_F(HostFilesTest, TwoRunsWritingOneOutput)
{
    const std::string a = Save("a.png", MakeImage(kLayouts[0], Pattern::Gradient, 40, 30));
    const std::string b = Save("b.png", MakeImage(kLayouts[0], Pattern::Noise, 40, 30));
    ASSERT_EQ(Probe({a, Path("a-alone.png")}).status, 0);
    ASSERT_EQ(Probe({b, Path("b-alone.png")}).status, 0);
    const std::vector<BYTE> resultA = Load(Path("a-alone.png")).pixels;
    const std::vector<BYTE> resultB = Load(Path("b-alone.png")).pixels;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        CRunResult ra, rb;
        std::thread first([&] { ra = Probe({a, Path("shared.png")}); });
        std::thread second([&] { rb = Probe({b, Path("shared.png")}); });
        first.join();
        second.join();
        EXPECT_EQ(ra.status, 0) << ra.err;
        EXPECT_EQ(rb.status, 0) << rb.err;
        CPngImage shared;
        std::string error;
        ASSERT_TRUE(ReadPng(Path("shared.png"), shared, error)) << error;
        EXPECT_TRUE(shared.pixels == resultA || shared.pixels == resultB);
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(HostFilesTest, BadInputsAreRefusedEarly)
{
    // A header of 16000 x 16000 RGBA16 pixels in a file of 65 bytes.
    std::vector<BYTE> bomb = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(bomb, "IHDR", {0, 0, 0x3E, 0x80, 0, 0, 0x3E, 0x80, 16, 6, 0, 0, 0});
    AppendChunk(bomb, "IDAT", {0x78, 0x9C, 3, 0, 0, 0, 0, 1});
    AppendChunk(bomb, "IEND", {});
    WriteFileBytes(Path("bomb.png"), bomb);
    std::string big = "filterhost-action 1\n";
    while (big.size() <= 70 * 1024)
        big += "# a comment line that makes the file long\n";
    WriteFileBytes(Path("big.txt"), std::vector<BYTE>(big.begin(), big.end()));
    WriteFileBytes(Path("odd.txt"), {'f', 'i', 'l', 't', 'e', 'r',  'h', 'o', 's', 't',  '-', 'a', 'c', 't',
                                     'i', 'o', 'n', ' ', '1', '\n', 'k', 'e', 'y', 0x1B, ' ', 'x', '\n'});
    const std::string empty = Save("empty-mask.png", MakeRectMask(21, 17, 0, 0, 0, 0));
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{Path("bomb.png"), Path("o.png")}, 1, "16000 x 16000 pixels, more than its 65 bytes can hold"},
        {{"--action", "/dev/zero", m_input, Path("o.png")}, 1, "/dev/zero is not an action file"},
        {{"--action", Path("big.txt"), m_input, Path("o.png")}, 1, "it holds more than 64 KiB"},
        {{"--action", Path("odd.txt"), m_input, Path("o.png")}, 1, "bad key 'key\\x1B'"},
        {{"--mask", empty, m_input, Path("o.png")}, 1, "nothing is selected"},
        {{"--radius", "0", m_input, Path("o.png")}, 2, "the radius is at least 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        fs::remove(m_trace);
        const CRunResult r = Probe(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(HasLine(r.err, c.message)) << r.err;
        EXPECT_FALSE(Exists("o.png"));
        EXPECT_FALSE(PlugInCalled());
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
#if !defined(__SANITIZE_ADDRESS__)
        // Refused before any pixel memory is taken (the fault took 2 GB).
        EXPECT_LT(r.peakKiB, 50 * 1024);
#endif
    }
}

// The chunks that describe the picture come back as they were.
TEST_F(HostFilesTest, PictureMetadataSurvives)
{
    CPngImage image = MakeImage(kLayouts[3], Pattern::Edges, 24, 16);
    std::string profile(3000, '\0');
    for (size_t i = 0; i < profile.size(); ++i)
        profile[i] = char(i * 7 + i / 13);
    uLongf packed = compressBound(uLong(profile.size()));
    std::vector<BYTE> iccp = {'w', 'i', 'd', 'e', 0, 0};
    iccp.resize(iccp.size() + packed);
    ASSERT_EQ(
        compress(iccp.data() + 6, &packed, reinterpret_cast<const Bytef*>(profile.data()), profile.size()),
        Z_OK);
    iccp.resize(6 + packed);
    auto chunk = [](const char* name, std::vector<BYTE> data, int location)
    {
        CPngChunk c;
        std::memcpy(c.name, name, 5);
        c.data = std::move(data);
        c.location = location;
        return c;
    };
    image.chunks = {chunk("iCCP", iccp, 1), chunk("pHYs", {0, 0, 11, 19, 0, 0, 11, 19, 1}, 1),
                    chunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'a', 'b'}, 8)};
    const std::string in = Save("icc.png", image);
    ASSERT_EQ(Probe({in, Path("icc-out.png")}).status, 0);
    const CPngImage out = Load(Path("icc-out.png"));
    ASSERT_EQ(out.chunks.size(), image.chunks.size());
    for (size_t i = 0; i < out.chunks.size(); ++i)
    {
        EXPECT_STREQ(out.chunks[i].name, image.chunks[i].name);
        EXPECT_EQ(out.chunks[i].data, image.chunks[i].data);
    }
    // The iCCP chunk's bytes, length and check sum included, are the same.
    EXPECT_FALSE(IccpChunk(ReadFileBytes(in)).empty());
    EXPECT_EQ(IccpChunk(ReadFileBytes(Path("icc-out.png"))), IccpChunk(ReadFileBytes(in)));
}

namespace
{
class PlugInRunsTest : public HostRunTest
{
  protected:
    void SetUp() override
    {
#ifndef ORBRYN_PLUGIN_BUILT
        GTEST_SKIP() << "this tree does not build the plug-in " << PLUGIN_PATH;
#endif
        HostRunTest::SetUp();
    }
};

// The DWORD value of a name in the store's text, or -1.
long StoredDword(const std::string& store, const std::string& name)
{
    const std::string key = "\"" + name + "\"=dword:";
    const size_t at = store.find(key);
    return at == std::string::npos ? -1 : std::stol(store.substr(at + key.size(), 8), nullptr, 16);
}
} // namespace

// Sixteen runs at once on one settings folder, each with values of its
// own: every run records the values it used, replaying its record gives its
// picture, and the store ends with the values of one run, not a mix.
TEST_F(PlugInRunsTest, ParallelRunsRecordTheirOwnValues)
{
    const std::string in = Save("in.png", MakeImage(kLayouts[2], Pattern::Edges, 40, 28));
    constexpr int kRuns = 16;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<CRunResult> results(kRuns);
        std::vector<std::thread> runs;
        auto name = [&](int i, const char* what) { return Path(what + std::to_string(i)); };
        for (int i = 0; i < kRuns; ++i)
            runs.emplace_back(
                [&, i]
                {
                    results[i] = Host({"--radius", std::to_string(1 + i % 10), "--edge-sharpness",
                                       std::to_string(20 + 5 * i), "--line-contrast", std::to_string(100 + i),
                                       "--record", name(i, "rec-") + ".txt", in, name(i, "out-") + ".png"});
                });
        for (std::thread& t : runs)
            t.join();
        std::set<std::pair<long, long>> runValues;
        for (int i = 0; i < kRuns; ++i)
        {
            SCOPED_TRACE(i);
            ASSERT_EQ(results[i].status, 0) << results[i].err;
            const std::string record = TextOf(ReadFileBytes(name(i, "rec-") + ".txt"));
            EXPECT_NE(record.find("keyR integer " + std::to_string(1 + i % 10) + "\n"), std::string::npos)
                << record;
            EXPECT_NE(record.find("keyE integer " + std::to_string(20 + 5 * i) + "\n"), std::string::npos)
                << record;
            EXPECT_TRUE(
                HasLine(results[i].err, "Edge Sharpness (keyE): integer " + std::to_string(20 + 5 * i)))
                << results[i].err;
            runValues.insert({20 + 5 * i, 100 + i});
        }
        const std::string store = TextOf(ReadFileBytes(m_root + "/registry/HKEY_CURRENT_USER.txt"));
        EXPECT_EQ(runValues.count({StoredDword(store, "EdgeSharpness"), StoredDword(store, "LineContrast")}),
                  1u)
            << store;
    }
    // Replaying a record, even after other runs changed the settings,
    // gives that run's picture.
    for (int i : {0, 7, 15})
    {
        SCOPED_TRACE(i);
        const std::string replay = Path("replay-" + std::to_string(i) + ".png");
        const CRunResult r = Host({"--action", Path("rec-" + std::to_string(i) + ".txt"), in, replay});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Load(replay).pixels, Load(Path("out-" + std::to_string(i) + ".png")).pixels);
    }
}

// A value that the plug-in takes otherwise is reported in one line; --help
// gives each value's range and where the settings live.
TEST_F(PlugInRunsTest, ValuesTakenOtherwiseAreReported)
{
    const std::string in = Save("in.png", MakeImage(kLayouts[0], Pattern::Gradient, 20, 12));
    const std::string action = Path("float.txt");
    std::ofstream(action) << "filterhost-action 1\nkeyR float 3.7\n";
    const struct
    {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--radius", "11", in, Path("o.png")}, "filterhost: --radius 11 was taken as 10"},
        {{"--line-contrast", "900", in, Path("o.png")}, "filterhost: --line-contrast 900 was taken as 500"},
        {{"--action", action, in, Path("o.png")}, "float.txt: keyR float 3.7 was taken as integer"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        const CRunResult r = Host(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(HasLine(r.err, c.line)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const CRunResult help = Host({"--help"});
    EXPECT_TRUE(HasLine(help.out, "--radius N           Radius (keyR): 1..10, default 2")) << help.out;
    EXPECT_TRUE(HasLine(help.out, m_root + "/registry/HKEY_CURRENT_USER.txt")) << help.out;
    EXPECT_TRUE(HasLine(help.out, "come from the plug-in's last-used settings")) << help.out;
}

// Settings that cannot be saved are reported in one line; the picture is
// still made.
TEST_F(PlugInRunsTest, UnsavedSettingsAreReported)
{
    const std::string in = Save("in.png", MakeImage(kLayouts[0], Pattern::Gradient, 20, 12));
    ASSERT_EQ(Host({in, Path("first.png")}).status, 0);
    const std::string store = m_root + "/registry/HKEY_CURRENT_USER.txt";
    const std::string before = TextOf(ReadFileBytes(store));
    fs::permissions(store, fs::perms::owner_read);
    const CRunResult r = Host({"--radius", "5", in, Path("second.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.err, store + " is read-only; the settings are not saved")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 10) << r.err; // 8 recorded, 1 report, 1 saved
    EXPECT_EQ(TextOf(ReadFileBytes(store)), before);
    EXPECT_TRUE(Exists("second.png"));
}

// Without ORBRYN_PLATFORM_ROOT and without a usable home folder nothing is
// stored anywhere (no shared folder), and one line says so.
TEST_F(PlugInRunsTest, NoHomeFolderStoresNothing)
{
    const std::string in = Save("in.png", MakeImage(kLayouts[0], Pattern::Gradient, 20, 12));
    const std::string home = Path("no-such-home");
    const CRunResult r = RunProgram("/usr/bin/env",
                                    {"-u", "ORBRYN_PLATFORM_ROOT", "-u", "XDG_CONFIG_HOME", "HOME=" + home,
                                     FILTERHOST_PATH, "--radius", "4", in, Path("o.png")},
                                    m_root);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.err, "registry: there is no folder for them")) << r.err;
    EXPECT_TRUE(HasLine(r.err, "the settings are not saved")) << r.err;
    EXPECT_TRUE(HasLine(r.err, "Radius (keyR): integer 4")) << r.err;
    EXPECT_TRUE(Exists("o.png"));
    EXPECT_FALSE(fs::exists(home));
}
