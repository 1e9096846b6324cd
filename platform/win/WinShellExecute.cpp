#include "Utf8.h"
#include "WinError.h"
#include "WinPath.h"
#include "WinShell.h"

#include <atomic>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Starts the program detached: its own session, its output nowhere, reaped
// by a thread of its own so that it never lingers as a zombie.
bool SpawnDetached(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0)
        return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::atomic<platform::ProgramLauncher>& Launcher()
{
    // How programs are started: SpawnDetached unless a test records them.
    static std::atomic<platform::ProgramLauncher> launcher{nullptr};
    return launcher;
}

bool Launch(const std::vector<std::string>& arguments)
{
    platform::ProgramLauncher launcher = Launcher().load();
    return launcher ? launcher(arguments) : SpawnDetached(arguments);
}

bool HasControlCharacters(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The local file a target names, absolute and with its links resolved, when
// it is an existing regular .html or .htm file; empty otherwise.
std::string OpenableFile(const std::string& target)
{
    if (target.empty() || HasControlCharacters(target) || target.find("://") != std::string::npos)
        return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(platform::ToPosixPath(target), error);
    if (error)
        return {};
    std::string extension = Lowered(path.extension().string());
    struct stat info;
    if ((extension != ".html" && extension != ".htm") || stat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return {};
    return path.string(); // absolute: it never reads as an option
}

// The target without one pair of double quotes around the whole of it, as a
// path with blanks is handed over quoted.
std::string Unquoted(const std::string& target)
{
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
        return target.substr(1, target.size() - 2);
    return target;
}

// What xdg-open is given for a target, or empty when it is not opened.
std::string OpenerArgument(const std::string& quotedTarget)
{
    const std::string target = Unquoted(quotedTarget);
    std::string lowered = Lowered(target);
    if (StartsWith(lowered, "http://") || StartsWith(lowered, "https://"))
        return !HasControlCharacters(target) && target.size() > lowered.find("//") + 2 ? target
                                                                                       : std::string();
    if (StartsWith(lowered, "mailto:"))
        return !HasControlCharacters(target) && target.size() > 7 ? target : std::string();
    return OpenableFile(target);
}
} // namespace

namespace platform
{
ProgramLauncher SetProgramLauncher(ProgramLauncher launcher)
{
    return Launcher().exchange(launcher);
}

bool IsOpenableTarget(const std::string& target)
{
    return !OpenerArgument(target).empty();
}

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < line.size();)
    {
        char c = line[i];
        if (c == '\\')
        {
            size_t run = 0;
            while (i < line.size() && line[i] == '\\')
                ++run, ++i;
            inArgument = true;
            if (i < line.size() && line[i] == '"')
            {
                // 2n backslashes and a quote: n backslashes, the quote groups;
                // 2n + 1: n backslashes and a literal quote.
                current.append(run / 2, '\\');
                if (run % 2)
                {
                    current += '"';
                    ++i;
                }
            }
            else
                current.append(run, '\\');
            continue;
        }
        if (c == '"')
        {
            quoted = !quoted;
            inArgument = true;
            ++i;
            continue;
        }
        if ((c == ' ' || c == '\t') && !quoted)
        {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        current += c;
        inArgument = true;
        ++i;
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}
} // namespace platform

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, int)
{
    auto answer = [](ULONG_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
    if ((verb && Lowered(verb) != "open") || (parameters && *parameters) || !file)
        return answer(SE_ERR_NOASSOC);
    std::string argument = OpenerArgument(file);
    if (argument.empty())
        return answer(SE_ERR_NOASSOC);
    return answer(Launch({"xdg-open", argument}) ? 42 : SE_ERR_NOASSOC);
}

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int show)
{
    auto narrow = [](LPCWSTR text, std::string& out) -> LPCSTR
    {
        if (!text)
            return nullptr;
        out = platform::Utf8FromWide(text);
        return out.c_str();
    };
    std::string v, f, p, d;
    return ShellExecuteA(hwnd, narrow(verb, v), narrow(file, f), narrow(parameters, p), narrow(directory, d),
                         show);
}

BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info)
{
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hInstApp = ShellExecuteA(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters,
                                   info->lpDirectory, info->nShow);
    if (reinterpret_cast<ULONG_PTR>(info->hInstApp) > 32)
        return TRUE;
    SetLastError(ERROR_NO_ASSOCIATION);
    return FALSE;
}

UINT WinExec(LPCSTR commandLine, UINT)
{
    std::vector<std::string> arguments = platform::SplitCommandLine(commandLine ? commandLine : "");
    if (arguments.empty())
        return 0;
    return Launch(arguments) ? 33 : ERROR_FILE_NOT_FOUND;
}
