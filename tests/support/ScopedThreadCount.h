// Sets the worker pool's thread count (ORBRYN_THREADS) for a scope and puts
// the earlier value back when the scope ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{
class CScopedThreadCount
{
  public:
    explicit CScopedThreadCount(int threads)
    {
        if (const char* value = std::getenv("ORBRYN_THREADS"))
            m_previous = value;
        setenv("ORBRYN_THREADS", std::to_string(threads).c_str(), 1);
    }
    ~CScopedThreadCount()
    {
        if (m_previous)
            setenv("ORBRYN_THREADS", m_previous->c_str(), 1);
        else
            unsetenv("ORBRYN_THREADS");
    }
    CScopedThreadCount(const CScopedThreadCount&) = delete;
    CScopedThreadCount& operator=(const CScopedThreadCount&) = delete;

  private:
    std::optional<std::string> m_previous;
};
} // namespace testsupport
