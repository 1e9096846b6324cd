#include "ChildProcess.h"

#include "PlatformRoot.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace x11test
{
namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

std::map<std::string, std::optional<std::string>> DisplayEnvironment(const std::string& display)
{
    static int roots = 0;
    const std::string root = platform::PlatformRoot() + "/child-root-" + std::to_string(++roots);
    std::filesystem::create_directories(root);
    return {{"DISPLAY", display}, {"ORBRYN_HEADLESS", std::nullopt}, {"ORBRYN_PLATFORM_ROOT", root}};
}

CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::map<std::string, std::optional<std::string>>& env)
{
    static int runs = 0;
    const std::string base = platform::PlatformRoot() + "/child-" + std::to_string(++runs);
    m_outPath = base + ".out";
    m_errPath = base + ".err";
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const int out = open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        for (const auto& [name, value] : env)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    m_pid = child;
}

CChildProcess::~CChildProcess()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool CChildProcess::Running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return true;
    m_pid = -1;
    m_ended = true;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

bool CChildProcess::Wait(double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (Running())
    {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_ended;
}

std::string CChildProcess::Out() const
{
    return ReadAll(m_outPath);
}

std::string CChildProcess::Err() const
{
    return ReadAll(m_errPath);
}
} // namespace x11test
