#include "HostRun.h"

#include "PlatformRoot.h"
#include "TestRegistry.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace e2e
{
CRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& platformRoot)
{
    static std::atomic<int> runs{0};
    const std::string base = platform::PlatformRoot() + "/run-" + std::to_string(++runs);
    const std::string outPath = base + ".out", errPath = base + ".err";
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child's environment is made before the fork: between fork and
    // exec a child of a threaded program may only make system calls.
    std::vector<std::string> environment{"ORBRYN_PLATFORM_ROOT=" + platformRoot};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ORBRYN_PLATFORM_ROOT=", 21) != 0)
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    CRunResult result;
    const pid_t child = fork();
    if (child == 0)
    {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (child < 0)
        return result;
    int status = 0;
    struct rusage usage
    {
    };
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.peakKiB = usage.ru_maxrss;
    result.out = testsupport::ReadTextFile(outPath);
    result.err = testsupport::ReadTextFile(errPath);
    return result;
}

void HostRunTest::SetUp()
{
    // One folder per test, so that tests run in one process see only their
    // own files.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string base = platform::PlatformRoot() + "/" + test->test_suite_name() + "." + test->name();
    m_folder = base + "/files";
    m_root = base + "/root";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(m_folder);
    std::filesystem::create_directories(m_root);
}

std::string HostRunTest::Path(const std::string& name) const
{
    return m_folder + "/" + name;
}

std::string HostRunTest::Save(const std::string& name, const CPngImage& image)
{
    std::string error;
    EXPECT_TRUE(WritePng(Path(name), image, error)) << error;
    return Path(name);
}

CPngImage HostRunTest::Load(const std::string& path)
{
    CPngImage image;
    std::string error;
    EXPECT_TRUE(ReadPng(path, image, error)) << path << ": " << error;
    return image;
}

bool HostRunTest::Exists(const std::string& name) const
{
    return std::filesystem::exists(Path(name));
}

CRunResult HostRunTest::Host(const std::vector<std::string>& args)
{
    return RunProgram(FILTERHOST_PATH, args, m_root);
}

CRunResult HostRunTest::Probe(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"--plugin", PROBE_PLUGIN_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return Host(all);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool HasLine(const std::string& text, const std::string& part)
{
    for (const std::string& line : Lines(text))
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}
} // namespace e2e
