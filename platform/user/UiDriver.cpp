#include "UiDriver.h"

#include "DisplayBackend.h"
#include "Utf8.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinMessageBox.h"
#include "WinWindow.h"
#include "WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <chrono>
#include <functional>
#include <thread>

namespace platform
{
namespace
{
std::atomic<CUiDriver*>& InstalledDriver()
{
    // The driver installed for the process, null when none is.
    static std::atomic<CUiDriver*> driver{nullptr};
    return driver;
}

std::string WindowText(HWND hwnd)
{
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
    return text;
}

std::string ClassOf(HWND hwnd)
{
    char name[64];
    GetClassNameA(hwnd, name, sizeof name);
    std::string lowered = name;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// The window with the id inside a dialog, the nearest (breadth first) first.
HWND FindInside(HWND dialog, int id)
{
    std::deque<HWND> pending{dialog};
    while (!pending.empty())
    {
        HWND parent = pending.front();
        pending.pop_front();
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        {
            if (GetDlgCtrlID(child) == id)
                return child;
            pending.push_back(child);
        }
    }
    return nullptr;
}

POINT CentreOf(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return POINT{client.right / 2, client.bottom / 2};
}

// The MK_ flags of the modifiers held now.
WPARAM HeldModifiers()
{
    WPARAM flags = 0;
    if (GetAsyncKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetAsyncKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    return flags;
}

WPARAM HeldButtons()
{
    WPARAM flags = HeldModifiers();
    if (GetAsyncKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (GetAsyncKeyState(VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (GetAsyncKeyState(VK_MBUTTON) < 0)
        flags |= MK_MBUTTON;
    return flags;
}

// A press and release of the left button at a point of a window's client
// area, as the mouse delivers them: moved there, pressed, released, each at
// the screen point (so the capture and the windows above decide who gets
// them).
void PostPressRelease(HWND hwnd, POINT pt)
{
    POINT screen = pt;
    ClientToScreen(hwnd, &screen);
    InjectPointerMove(screen, HeldButtons());
    InjectPointerButton(screen, VK_LBUTTON, true, HeldButtons());
    InjectPointerButton(screen, VK_LBUTTON, false, HeldButtons());
}

// "[caption]", then each non-empty text of the static and edit controls
// inside the dialog, in z-order, indented; password edits show asterisks.
void WriteDialogTexts(HWND dialog)
{
    std::string out = "[" + WindowText(dialog) + "]\n";
    std::function<void(HWND)> walk = [&](HWND parent)
    {
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        {
            std::string kind = ClassOf(child);
            if (kind == "static" || kind == "edit")
            {
                std::string text = WindowText(child);
                if (kind == "edit" && (GetWindowLongA(child, GWL_STYLE) & ES_PASSWORD))
                    text.assign(text.size(), '*');
                if (!text.empty())
                    out += "  " + text + "\n";
            }
            walk(child);
        }
    };
    walk(dialog);
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
}

// The headless road: see UiDriver.h.
void RunHeadless(IModalLoop& loop)
{
    if (!loop.HasDefaultButton())
    {
        if (loop.RunUntilIdle())
            loop.End(IDCANCEL);
        return;
    }
    HWND dialog = loop.Window();
    WriteDialogTexts(dialog);
    loop.RunUntilIdle();
    bool pressed = false;
    while (loop.IsRunning())
    {
        if (!pressed)
        {
            LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
            int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND button = GetDlgItem(dialog, id);
            if (!button)
            {
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                pressed = true;
            }
            else if (ws::IsReachable(button))
            {
                PostPressRelease(button, CentreOf(button));
                pressed = true;
            }
            if (pressed && loop.RunUntilIdle())
                continue;
        }
        if (!loop.IsRunning())
            break;
        WaitMessage();
        loop.RunUntilIdle();
    }
}
} // namespace

void RunModalLoop(IModalLoop& loop)
{
    CUiDriver* driver = CUiDriver::Current();
    CUiDriver::Script script;
    if (!driver || !driver->TakeScript(&script))
    {
        if (IsDisplayLost())
        {
            loop.End(IDCANCEL);
            return;
        }
        if (CurrentDisplayBackend())
        {
            // On a display the user ends the loop, or the display's loss.
            while (loop.RunUntilIdle())
            {
                if (IsDisplayLost())
                {
                    loop.End(IDCANCEL);
                    break;
                }
                WaitMessage();
            }
            return;
        }
        RunHeadless(loop);
        return;
    }
    CModalSession session(loop, driver->AdvanceClock());
    script(session);
    if (!loop.IsRunning())
        return;
    driver->CountAbandoned();
    PostMessageA(loop.Window(), WM_CLOSE, 0, 0);
    if (loop.RunUntilIdle())
        loop.End(IDABORT);
}

INT_PTR CNestedLoop::Run()
{
    m_running = true;
    m_result = 0;
    RunModalLoop(*this);
    m_running = false;
    return m_result;
}

bool CNestedLoop::RunUntilIdle()
{
    MSG msg;
    while (m_running && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            PostQuitMessage(static_cast<int>(msg.wParam));
            End(-1);
            break;
        }
        Handle(msg);
    }
    return m_running;
}

void CNestedLoop::End(INT_PTR result)
{
    if (!m_running)
        return;
    m_result = result;
    m_running = false;
}

bool CModalSession::Advance(double seconds)
{
    if (!m_advance)
        return false;
    m_advance(seconds);
    return true;
}

HWND CModalSession::Item(int id) const
{
    return FindInside(Dialog(), id);
}

std::string CModalSession::Text(int id) const
{
    HWND item = Item(id);
    return item ? WindowText(item) : std::string();
}

std::string CModalSession::Caption() const
{
    return WindowText(Dialog());
}

bool CModalSession::IsEnabled(int id) const
{
    HWND item = Item(id);
    return item && IsWindowEnabled(item);
}

int CModalSession::Check(int id) const
{
    HWND item = Item(id);
    return item ? static_cast<int>(SendMessageA(item, BM_GETCHECK, 0, 0)) : -1;
}

int CModalSession::Selection(int id) const
{
    HWND item = Item(id);
    if (!item)
        return -1;
    return static_cast<int>(
        SendMessageA(item, ClassOf(item) == "combobox" ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

bool CModalSession::PostClick(int id)
{
    HWND item = Item(id);
    return item && PostClickAt(item, CentreOf(item));
}

bool CModalSession::PostClickAt(HWND window, POINT point)
{
    if (!IsWindow(window) || !ws::IsReachable(window))
        return false;
    PostPressRelease(window, point);
    return true;
}

bool CModalSession::PostChoose(int id, int index)
{
    HWND item = Item(id);
    if (!item || !ws::IsReachable(item))
        return false;
    bool combo = ClassOf(item) == "combobox";
    int count = static_cast<int>(SendMessageA(item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    if (index < 0 || index >= count)
        return false;
    RECT client;
    GetClientRect(item, &client);
    int height = static_cast<int>(SendMessageA(item, combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT, 0, 0));
    height = std::max(height, 1);
    if (combo)
    {
        PostPressRelease(item, CentreOf(item));
        PostPressRelease(item, POINT{client.right / 2, client.bottom + index * height + height / 2});
        return true;
    }
    int rows = std::max<int>(1, client.bottom / height);
    int top = static_cast<int>(SendMessageA(item, LB_GETTOPINDEX, 0, 0));
    if (index < top || index >= top + rows)
    {
        SendMessageA(item, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        top = static_cast<int>(SendMessageA(item, LB_GETTOPINDEX, 0, 0));
    }
    int y = std::min<int>((index - top) * height + height / 2, std::max<int>(0, client.bottom - 1));
    PostPressRelease(item, POINT{client.right / 2, y});
    return true;
}

bool CModalSession::PostText(const std::string& text)
{
    std::u32string characters;
    if (!ws::IsReachable(Dialog()) || !DecodeUtf8(text, characters))
        return false;
    for (char32_t c : characters)
        PostKeyboardInput(WM_CHAR, static_cast<WPARAM>(c), 1);
    return true;
}

bool CModalSession::PostKey(UINT virtualKey, UINT modifiers)
{
    if (!ws::IsReachable(Dialog()))
        return false;
    const UINT keys[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
    const UINT flags[] = {MK_CONTROL, MK_SHIFT, kAltKey};
    for (int i = 0; i < 3; ++i)
        if (modifiers & flags[i])
            InjectKeyStroke(keys[i], true, true);
    InjectKeyStroke(virtualKey, true, true);
    InjectKeyStroke(virtualKey, false, true);
    for (int i = 2; i >= 0; --i)
        if (modifiers & flags[i])
            InjectKeyStroke(keys[i], false, true);
    return true;
}

void CModalSession::PostPointerMove(POINT screen)
{
    InjectPointerMove(screen, HeldButtons());
}

void CModalSession::PostButton(POINT screen, bool down, UINT button)
{
    InjectPointerButton(screen, button, down, HeldButtons());
}

void CModalSession::PostWheel(int delta)
{
    POINT at;
    GetCursorPos(&at);
    InjectWheel(at, delta, HeldButtons());
}

bool CModalSession::PostDoubleClick(int id)
{
    HWND item = Item(id);
    if (!item || !ws::IsReachable(item))
        return false;
    PostPressRelease(item, CentreOf(item));
    PostPressRelease(item, CentreOf(item));
    return true;
}

POINT CModalSession::ScreenPoint(HWND window, POINT client) const
{
    ClientToScreen(window, &client);
    return client;
}

POINT CModalSession::CentreOnScreen(int id) const
{
    HWND item = Item(id);
    return item ? ScreenPoint(item, CentreOf(item)) : POINT{-1, -1};
}

bool CModalSession::WaitForPosted(DWORD timeoutMs)
{
    // Waits on the real clock, in slices, for something to arrive, and
    // handles it.
    // The steady clock, not the counter: a test's counter may stand still.
    auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&]
    {
        return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
    };
    MSG msg;
    for (;;)
    {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            RunUntilIdle();
            return true;
        }
        if (!IsRunning() || elapsedMs() >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool CModalSession::PostClose()
{
    return PostMessageA(Dialog(), WM_CLOSE, 0, 0) != FALSE;
}

CUiDriver::CUiDriver(std::function<void(double)> advanceClock) : m_advance(std::move(advanceClock))
{
    m_previous = InstalledDriver().exchange(this);
}

CUiDriver::~CUiDriver()
{
    InstalledDriver().store(m_previous);
}

CUiDriver* CUiDriver::Current()
{
    return InstalledDriver().load();
}

void CUiDriver::OnNextModal(Script script)
{
    m_scripts.push_back(std::move(script));
}

bool CUiDriver::TakeScript(Script* script)
{
    if (m_scripts.empty())
        return false;
    *script = std::move(m_scripts.front());
    m_scripts.pop_front();
    return true;
}

void CUiDriver::AnswerNextMessageBox(int answer)
{
    m_answers.push_back(answer);
}

int CUiDriver::AnswerMessageBox(HWND owner, const std::string& caption, const std::string& text, UINT type)
{
    int answer = MessageBoxDefaultAnswer(type);
    if (!m_answers.empty())
    {
        std::vector<int> answers = MessageBoxAnswers(type);
        if (std::find(answers.begin(), answers.end(), m_answers.front()) != answers.end())
            answer = m_answers.front();
        m_answers.pop_front();
    }
    m_boxes.push_back(CMessageBoxRecord{owner, caption, text, type, answer});
    return answer;
}
} // namespace platform
