// Messages and timers of the stand-in window system.
//
// SendMessage calls the window's procedure at once and must come from the
// window's own thread. PostMessage may come from any thread: it appends the
// message to the queue of the window's thread, and one thread's posts arrive
// in the order they were made. A thread takes its messages with GetMessage or
// PeekMessage in this order: posted messages first, then the quit request,
// then timers that are due. Messages for windows destroyed meanwhile are
// dropped.
//
// Timers run on the performance counter (WinTime.h), so a test that installs
// its own counter source moves them by hand. A timer that is due produces one
// WM_TIMER however many periods passed, and the next one falls on the timer's
// own period grid.
#pragma once

#include "WinUser.h"

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// With a null window the message goes to the calling thread's own queue.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A window filter of null takes every message of the thread, (HWND)-1 only
// those posted to no window, any other only that window's; a range of 0, 0
// takes every message. GetMessage waits and answers FALSE for WM_QUIT.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Waits until the thread has a posted message, a quit request or a due timer.
BOOL WaitMessage();
LRESULT DispatchMessageA(const MSG* msg);
// Posts, ahead of everything else, the WM_CHAR of a WM_KEYDOWN that types a
// character (backspace, tab, return, escape, space, digits and letters, the
// latter lower-case); TRUE when it did.
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);

// Starts or restarts a timer of a window (period in milliseconds, at least
// USER_TIMER_MINIMUM); answers its id. Without a window the id is chosen
// anew unless it names a running timer of the thread's own.
namespace platform
{
// Queues keyboard input on the calling thread, as a keyboard delivers it:
// the message goes to the window that has the focus when the queue reaches
// it (the thread's active window when none has), or is dropped when there
// is none. The message's point is the cursor position when it was queued.
void PostKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam);
} // namespace platform

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
