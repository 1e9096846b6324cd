// A program the display tests run beside themselves (filterhost, the modal
// child), with its environment set for one display, its output captured in
// files of the test's platform root, and a bounded wait for its end: a
// program that hangs is killed and reported as such, never waited for
// forever.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace x11test
{
class CChildProcess
{
  public:
    // Starts program with args; env entries are set (a value of nullopt
    // removes the variable).
    CChildProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::optional<std::string>>& env);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return m_pid > 0 || m_ended; }
    // Waits up to seconds for the end; false when it did not end (it is
    // then killed).
    bool Wait(double seconds);
    bool Running();
    // The exit status; -1 when it did not exit normally.
    int ExitStatus() const { return m_status; }
    std::string Out() const;
    std::string Err() const;

  private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = -1;
    std::string m_outPath, m_errPath;
};

// The environment of a program that should show its windows on a display.
std::map<std::string, std::optional<std::string>> DisplayEnvironment(const std::string& display);
} // namespace x11test
