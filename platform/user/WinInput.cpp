#include "WinInput.h"

#include "DisplayBackend.h"
#include "ResourceLayouts.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinTime.h"
#include "WinWindow.h"
#include "WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

using namespace platform::ws;

namespace
{
// A cursor or an icon: a standard one, or a group of a module's resources.
struct CCursorObject
{
    int standardId = 0;
    bool cursor = true;
    HMODULE module = nullptr;
    std::vector<BYTE> group;
};

struct CInputState
{
    std::mutex mutex;
    // The keys as the input left them (asynchronous) and as the messages
    // taken so far left them (GetKeyState).
    std::atomic<BYTE> asyncKeys[256] = {};
    std::atomic<BYTE> keys[256] = {};
    POINT cursorPos{960, 540};
    HCURSOR current = nullptr;
    HWND pointerTop = nullptr; // the top-level window the pointer was last over
    std::atomic<int> beeps{0};

    // The last press, which a second one soon and near makes a double click.
    HWND lastDownWindow = nullptr;
    UINT lastDownMessage = 0;
    DWORD lastDownTime = 0;
    POINT lastDownPoint{};

    std::map<uintptr_t, std::shared_ptr<CCursorObject>> cursors;
    std::map<std::pair<uintptr_t, std::string>, uintptr_t> loaded; // (module, name) -> handle
    uintptr_t nextCursor = 0x30000;

    std::map<uintptr_t, std::vector<platform::CAcceleratorEntry>> accelerators;
    uintptr_t nextAccelerator = 0x40000;
};

CInputState& Input()
{
    // The keyboard, the mouse and the cursors of the process.
    static CInputState state;
    return state;
}

DWORD InputTime()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<DWORD>(count.QuadPart / (frequency.QuadPart / 1000));
}

void QueuePointer(UINT message, POINT screen, WPARAM wParam)
{
    const std::shared_ptr<CThreadQueue>& queue = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->posted.push_back(MSG{kPointerWindow, message, wParam, 0, InputTime(), screen});
    }
    queue->arrived.notify_all();
}

bool ScreenRectContains(const WindowPtr& window, POINT pt)
{
    RECT rect;
    GetWindowRect(window->hwnd, &rect);
    return PtInRect(&rect, pt) != FALSE;
}

