// A self-updating line on standard error while a long step runs: nothing
// for the first second, then "filterhost: <what> ... 3 s" rewritten in
// place a few times a second, and cleared when the step ends. Shown only
// when standard error is a terminal, so that logs and pipes get no
// carriage returns.
//
// The plug-in reports no progress to the host (it shows its own in its
// dialog), so the line tells how long the step has run.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CProgressLine
{
  public:
    explicit CProgressLine(std::string what);
    // Stops the line and clears it.
    ~CProgressLine();
    CProgressLine(const CProgressLine&) = delete;
    CProgressLine& operator=(const CProgressLine&) = delete;

  private:
    void Show();

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};
