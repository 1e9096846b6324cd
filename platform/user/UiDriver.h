// How modal loops run on the headless window system, and the test driver
// that plays their user.
//
// A modal loop (the class library's dialog loop) hands itself to
// RunModalLoop as an IModalLoop. While a CUiDriver is installed and has a
// script queued, the loop takes the next script, which steps it like a user
// would: posting input (clicks, keys, text), moving the clock, running until
// idle and reading the controls. Otherwise the loop takes the headless road:
// it writes the dialog's caption and the texts of its static and edit
// controls to standard error, runs until its first idle, then presses the
// default button (the DM_GETDEFID button, IDOK when none; once it is enabled)
// and runs, waiting for messages, until the dialog ends: the answer a user
// pressing the default button gives. With a display backend installed
// (DisplayBackend.h) and no script queued, the loop runs until the user
// ends it on the display.
//
// A script that returns while its dialog still runs has abandoned it: the
// driver closes it as the close box does (WM_CLOSE), and when that does not
// end it, ends the loop with IDABORT; either way it is counted.
#pragma once

#include "WinUser.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
// A running modal loop, as the road that runs it sees it.
class IModalLoop
{
  public:
    virtual ~IModalLoop() = default;
    // The modal window.
    virtual HWND Window() const = 0;
    virtual bool IsRunning() const = 0;
    // Handles messages until none is left, then does the loop's idle work;
    // answers whether the loop still runs.
    virtual bool RunUntilIdle() = 0;
    // Ends the loop with a result, as the dialog's EndDialog would.
    virtual void End(INT_PTR result) = 0;
    // Whether the headless road answers the loop by pressing its window's
    // default button. A loop without one (a nested loop, below) is ended
    // with IDCANCEL once the messages queued for it are handled.
    virtual bool HasDefaultButton() const { return true; }
};

// A loop over the thread's messages that code runs of its own inside a
// message handler, such as a drag that follows the mouse until a button
// ends it. It takes the modal road like a dialog's loop: a queued script
// steps it (its session's Dialog() is the window given here), so a test can
// feed it input while it runs; on a display it takes messages as they come;
// headless, with nobody to end it, it handles what is queued and then ends
// with IDCANCEL. A quit request ends it with -1 and is posted again for the
// loops outside.
class CNestedLoop : public IModalLoop
{
  public:
    explicit CNestedLoop(HWND window) : m_window(window) {}

    // Runs the loop until Handle (or the road) ends it; answers the result.
    INT_PTR Run();

    HWND Window() const override { return m_window; }
    bool IsRunning() const override { return m_running; }
    bool RunUntilIdle() override;
    void End(INT_PTR result) override;
    bool HasDefaultButton() const override { return false; }

  protected:
    // One message taken from the queue (never WM_QUIT): handled, dispatched
    // or dropped here; End stops the loop.
    virtual void Handle(MSG& msg) = 0;

  private:
    HWND m_window;
    bool m_running = false;
    INT_PTR m_result = 0;
};

// Runs a modal loop until it ends, on the driver's script or the headless
// road.
void RunModalLoop(IModalLoop& loop);

// One modal loop in the hands of a script. Post... calls only queue input;
// RunUntilIdle handles it. Controls are found by id among all the windows
// inside the dialog (child dialogs included), the nearest first. A user can
// only reach a control that is shown and enabled, inside a shown and enabled
// dialog: the Post... calls answer false and post nothing otherwise.
class CModalSession
{
  public:
    explicit CModalSession(IModalLoop& loop, std::function<void(double)> advanceClock)
        : m_loop(loop), m_advance(std::move(advanceClock))
    {
    }

    HWND Dialog() const { return m_loop.Window(); }
    bool IsRunning() const { return m_loop.IsRunning(); }
    bool RunUntilIdle() { return m_loop.RunUntilIdle(); }
    // Moves the driver's clock; false when the driver was given none.
    bool Advance(double seconds);