// The deepest enabled, visible window at or below `window` whose rectangle
// holds the point and that does not let it through; null when all do.
HWND Descend(const WindowPtr& window, POINT pt, int* hit)
{
    POINT origin = ClientOrigin(window);
    SIZE size = ClientSize(*window);
    RECT client{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    if (PtInRect(&client, pt))
    {
        std::vector<HWND> children = window->children;
        for (HWND child : children)
        {
            WindowPtr c = Find(child);
            if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !ScreenRectContains(c, pt))
                continue;
            if (HWND found = Descend(c, pt, hit))
                return found;
        }
    }
    LRESULT code = CallProc(window, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    if (code == HTTRANSPARENT)
        return nullptr;
    *hit = static_cast<int>(code);
    return window->hwnd;
}

HWND HitTest(POINT pt, int* hit)
{
    for (HWND top : TopLevelOrder())
    {
        WindowPtr window = FindAnyThread(top);
        if (!window || window->thread != std::this_thread::get_id() || !(window->style & WS_VISIBLE) ||
            !PtInRect(&window->rect, pt))
            continue;
        if (window->style & WS_DISABLED)
        {
            *hit = HTERROR;
            return top;
        }
        if (HWND found = Descend(window, pt, hit))
            return found;
    }
    return nullptr;
}

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

HCURSOR StandardCursor(int id, bool cursor)
{
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto key = std::make_pair(uintptr_t(0), std::string(cursor ? "c" : "i") + std::to_string(id));
    auto it = state.loaded.find(key);
    if (it != state.loaded.end())
        return reinterpret_cast<HCURSOR>(it->second);
    auto object = std::make_shared<CCursorObject>();
    object->standardId = id;
    object->cursor = cursor;
    uintptr_t handle = state.nextCursor++;
    state.cursors[handle] = object;
    state.loaded[key] = handle;
    return reinterpret_cast<HCURSOR>(handle);
}

bool IsStandardCursorId(int id, bool cursor)
{
    if (!cursor)
        return id >= 32512 && id <= 32518;
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}

HCURSOR LoadCursorOrIcon(HINSTANCE instance, LPCSTR name, bool cursor)
{
    if (!name)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (!instance)
    {
        int id = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
        if (!IsStandardCursorId(id, cursor))
        {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return StandardCursor(id, cursor);
    }
    HRSRC resource = FindResourceA(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
    HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    DWORD size = resource ? SizeofResource(instance, resource) : 0;
    platform::CIconGroup group;
    if (!bytes || !platform::ParseIconGroup(bytes, size, group) ||
        group.kind != (cursor ? platform::kCursorGroupKind : platform::kIconGroupKind) || group.entries.empty())
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::string key = std::string(cursor ? "c" : "i") +
                      (IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : name);
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto loadedKey = std::make_pair(reinterpret_cast<uintptr_t>(instance), key);
    auto it = state.loaded.find(loadedKey);
    if (it != state.loaded.end())
        return reinterpret_cast<HCURSOR>(it->second);
    auto object = std::make_shared<CCursorObject>();
    object->cursor = cursor;
    object->module = instance;
    object->group.assign(bytes, bytes + size);
    uintptr_t handle = state.nextCursor++;
    state.cursors[handle] = object;
    state.loaded[loadedKey] = handle;
    return reinterpret_cast<HCURSOR>(handle);
}

bool ModifiersMatch(WORD flags)
{
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0,
         alt = GetKeyState(VK_MENU) < 0;
    return shift == !!(flags & FSHIFT) && control == !!(flags & FCONTROL) && alt == !!(flags & FALT);
}
} // namespace

namespace platform::ws
{
bool ResolvePointer(MSG& msg)
{
    CInputState& state = Input();
    CThreadQueue& queue = *CurrentQueue();
    POINT pt = msg.pt;
    UINT message = msg.message;
    if (message == WM_MOUSEWHEEL)
    {
        // The wheel turns for the window with the focus; DefWindowProc hands
        // it on to the parents.
        HWND target = queue.focus && Find(queue.focus) ? queue.focus : queue.active;
        if (!target || !Find(target))
            return false;
        msg.hwnd = target;
        msg.lParam = MAKELPARAM(pt.x, pt.y);
        return true;
    }
    bool captured = queue.capture && Find(queue.capture);
    int hit = HTCLIENT;
    HWND target = captured ? queue.capture : HitTest(pt, &hit);
    if (!target)
        return false;
    WindowPtr window = Find(target);
    if (!window)
        return false;
    if (WindowPtr top = TopLevelOf(window))
        state.pointerTop = top->hwnd;
    if (!captured)
        CallProc(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(hit)), message));
    if (hit == HTERROR || hit == HTNOWHERE || !Find(target))
        return false;

    if (IsButtonDown(message))
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        int cx = std::max(1, GetSystemMetrics(SM_CXDOUBLECLK) / 2);
        int cy = std::max(1, GetSystemMetrics(SM_CYDOUBLECLK) / 2);
        bool twice = state.lastDownWindow == target && state.lastDownMessage == message &&
                     msg.time - state.lastDownTime <= GetDoubleClickTime() &&
                     std::abs(pt.x - state.lastDownPoint.x) <= cx && std::abs(pt.y - state.lastDownPoint.y) <= cy;
        if (twice && (window->windowClass->style & CS_DBLCLKS))
        {
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            state.lastDownWindow = nullptr; // a third press starts anew
        }
        else
        {
            state.lastDownWindow = target;
            state.lastDownMessage = message;
            state.lastDownTime = msg.time;
            state.lastDownPoint = pt;
        }
    }

    msg.hwnd = target;
    if (captured || hit == HTCLIENT)
    {
        POINT client = pt;
        ScreenToClient(target, &client);
        msg.message = message;
        msg.lParam = MAKELPARAM(client.x, client.y);
    }
    else
    {
        msg.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(pt.x, pt.y);
    }
    return true;
}

