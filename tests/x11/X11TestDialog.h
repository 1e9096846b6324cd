// The test dialog of the display tests (an edit, a check box, OK and
// Cancel; or only OK, for a dialog that runs no timer) and a way for another
// thread to look into it while its modal loop runs: a posted request that
// the dialog answers on its own thread with its controls' places, its
// controls' state and a copy of its surface.
#pragma once

#include "Dialog.h"
#include "WinDialogTemplate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace x11test
{
constexpr int kEditId = 100;
constexpr int kCheckId = 101;
// Asks for a CDialogState (lParam: the CStateRequest to fill).
constexpr UINT kMessageState = 0x8000 + 40;
// A worker's message: the dialog notes when it came and ends with kWorkerAnswer.
constexpr UINT kMessageWorker = 0x8000 + 41;
constexpr int kWorkerAnswer = 100;
// Asks the dialog to show a message box it owns ("Box over dialog").
constexpr UINT kMessageShowBox = 0x8000 + 42;

// The dialog with an edit and a check box ("X11 test dialog"), or, with
// withEdit false, only an OK button ("X11 quiet dialog").
platform::CDlgTemplate TestTemplate(bool withEdit);

struct CDialogState
{
    RECT window{}; // screen coordinates
    RECT edit{}, check{}, ok{};
    std::string text;
    int checked = -1;
    int width = 0, height = 0;
    std::vector<BYTE> surface; // the window's surface, rows of width pixels
};

class CStateRequest
{
  public:
    // Posts the request to the dialog and waits (bounded) for the answer.
    bool Ask(HWND dialog, CDialogState& state, std::chrono::milliseconds wait);
    // The dialog's side.
    void Answer(const CDialogState& state);

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_answered = false;
    CDialogState m_state;
};

class CTestDialog : public CDialog
{
  public:
    explicit CTestDialog(bool withEdit = true);

    // Set when the dialog initialised (any thread may read them).
    std::atomic<HWND> shown{nullptr};
    std::atomic<bool> workerArrived{false};
    std::chrono::steady_clock::time_point workerArrival;
    // What the box of kMessageShowBox answered.
    std::atomic<int> boxAnswer{0};
    // What OK found in the controls.
    std::string text;
    int checked = -1;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    bool m_withEdit;
};
} // namespace x11test
