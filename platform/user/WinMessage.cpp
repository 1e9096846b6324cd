#include "WinMessage.h"

#include "DisplayBackend.h"
#include "WinInput.h"
#include "WinTime.h"
#include "WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

using namespace platform::ws;

namespace
{
LONGLONG Now()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

LONGLONG TicksPerSecond()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

DWORD MessageTime()
{
    return static_cast<DWORD>(Now() / (TicksPerSecond() / 1000));
}

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool WindowMatches(HWND messageWindow, HWND filter)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return messageWindow == nullptr;
    return messageWindow == filter;
}

// Takes the first posted message that passes the filters. Pointer input
// is turned into its window's message when the scan reaches it (before any
// later message is looked at, so that a press that captures the mouse
// decides where the drag after it goes); that runs outside the lock.
bool TakePosted(CThreadQueue& queue, LPMSG msg, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    std::unique_lock<std::mutex> lock(queue.mutex);
    for (;;)
    {
        bool rescan = false;
        for (auto it = queue.posted.begin(); it != queue.posted.end();)
        {
            if (it->hwnd == kPointerWindow)
            {
                size_t index = static_cast<size_t>(it - queue.posted.begin());
                MSG raw = *it;
                queue.posted.erase(it);
                lock.unlock();
                bool resolved = ResolvePointer(raw);
                lock.lock();
                if (resolved)
                    queue.posted.insert(queue.posted.begin() +
                                            static_cast<std::ptrdiff_t>(std::min(index, queue.posted.size())),
                                        raw);
                rescan = true;
                break;
            }
            // Keyboard input goes where the focus is when the queue reaches it.
            if (it->hwnd == kFocusWindow)
            {
                HWND target = queue.focus && FindAnyThread(queue.focus) ? queue.focus : queue.active;
                it->hwnd = target && FindAnyThread(target) ? target : nullptr;
                if (!it->hwnd)
                {
                    it = queue.posted.erase(it);
                    continue;
                }
            }
            if (it->hwnd && !FindAnyThread(it->hwnd))
            {
                it = queue.posted.erase(it); // its window is gone
                continue;
            }
            if (WindowMatches(it->hwnd, filter) && InRange(it->message, filterMin, filterMax))
            {
                *msg = *it;
                if (remove)
                {
                    queue.posted.erase(it);
                    lock.unlock();
                    NoteInputTaken(*msg);
                }
                return true;
            }
            ++it;
        }
        if (!rescan)
            break;
    }
    if (queue.quit && InRange(WM_QUIT, filterMin, filterMax))
    {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, MessageTime(), POINT{}};
        if (remove)
            queue.quit = false;
        return true;
    }
    return false;
}

bool TakeTimer(CThreadQueue& queue, LPMSG msg, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    if (!InRange(WM_TIMER, filterMin, filterMax))
        return false;
    LONGLONG now = Now();
    CTimer* first = nullptr;
    for (CTimer& timer : queue.timers)
        if (timer.due <= now && WindowMatches(timer.hwnd, filter) && (!first || timer.due < first->due))
            first = &timer;
    if (!first)
        return false;
    *msg =
        MSG{first->hwnd, WM_TIMER, first->id, reinterpret_cast<LPARAM>(first->proc), MessageTime(), POINT{}};
    if (remove)
        first->due += first->period * ((now - first->due) / first->period + 1);
    return true;
}

// The earliest due time of the thread's timers that fall due after a time
// (-1: any), or -1 without such timers.
LONGLONG NextDue(const CThreadQueue& queue, LONGLONG after)
{
    LONGLONG next = -1;
    for (const CTimer& timer : queue.timers)
        if ((after < 0 || timer.due > after) && (next < 0 || timer.due < next))
            next = timer.due;
    return next;
}

// Waits for a quit request, a timer that falls due, or a posted message: one
// posted after the call began with newOnly set, any with it clear. Waits are
// sliced so that a counter source moved by another thread is seen.
void WaitForWork(CThreadQueue& queue, bool newOnly)
{
    std::unique_lock<std::mutex> lock(queue.mutex);
    size_t seen = queue.posted.size();
    // Waiting for something new, timers that were due already do not count:
    // the caller's filter passed them over.
    LONGLONG start = Now();
    for (;;)
    {
        if (queue.quit || (newOnly ? queue.posted.size() > seen : !queue.posted.empty()))
            return;
        LONGLONG due = NextDue(queue, newOnly ? start : -1);
        LONGLONG now = Now();
        if (due >= 0 && due <= now)
            return;
        auto slice = std::chrono::milliseconds(20);
        if (due >= 0)
        {
            auto remaining = std::chrono::nanoseconds((due - now) * 1000000000 / TicksPerSecond());
            slice = std::min(slice, std::chrono::duration_cast<std::chrono::milliseconds>(remaining) +
                                        std::chrono::milliseconds(1));
        }
        if (platform::IDisplayBackend* backend = platform::CurrentDisplayBackend())
        {
            // The display's wait: input it reads arrives as injected input.
            DWORD timeout = INFINITE;
            if (due >= 0)
                timeout = static_cast<DWORD>((due - now) * 1000 / TicksPerSecond() + 1);
            lock.unlock();
            FlushSurfaceChanges();
            backend->Wait(timeout);
            lock.lock();
        }
        else
            queue.arrived.wait_for(lock, slice);
        seen = std::min(seen, queue.posted.size());
    }
}
} // namespace

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    return window ? CallProc(window, message, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<CThreadQueue> queue;
    if (!hwnd)
        queue = CurrentQueue();
    else if (WindowPtr window = FindAnyThread(hwnd))
        queue = window->queue;
    if (!queue)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->posted.push_back(MSG{hwnd, message, wParam, lParam, MessageTime(), POINT{}});
    }
    queue->arrived.notify_all();
    WakeDisplay(*queue);
    return TRUE;
}