    HWND Item(int id) const;
    std::string Text(int id) const;
    std::string Caption() const;
    bool IsEnabled(int id) const;
    // BM_GETCHECK of a button; -1 when there is no such control.
    int Check(int id) const;
    // The selected row of a list box or item of a combo box; -1 for none.
    int Selection(int id) const;

    // A press and release of the left button at the control's centre.
    bool PostClick(int id);
    // A press and release at a point of a window's client area.
    bool PostClickAt(HWND window, POINT point);
    // The user picks a row of a list box or an item of a combo box: a click
    // on the row (after scrolling it into view), or on the combo box to open
    // its list and then on the item.
    bool PostChoose(int id, int index);
    // Keyboard input goes, as from a keyboard, to the window that has the
    // focus when the loop takes it (so a click that moves the focus and the
    // typing after it may be posted together).
    // One WM_CHAR per character (its Unicode code point).
    bool PostText(const std::string& text);
    // A key pressed and released (WM_KEYDOWN, WM_KEYUP), with the modifiers
    // given (MK_SHIFT, MK_CONTROL, kAltKey) held around it.
    static constexpr UINT kAltKey = 0x1000;
    bool PostKey(UINT virtualKey, UINT modifiers = 0);

    // Pointer input at screen points, as the mouse delivers it: it goes to
    // the window with the capture or to the window under the point
    // (WindowFromPoint), which gets WM_SETCURSOR first. The buttons and
    // modifiers held go with it.
    void PostPointerMove(POINT screen);
    void PostButton(POINT screen, bool down, UINT button = VK_LBUTTON);
    // The wheel turned at the cursor; it goes to the focus window.
    void PostWheel(int delta);
    // Two clicks at the control's centre, soon after each other.
    bool PostDoubleClick(int id);
    // A point of a window's client area on the screen; a control's centre.
    POINT ScreenPoint(HWND window, POINT client) const;
    POINT CentreOnScreen(int id) const;
    // Waits (real time, at most timeoutMs) until a message arrives, as one
    // posted by another thread, then runs until idle; false when none came.
    bool WaitForPosted(DWORD timeoutMs);
    // The close box (WM_CLOSE to the dialog).
    bool PostClose();

  private:
    IModalLoop& m_loop;
    std::function<void(double)> m_advance;
};

// What a message box showed and answered while a driver was installed.
struct CMessageBoxRecord
{
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0;
    int answer = 0;
};

// The user of modal loops and message boxes in tests. Installed for the
// process while it exists (one at a time); loops and boxes run on the
// thread that runs them, and the driver is used from that thread only.
class CUiDriver
{
  public:
    typedef std::function<void(CModalSession&)> Script;

    // advanceClock moves the clock that the timers run on (a test's fake
    // counter source) when a script calls Advance.
    explicit CUiDriver(std::function<void(double)> advanceClock = nullptr);
    ~CUiDriver();
    CUiDriver(const CUiDriver&) = delete;
    CUiDriver& operator=(const CUiDriver&) = delete;

    static CUiDriver* Current();

    // The script of the next modal loop (loops take them in order).
    void OnNextModal(Script script);
    size_t PendingScripts() const { return m_scripts.size(); }
    // How many loops their scripts left running.
    int AbandonedLoops() const { return m_abandoned; }

    // The answer of the next message box; a box without a queued answer,
    // or whose buttons do not include it, answers its default button.
    void AnswerNextMessageBox(int answer);
    const std::vector<CMessageBoxRecord>& MessageBoxes() const { return m_boxes; }

    // Used by RunModalLoop and MessageBoxA.
    bool TakeScript(Script* script);
    int AnswerMessageBox(HWND owner, const std::string& caption, const std::string& text, UINT type);
    void CountAbandoned() { ++m_abandoned; }
    const std::function<void(double)>& AdvanceClock() const { return m_advance; }

  private:
    std::function<void(double)> m_advance;
    std::deque<Script> m_scripts;
    std::deque<int> m_answers;
    std::vector<CMessageBoxRecord> m_boxes;
    int m_abandoned = 0;
    CUiDriver* m_previous = nullptr;
};
} // namespace platform
