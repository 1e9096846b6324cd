#include "ProgressLine.h"

#include "HostCodes.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace
{
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kUpdateEvery = std::chrono::milliseconds(250);
} // namespace

CProgressLine::CProgressLine(std::string what) : m_what(PrintableText(what))
{
    if (isatty(STDERR_FILENO))
        m_thread = std::thread(&CProgressLine::Show, this);
}

CProgressLine::~CProgressLine()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_thread.join();
}

void CProgressLine::Show()
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopped.wait_for(lock, kQuietTime, [this] { return m_stop; }))
        return;
    const char spinner[] = "|/-\\";
    for (unsigned turn = 0; !m_stop; ++turn)
    {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\rfilterhost: %s %c %.0f s\033[K", m_what.c_str(), spinner[turn % 4], seconds);
        std::fflush(stderr);
        m_stopped.wait_for(lock, kUpdateEvery, [this] { return m_stop; });
    }
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}