LRESULT DefaultHitTest(const WindowPtr& window, POINT pt)
{
    RECT rect;
    GetWindowRect(window->hwnd, &rect);
    if (!PtInRect(&rect, pt))
        return HTNOWHERE;
    POINT origin = ClientOrigin(window);
    SIZE size = ClientSize(*window);
    RECT client{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    if (PtInRect(&client, pt))
        return HTCLIENT;
    RECT insets = Insets(*window);
    int frame = insets.left;
    if (window->style & WS_THICKFRAME)
    {
        bool left = pt.x < rect.left + frame, right = pt.x >= rect.right - frame;
        bool top = pt.y < rect.top + frame, bottom = pt.y >= rect.bottom - frame;
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    if ((window->style & WS_CAPTION) == WS_CAPTION && pt.y < client.top && pt.y >= rect.top + frame)
        return HTCAPTION;
    return HTBORDER;
}

LRESULT DefaultSetCursor(const WindowPtr& window, HWND over, int hit, UINT mouseMessage)
{
    // The parent has the first say over its children's cursor.
    if ((window->style & WS_CHILD) && window->parent)
        if (WindowPtr parent = Find(window->parent))
            if (CallProc(parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(over),
                         MAKELPARAM(static_cast<WORD>(static_cast<short>(hit)), mouseMessage)))
                return TRUE;
    if (hit == HTERROR)
    {
        if (IsButtonDown(mouseMessage))
            MessageBeep(0);
        return FALSE;
    }
    if (hit == HTCLIENT && window->windowClass->cursor)
    {
        SetCursor(window->windowClass->cursor);
        return TRUE;
    }
    LPCSTR shape = IDC_ARROW;
    switch (hit)
    {
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    }
    SetCursor(LoadCursorA(nullptr, shape));
    return FALSE;
}
} // namespace platform::ws

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    BYTE value = Input().keys[virtualKey].load();
    return static_cast<SHORT>(((value & 0x80) ? 0x8000 : 0) | (value & 1));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return static_cast<SHORT>((Input().asyncKeys[virtualKey].load() & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    *point = state.cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    x = std::clamp(x, 0, GetSystemMetrics(SM_CXSCREEN) - 1);
    y = std::clamp(y, 0, GetSystemMetrics(SM_CYSCREEN) - 1);
    WPARAM flags = 0;
    if (GetAsyncKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (GetAsyncKeyState(VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (GetAsyncKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetAsyncKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    platform::InjectPointerMove(POINT{x, y}, flags);
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    int hit = HTCLIENT;
    return HitTest(point, &hit);
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    WindowPtr window = Find(parent);
    if (!window)
        return nullptr;
    SIZE size = ClientSize(*window);
    RECT client{0, 0, size.cx, size.cy};
    if (!PtInRect(&client, point))
        return nullptr;
    for (HWND child : window->children)
        if (WindowPtr c = Find(child); c && PtInRect(&c->rect, point))
            return child;
    return parent;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CInputState& state = Input();
    HCURSOR old;
    HWND top;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        old = state.current;
        state.current = cursor;
        top = state.pointerTop;
    }
    if (old != cursor)
        if (platform::IDisplayBackend* backend = platform::CurrentDisplayBackend())
            backend->CursorChanged(top, cursor);
    return old;
}

HCURSOR GetCursor()
{
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.current;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return LoadCursorOrIcon(instance, name, true);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return LoadCursorOrIcon(instance, name, false);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT)
{
    if (type == IMAGE_ICON)
        return LoadIconA(instance, name);
    if (type == IMAGE_CURSOR)
        return LoadCursorA(instance, name);
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.cursors.count(reinterpret_cast<uintptr_t>(cursor)) ? TRUE : FALSE;
}

BOOL DestroyIcon(HICON icon)
{
    return DestroyCursor(icon);
}

UINT GetDoubleClickTime()
{
    return 500;
}

BOOL MessageBeep(UINT)
{
    ++Input().beeps;
    return TRUE;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResourceA(instance, name, RT_ACCELERATOR);
    HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    std::vector<platform::CAcceleratorEntry> entries;
    if (!bytes || !platform::ParseAcceleratorTable(bytes, SizeofResource(instance, resource), entries))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    uintptr_t handle = state.nextAccelerator++;
    state.accelerators[handle] = std::move(entries);
    return reinterpret_cast<HACCEL>(handle);
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.accelerators.erase(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg)
{
    if (!msg || !Find(hwnd))
        return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !character)
        return 0;
    WORD command = 0;
    bool found = false;
    {
        CInputState& state = Input();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto it = state.accelerators.find(reinterpret_cast<uintptr_t>(table));
        if (it == state.accelerators.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        for (const platform::CAcceleratorEntry& entry : it->second)
        {
            bool virtualKey = (entry.flags & FVIRTKEY) != 0;
            if (virtualKey != key || entry.key != msg->wParam)
                continue;
            if (virtualKey && !ModifiersMatch(entry.flags))
                continue;
            command = entry.command;
            found = true;
            break;
        }
    }
    if (!found)
        return 0;
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}

namespace
{
void SetKey(std::atomic<BYTE>& key, bool down)
{
    BYTE value = key.load();
    if (down && !(value & 0x80))
        value ^= 1; // each press toggles
    value = static_cast<BYTE>(down ? (value | 0x80) : (value & ~0x80));
    key.store(value);
}
} // namespace

namespace platform::ws
{
void NoteInputTaken(const MSG& msg)
{
    CInputState& state = Input();
    switch (msg.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (msg.wParam <= 255)
            SetKey(state.keys[msg.wParam], msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        SetKey(state.keys[VK_LBUTTON], msg.message != WM_LBUTTONUP);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
        SetKey(state.keys[VK_RBUTTON], msg.message != WM_RBUTTONUP);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        SetKey(state.keys[VK_MBUTTON], msg.message != WM_MBUTTONUP);
        break;
    }
}
} // namespace platform::ws

namespace platform
{
void SetKeyDown(UINT virtualKey, bool down)
{
    if (virtualKey > 255)
        return;
    SetKey(Input().keys[virtualKey], down);
    SetKey(Input().asyncKeys[virtualKey], down);
}

int StandardCursorId(HCURSOR cursor)
{
    CInputState& state = Input();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.cursors.find(reinterpret_cast<uintptr_t>(cursor));
    return it != state.cursors.end() && it->second->cursor ? it->second->standardId : 0;
}

int MessageBeepCount()
{
    return Input().beeps.load();
}

void InjectPointerMove(POINT screen, WPARAM keyFlags)
{
    {
        CInputState& state = Input();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.cursorPos = screen;
    }
    QueuePointer(WM_MOUSEMOVE, screen, keyFlags);
}

void InjectPointerButton(POINT screen, UINT button, bool down, WPARAM keyFlags)
{
    UINT message;
    WPARAM flag;
    switch (button)
    {
    case VK_LBUTTON:
        message = WM_LBUTTONDOWN;
        flag = MK_LBUTTON;
        break;
    case VK_RBUTTON:
        message = WM_RBUTTONDOWN;
        flag = MK_RBUTTON;
        break;
    case VK_MBUTTON:
        message = WM_MBUTTONDOWN;
        flag = MK_MBUTTON;
        break;
    default:
        return;
    }
    SetKey(Input().asyncKeys[button], down);
    {
        CInputState& state = Input();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.cursorPos = screen;
    }
    QueuePointer(down ? message : message + 1, screen, down ? (keyFlags | flag) : (keyFlags & ~flag));
}

void InjectWheel(POINT screen, int delta, WPARAM keyFlags)
{
    QueuePointer(WM_MOUSEWHEEL, screen, MAKEWPARAM(keyFlags, static_cast<short>(delta)));
}

void InjectKey(UINT virtualKey, bool down)
{
    InjectKeyStroke(virtualKey, down, false);
}

void InjectKeyStroke(UINT virtualKey, bool down, bool translate)
{
    if (virtualKey > 255)
        return;
    bool repeat = down && GetAsyncKeyState(static_cast<int>(virtualKey)) < 0;
    SetKey(Input().asyncKeys[virtualKey], down);
    bool alt = GetAsyncKeyState(VK_MENU) < 0 && virtualKey != VK_MENU;
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = 1;
    if (repeat)
        lParam |= 0x40000000;
    if (!down)
        lParam |= static_cast<LPARAM>(0xC0000000u);
    if (!translate)
        lParam |= ws::kCharacterComesApart;
    PostKeyboardInput(message, virtualKey, lParam);
}

void InjectChar(char32_t character)
{
    PostKeyboardInput(WM_CHAR, static_cast<WPARAM>(character), 1);
}

void InjectDisplayLost()
{
    ws::CurrentQueue()->displayLost = true;
    PostMessageA(nullptr, WM_NULL, 0, 0); // wakes the loop that waits
}

bool IsDisplayLost()
{
    return ws::CurrentQueue()->displayLost;
}

void InjectCloseRequest(HWND hwnd)
{
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

void InjectWindowMoved(HWND hwnd, const RECT& rect)
{
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void InjectActivation(HWND hwnd, bool active)
{
    WindowPtr window = Find(hwnd);
    if (!window || window->parent)
        return;
    CThreadQueue& queue = *CurrentQueue();
    if (active)
    {
        queue.active = hwnd;
        RaiseTopLevel(hwnd);
        CallProc(window, WM_ACTIVATE, WA_ACTIVE, 0);
        HWND focus = queue.focus;
        WindowPtr f = Find(focus);
        if (!f || TopLevelOf(f) != window)
            SetFocus(window->lastFocus && IsWindow(window->lastFocus) ? window->lastFocus : hwnd);
    }
    else
    {
        if (WindowPtr f = Find(queue.focus); f && TopLevelOf(f) == window)
            window->lastFocus = queue.focus;
        CallProc(window, WM_ACTIVATE, WA_INACTIVE, 0);
        if (queue.active == hwnd)
        {
            SetFocus(nullptr);
            queue.active = nullptr;
        }
    }
}
} // namespace platform