namespace platform
{
void PostKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Like every input message, a key carries where the cursor was when it
    // came (the window under the cursor may take it, as a view takes Ctrl).
    POINT cursor{};
    GetCursorPos(&cursor);
    const std::shared_ptr<CThreadQueue>& queue = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->posted.push_back(MSG{kFocusWindow, message, wParam, lParam, MessageTime(), cursor});
    }
    queue->arrived.notify_all();
}
} // namespace platform

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    CThreadQueue& queue = *CurrentQueue();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (TakePosted(queue, msg, hwnd, filterMin, filterMax, remove))
        return true;
    // Windows that wait for painting come after the posted messages.
    if (InRange(WM_PAINT, filterMin, filterMax) && hwnd != reinterpret_cast<HWND>(-1))
        if (HWND paint = TakePaintWindow(hwnd, remove))
        {
            *msg = MSG{paint, WM_PAINT, 0, 0, MessageTime(), POINT{}};
            return TRUE;
        }
    return TakeTimer(queue, msg, hwnd, filterMin, filterMax, remove);
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return FALSE;
    CThreadQueue& queue = *CurrentQueue();
    while (!PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE))
        WaitForWork(queue, true);
    return msg->message != WM_QUIT;
}

BOOL WaitMessage()
{
    WaitForWork(*CurrentQueue(), false);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer with a procedure of its own runs it, window or not.
    if (msg->message == WM_TIMER && msg->lParam)
    {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    WindowPtr window = msg->hwnd ? Find(msg->hwnd) : nullptr;
    if (!window)
        return 0;
    unsigned paints = window->paints;
    LRESULT result = CallProc(window, msg->message, msg->wParam, msg->lParam);
    // A window that answers WM_PAINT without painting is taken as painted,
    // so that the queue does not answer WM_PAINT for it forever.
    if (msg->message == WM_PAINT)
        window->paintTaken = false;
    if (msg->message == WM_PAINT && window->paints == paints)
    {
        window->update.clear();
        window->erase = false;
    }
    return result;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN || (msg->lParam & kCharacterComesApart))
        return FALSE;
    WPARAM key = msg->wParam;
    WPARAM ch = 0;
    if (key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE ||
        (key >= '0' && key <= '9'))
        ch = key;
    else if (key >= 'A' && key <= 'Z')
        ch = key - 'A' + 'a';
    if (!ch)
        return FALSE;
    WindowPtr window = msg->hwnd ? Find(msg->hwnd) : nullptr;
    std::shared_ptr<CThreadQueue> queue = window ? window->queue : CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->posted.push_front(MSG{msg->hwnd, WM_CHAR, ch, msg->lParam, msg->time, msg->pt});
    }
    queue->arrived.notify_all();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    CThreadQueue& queue = *CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.quit = true;
        queue.quitCode = exitCode;
    }
    queue.arrived.notify_all();
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    CThreadQueue& queue = *CurrentQueue();
    if (hwnd && !Find(hwnd))
        return 0;
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    auto it = std::find_if(queue.timers.begin(), queue.timers.end(),
                           [&](const CTimer& t) { return t.hwnd == hwnd && t.id == id; });
    if (!hwnd && it == queue.timers.end())
    {
        // A thread timer gets an id of its own that no running one has.
        do
            id = queue.nextThreadTimerId++;
        while (std::any_of(queue.timers.begin(), queue.timers.end(),
                           [&](const CTimer& t) { return !t.hwnd && t.id == id; }));
    }
    CTimer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    timer.period = static_cast<LONGLONG>(elapse) * TicksPerSecond() / 1000;
    timer.due = Now() + timer.period;
    timer.proc = proc;
    if (it != queue.timers.end())
        *it = timer;
    else
        queue.timers.push_back(timer);
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    CThreadQueue& queue = *CurrentQueue();
    auto it = std::find_if(queue.timers.begin(), queue.timers.end(),
                           [&](const CTimer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == queue.timers.end())
        return FALSE;
    queue.timers.erase(it);
    return TRUE;
}
