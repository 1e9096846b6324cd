// A dialog's modal loop run with a watchdog, for the display tests: should
// the person at the display never end the dialog (a step failed, a window
// never showed), IDCANCEL is posted to it after a while, so the test fails
// instead of hanging. The dialog keeps its window in a member `hwnd` that
// another thread may read.
#pragma once

#include "WinMessage.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport
{
template <typename Dialog>
INT_PTR DoModalWatched(Dialog& dialog, std::chrono::milliseconds limit = std::chrono::seconds(40))
{
    std::atomic<bool> done{false};
    std::thread watchdog(
        [&]
        {
            const auto end = std::chrono::steady_clock::now() + limit;
            while (!done && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!done && dialog.hwnd)
                PostMessageA(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
        });
    const INT_PTR result = dialog.DoModal();
    done = true;
    watchdog.join();
    return result;
}
} // namespace testsupport
