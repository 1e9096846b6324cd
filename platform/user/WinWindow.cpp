#include "WinWindow.h"

#include "GdiObjects.h"
#include "Utf8.h"
#include "WinPaint.h"
#include "WindowDC.h"
#include "WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <unordered_map>

namespace platform::ws
{
namespace
{
struct CWindowTable
{
    std::mutex mutex;
    std::unordered_map<uintptr_t, WindowPtr> windows;
    uintptr_t next = 0x10000;
    std::vector<HWND> topLevels; // topmost first
};

CWindowTable& Windows()
{
    // Every live window of the process under its handle.
    static CWindowTable table;
    return table;
}

std::string Lowered(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

struct CClassTable
{
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const CWindowClass>> classes; // by lowered name
    std::map<ATOM, std::string> atoms;
    ATOM nextAtom = 0xC000;
    bool builtInsRegistered = false;
};

CClassTable& Classes()
{
    // The registered window classes of the process.
    static CClassTable table;
    return table;
}

void EnsureBuiltIns()
{
    CClassTable& table = Classes();
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        if (table.builtInsRegistered)
            return;
        table.builtInsRegistered = true;
    }
    RegisterBuiltInClasses();
    InstallWindowContexts();
}

WindowPtr Unchecked(HWND hwnd)
{
    CWindowTable& table = Windows();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == table.windows.end() ? nullptr : it->second;
}

platform::WindowCreationHook& CreationHook()
{
    // The calling thread's window-creation hook.
    thread_local platform::WindowCreationHook hook = nullptr;
    return hook;
}
} // namespace

void RegisterBuiltInClass(const char* name, WNDPROC proc, int cbWndExtra)
{
    auto entry = std::make_shared<CWindowClass>();
    entry->name = name;
    entry->proc = proc;
    entry->cbWndExtra = cbWndExtra;
    entry->builtIn = true;
    entry->style = CS_DBLCLKS;
    CClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.classes[Lowered(entry->name)] = entry;
}

std::vector<HWND> TopLevelOrder()
{
    CWindowTable& table = Windows();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.topLevels;
}

void RaiseTopLevel(HWND hwnd, bool bottom)
{
    CWindowTable& table = Windows();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto& order = table.topLevels;
    auto it = std::find(order.begin(), order.end(), hwnd);
    if (it == order.end())
        return;
    order.erase(it);
    auto topmost = [&](HWND h)
    {
        auto w = table.windows.find(reinterpret_cast<uintptr_t>(h));
        return w != table.windows.end() && (w->second->exStyle & WS_EX_TOPMOST);
    };
    bool self = topmost(hwnd);
    // Topmost windows stay above the others: a window goes first or last
    // among those of its own kind.
    auto at = order.begin();
    if (bottom)
    {
        at = order.end();
        if (self)
            at = std::find_if(order.begin(), order.end(), [&](HWND h) { return !topmost(h); });
    }
    else if (!self)
        at = std::find_if(order.begin(), order.end(), [&](HWND h) { return !topmost(h); });
    order.insert(at, hwnd);
}

const std::shared_ptr<CThreadQueue>& CurrentQueue()
{
    // The calling thread's message queue; windows hold it too, so that a
    // thread's queue outlives neither its windows nor posts to them.
    thread_local std::shared_ptr<CThreadQueue> queue = std::make_shared<CThreadQueue>();
    return queue;
}

WindowPtr FindAnyThread(HWND hwnd)
{
    return hwnd ? Unchecked(hwnd) : nullptr;
}

WindowPtr Find(HWND hwnd)
{
    WindowPtr window = FindAnyThread(hwnd);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (window->thread != std::this_thread::get_id())
    {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    return window;
}

std::shared_ptr<const CWindowClass> FindClass(const std::string& name)
{
    EnsureBuiltIns();
    CClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.classes.find(Lowered(name));
    return it == table.classes.end() ? nullptr : it->second;
}

LRESULT CallProc(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr keep = window;
    WNDPROC proc = keep->proc;
    return proc ? proc(keep->hwnd, message, wParam, lParam) : 0;
}

void NotifyParent(const WindowPtr& window, UINT code)
{
    WindowPtr parent = window && window->parent ? Find(window->parent) : nullptr;
    if (!parent)
        return;
    CallProc(parent, WM_COMMAND, MAKEWPARAM(window->id, code), reinterpret_cast<LPARAM>(window->hwnd));
}

int CopyText(const std::string& text, LPSTR buffer, int count)
{
    if (!buffer || count <= 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(count - 1));
    // Never end inside a multi-byte character: back up to its first byte.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

bool IsReachable(HWND hwnd)
{
    for (WindowPtr window = Find(hwnd); window; window = window->parent ? Find(window->parent) : nullptr)
    {
        if (!(window->style & WS_VISIBLE) || (window->style & WS_DISABLED))
            return false;
        if (!window->parent)
            return true;
    }
    return false;
}

namespace
{
RECT InsetsOf(DWORD style, DWORD exStyle)
{
    RECT insets{};
    int frame = 0;
    if ((style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += 2;
    if (exStyle & WS_EX_STATICEDGE)
        frame += 1;
    insets.left = insets.right = insets.top = insets.bottom = frame;
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

} // namespace

DWORD FrameScrollBars(const CWindow& window)
{
    if (window.windowClass && window.windowClass->name == "ComboBox")
        return 0;
    return window.style & (WS_VSCROLL | WS_HSCROLL);
}

RECT Insets(const CWindow& window)
{
    // Scroll bars lie between the frame and the client area.
    RECT insets = InsetsOf(window.style, window.exStyle);
    const DWORD bars = FrameScrollBars(window);
    if (bars & WS_VSCROLL)
        insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (bars & WS_HSCROLL)
        insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

// The screen position of the window's client origin.
POINT ClientOrigin(const WindowPtr& window)
{
    POINT origin{window->rect.left, window->rect.top};
    if (window->parent)
        if (WindowPtr parent = Find(window->parent))
        {
            POINT above = ClientOrigin(parent);
            origin.x += above.x;
            origin.y += above.y;
        }
    RECT insets = Insets(*window);
    origin.x += insets.left;
    origin.y += insets.top;
    return origin;
}

SIZE ClientSize(const CWindow& window)
{
    RECT insets = Insets(window);
    LONG w = window.rect.right - window.rect.left - insets.left - insets.right;
    LONG h = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    return SIZE{std::max<LONG>(0, w), std::max<LONG>(0, h)};
}

WindowPtr TopLevelOf(const WindowPtr& window)
{
    WindowPtr top = window;
    while (top && top->parent)
        top = FindAnyThread(top->parent);
    return top;
}

namespace
{

bool InSubtree(HWND root, HWND hwnd)
{
    for (WindowPtr window = FindAnyThread(hwnd); window; window = FindAnyThread(window->parent))
        if (window->hwnd == root)
            return true;
    return false;
}

void DropFocusWithin(const WindowPtr& window)
{
    CThreadQueue& queue = *window->queue;
    if (queue.focus && InSubtree(window->hwnd, queue.focus))
        SetFocus(nullptr);
    if (queue.capture && InSubtree(window->hwnd, queue.capture))
        ReleaseCapture();
}

void SendSizeAndMove(const WindowPtr& window, bool sized, bool moved)
{
    if (sized)
    {
        SIZE size = ClientSize(*window);
        CallProc(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.cx, size.cy));
    }
    if (moved)
    {
        RECT insets = Insets(*window);
        CallProc(window, WM_MOVE, 0,
                 MAKELPARAM(window->rect.left + insets.left, window->rect.top + insets.top));
    }
}

void Unlink(const WindowPtr& window)
{
    if (WindowPtr parent = FindAnyThread(window->parent))
    {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window->hwnd), siblings.end());
    }
    {
        CWindowTable& table = Windows();
        std::lock_guard<std::mutex> lock(table.mutex);
        table.windows.erase(reinterpret_cast<uintptr_t>(window->hwnd));
        auto& order = table.topLevels;
        order.erase(std::remove(order.begin(), order.end(), window->hwnd), order.end());
    }
    CThreadQueue& queue = *window->queue;
    auto& timers = queue.timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const CTimer& t) { return t.hwnd == window->hwnd; }),
        timers.end());
    std::lock_guard<std::mutex> lock(queue.mutex);
    auto& posted = queue.posted;
    posted.erase(
        std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == window->hwnd; }),
        posted.end());
}
} // namespace
} // namespace platform::ws

using namespace platform::ws;

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !windowClass->lpfnWndProc || windowClass->cbWndExtra < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The built-in classes come first, so that nobody can take their names.
    if (windowClass->lpszClassName[0] != '\0')
        FindClass(windowClass->lpszClassName);
    auto entry = std::make_shared<CWindowClass>();
    entry->name = windowClass->lpszClassName;
    entry->style = windowClass->style;
    entry->proc = windowClass->lpfnWndProc;
    entry->cbWndExtra = windowClass->cbWndExtra;
    entry->instance = windowClass->hInstance;
    entry->cursor = windowClass->hCursor;
    entry->background = windowClass->hbrBackground;
    entry->icon = windowClass->hIcon;
    CClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::string key = Lowered(entry->name);
    if (table.classes.count(key))
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    table.classes[key] = entry;
    ATOM atom = table.nextAtom++;
    table.atoms[atom] = key;
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (!className || IS_INTRESOURCE(className))
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    CClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.classes.find(Lowered(className));
    if (it == table.classes.end() || it->second->builtIn)
    {
        // Unknown, or one of the built-in classes, which stay registered.
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (auto a = table.atoms.begin(); a != table.atoms.end(); ++a)
        if (a->second == it->first)
        {
            table.atoms.erase(a);
            break;
        }
    table.classes.erase(it);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    std::shared_ptr<const CWindowClass> windowClass;
    if (className && IS_INTRESOURCE(className))
    {
        EnsureBuiltIns();
        CClassTable& table = Classes();
        std::string key;
        {
            std::lock_guard<std::mutex> lock(table.mutex);
            auto it = table.atoms.find(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className)));
            if (it != table.atoms.end())
                key = it->second;
        }
        if (!key.empty())
            windowClass = FindClass(key);
    }
    else if (className)
        windowClass = FindClass(className);
    if (!windowClass)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    WindowPtr parentWindow;
    if (parent)
    {
        parentWindow = Find(parent);
        if (!parentWindow)
            return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow)
    {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }

    auto window = std::make_shared<CWindow>();
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    window->style = style;
    window->exStyle = exStyle;
    window->instance = instance;
    window->extra.assign(static_cast<size_t>(windowClass->cbWndExtra), 0);
    window->queue = CurrentQueue();
    window->thread = std::this_thread::get_id();
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    if (style & WS_CHILD)
    {
        window->parent = parent;
        window->id = reinterpret_cast<UINT_PTR>(menu);
    }
    else if (parentWindow)
    {
        // A pop-up is owned by the top-level window above its given parent.
        WindowPtr top = parentWindow;
        while (top->parent)
            top = Find(top->parent);
        window->owner = top->hwnd;
    }
    {
        CWindowTable& table = Windows();
        std::lock_guard<std::mutex> lock(table.mutex);
        window->hwnd = reinterpret_cast<HWND>(table.next++);
        table.windows[reinterpret_cast<uintptr_t>(window->hwnd)] = window;
        if (!(style & WS_CHILD))
            table.topLevels.insert(table.topLevels.begin(), window->hwnd);
    }
    if (parentWindow && (style & WS_CHILD))
        parentWindow->children.push_back(window->hwnd);
    if (!(style & WS_CHILD))
        RaiseTopLevel(window->hwnd);

    if (platform::WindowCreationHook hook = CreationHook())
        hook(window->hwnd);

    CREATESTRUCTA cs{param,
                     instance,
                     menu,
                     parent,
                     height,
                     width,
                     y,
                     x,
                     static_cast<LONG>(style),
                     windowName,
                     windowClass->name.c_str(),
                     exStyle};
    HWND hwnd = window->hwnd;
    if (!CallProc(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        CallProc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    OnWindowCreated(window);
    if (window->style & WS_VISIBLE)
        CallProc(window, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hwnd))
        return nullptr;
    SendSizeAndMove(window, true, true);
    if (IsWindow(hwnd) && (window->style & WS_VISIBLE))
        OnWindowShown(window, true);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    if (window->destroying)
        return TRUE;
    window->destroying = true;

    // Owned pop-ups first, then the window with its children.
    std::vector<HWND> owned;
    {
        CWindowTable& table = Windows();
        std::lock_guard<std::mutex> lock(table.mutex);
        for (auto& entry : table.windows)
            if (entry.second->owner == hwnd)
                owned.push_back(entry.second->hwnd);
    }
    for (HWND popup : owned)
        DestroyWindow(popup);

    DropFocusWithin(window);
    CallProc(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        DestroyWindow(child);
    CallProc(window, WM_NCDESTROY, 0, 0);
    OnWindowDestroyed(window);
    Unlink(window);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return FindAnyThread(hwnd) != nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    while (window && window->parent)
    {
        if (window->parent == parent)
            return TRUE;
        window = Find(window->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return nullptr;
    return (window->style & WS_CHILD) ? window->parent : window->owner;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return nullptr;
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER)
        return window->owner;
    WindowPtr parent = FindAnyThread(window->parent);
    if (!parent)
        return relation == GW_HWNDFIRST || relation == GW_HWNDLAST ? hwnd : nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation)
    {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 < siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != siblings.begin() ? *(it - 1) : nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetDlgItem(HWND parent, int id)
{
    WindowPtr window = Find(parent);
    if (!window)
        return nullptr;
    for (HWND child : window->children)
        if (WindowPtr c = Find(child); c && static_cast<int>(c->id) == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    return window ? static_cast<int>(window->id) : 0;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int count)
{
    WindowPtr window = Find(hwnd);
    return window ? CopyText(window->windowClass->name, buffer, count) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>((window->style & WS_CHILD) ? window->parent : window->owner);
    case GWLP_ID:
        return static_cast<LONG_PTR>(window->id);
    case GWL_STYLE:
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    }
    if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window->extra.size())
    {
        LONG_PTR value;
        std::memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index)
    {
    case GWLP_WNDPROC:
        window->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_ID:
        window->id = static_cast<UINT_PTR>(value);
        return old;
    case GWL_STYLE:
        window->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        window->exStyle = static_cast<DWORD>(value);
        return old;
    case GWLP_USERDATA:
        window->userData = value;
        return old;
    case GWLP_HWNDPARENT:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window->extra.size())
    {
        std::memcpy(window->extra.data() + index, &value, sizeof value);
        return old;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    return CallProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int count)
{
    WindowPtr window = Find(hwnd);
    if (!window || !buffer || count <= 0)
        return 0;
    buffer[0] = '\0';
    return static_cast<int>(
        CallProc(window, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    return window ? static_cast<int>(CallProc(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

namespace
{
std::u32string WideText(HWND hwnd)
{
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
    return platform::WideFromUtf8(text);
}
} // namespace

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    return SetWindowTextA(hwnd, platform::Utf8FromWide(text).c_str());
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int count)
{
    if (!buffer || count <= 0 || !Find(hwnd))
        return 0;
    std::u32string text = WideText(hwnd);
    size_t n = std::min(text.size(), static_cast<size_t>(count - 1));
    for (size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<WCHAR>(text[i]);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int GetWindowTextLengthW(HWND hwnd)
{
    return Find(hwnd) ? static_cast<int>(WideText(hwnd).size()) : 0;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
    if (!enable == !!wasDisabled)
        return wasDisabled;
    if (!enable)
    {
        CallProc(window, WM_CANCELMODE, 0, 0);
        window->style |= WS_DISABLED;
        DropFocusWithin(window);
    }
    else
        window->style &= ~static_cast<DWORD>(WS_DISABLED);
    CallProc(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    return window && !(window->style & WS_DISABLED);
}

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
    bool minimise = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    if ((minimise || restore) && minimise != !!(window->style & WS_MINIMIZE))
    {
        // A minimised window keeps its rectangle here; what changes is that
        // it paints as its icon (IsIconic) until restored.
        if (minimise)
            window->style |= WS_MINIMIZE;
        else
            window->style &= ~static_cast<DWORD>(WS_MINIMIZE);
        SIZE client = ClientSize(*window);
        CallProc(window, WM_SIZE, minimise ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
        if (WindowPtr alive = Find(hwnd))
            InvalidateTree(alive);
        if (!Find(hwnd))
            return wasVisible;
    }
    bool show = command != SW_HIDE;
    if (show == !!wasVisible)
        return wasVisible;
    if (show)
        window->style |= WS_VISIBLE;
    else
        window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (show && !window->parent)
        RaiseTopLevel(hwnd);
    CallProc(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!show)
        DropFocusWithin(window);
    OnWindowShown(window, show);
    return wasVisible;
}

BOOL IsIconic(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    return window && (window->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    for (WindowPtr window = Find(hwnd); window; window = window->parent ? Find(window->parent) : nullptr)
    {
        if (!(window->style & WS_VISIBLE))
            return FALSE;
        if (!window->parent)
            return TRUE;
    }
    return FALSE;
}

HWND SetFocus(HWND hwnd)
{
    CThreadQueue& queue = *CurrentQueue();
    WindowPtr target;
    if (hwnd)
    {
        target = Find(hwnd);
        if (!target)
            return nullptr;
    }
    HWND old = queue.focus;
    if (old == hwnd)
        return old;
    queue.focus = hwnd;
    if (target)
    {
        WindowPtr top = target;
        while (top->parent)
            top = Find(top->parent);
        queue.active = top->hwnd;
    }
    if (WindowPtr previous = Find(old); previous && !previous->destroying)
        CallProc(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (target && queue.focus == hwnd)
        CallProc(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    return CurrentQueue()->focus;
}

HWND SetCapture(HWND hwnd)
{
    CThreadQueue& queue = *CurrentQueue();
    WindowPtr target = Find(hwnd);
    if (!target)
        return nullptr;
    HWND old = queue.capture;
    queue.capture = hwnd;
    if (old && old != hwnd)
        if (WindowPtr previous = Find(old))
            CallProc(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    CThreadQueue& queue = *CurrentQueue();
    HWND old = queue.capture;
    queue.capture = nullptr;
    if (old)
        if (WindowPtr previous = Find(old))
            CallProc(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return CurrentQueue()->capture;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    WindowPtr window = Find(hwnd);
    if (!window || !rect)
        return FALSE;
    *rect = window->rect;
    if (WindowPtr parent = FindAnyThread(window->parent))
    {
        POINT origin = ClientOrigin(parent);
        OffsetRect(rect, origin.x, origin.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    WindowPtr window = Find(hwnd);
    if (!window || !rect)
        return FALSE;
    SIZE size = ClientSize(*window);
    *rect = RECT{0, 0, size.cx, size.cy};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    RECT r = window->rect;
    if (!(flags & SWP_NOMOVE))
        OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE))
    {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    bool moved = r.left != window->rect.left || r.top != window->rect.top;
    bool sized = (r.right - r.left) != (window->rect.right - window->rect.left) ||
                 (r.bottom - r.top) != (window->rect.bottom - window->rect.top);
    RECT oldRect = window->rect;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    window->rect = r;

    if (!(flags & SWP_NOZORDER))
    {
        if (insertAfter == HWND_TOPMOST)
            window->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            window->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        if (!window->parent)
            RaiseTopLevel(hwnd, insertAfter == HWND_BOTTOM);
        if (WindowPtr parent = FindAnyThread(window->parent))
        {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
            auto at = siblings.begin();
            if (insertAfter == HWND_BOTTOM)
                at = siblings.end();
            else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST)
            {
                at = std::find(siblings.begin(), siblings.end(), insertAfter);
                at = at == siblings.end() ? siblings.begin() : at + 1;
            }
            siblings.insert(at, hwnd);
        }
    }
    if (flags & SWP_SHOWWINDOW)
        window->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    bool visible = (window->style & WS_VISIBLE) != 0;
    if (moved || sized || (flags & SWP_FRAMECHANGED) || !(flags & SWP_NOZORDER))
        OnWindowMoved(window, oldRect, sized || (flags & SWP_FRAMECHANGED));
    if (visible != wasVisible)
        OnWindowShown(window, visible);
    SendSizeAndMove(window, sized, moved);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    WindowPtr window = Find(hwnd);
    if (!window || !point)
        return FALSE;
    POINT origin = ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    WindowPtr window = Find(hwnd);
    if (!window || !point)
        return FALSE;
    POINT origin = ClientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if ((from && !ClientToScreen(from, &a)) || (to && !ClientToScreen(to, &b)))
        return 0;
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i)
    {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(0);
    return MAKELONG(static_cast<short>(dx), static_cast<short>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    RECT insets = InsetsOf(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

namespace
{
struct CMetrics
{
    std::mutex mutex;
    std::map<int, int> values{
        {SM_CXSCREEN, 1920},     {SM_CYSCREEN, 1080},      {SM_CXVSCROLL, 17},      {SM_CYHSCROLL, 17},
        {SM_CYCAPTION, 23},      {SM_CXBORDER, 1},         {SM_CYBORDER, 1},        {SM_CXDLGFRAME, 3},
        {SM_CYDLGFRAME, 3},      {SM_CXICON, 32},          {SM_CYICON, 32},         {SM_CXCURSOR, 32},
        {SM_CYCURSOR, 32},       {SM_CXDOUBLECLK, 4},      {SM_CYDOUBLECLK, 4},     {SM_CXEDGE, 2},
        {SM_CYEDGE, 2},          {SM_CXSMICON, 16},        {SM_CYSMICON, 16},       {SM_CXHSCROLL, 17},
        {SM_CYVSCROLL, 17},      {SM_CXHTHUMB, 17},        {SM_CYVTHUMB, 17},       {SM_CXFRAME, 4},
        {SM_CYFRAME, 4},         {SM_CXMINTRACK, 112},     {SM_CYMINTRACK, 27},     {SM_CMONITORS, 1},
        {SM_XVIRTUALSCREEN, 0},  {SM_YVIRTUALSCREEN, 0},   {SM_CXVIRTUALSCREEN, 1920},
        {SM_CYVIRTUALSCREEN, 1080}, {SM_MOUSEPRESENT, 1},  {SM_CMOUSEBUTTONS, 3},   {SM_MOUSEWHEELPRESENT, 1},
    };
};

CMetrics& Metrics()
{
    // The system metrics of the process, which tests may change.
    static CMetrics metrics;
    return metrics;
}
} // namespace

int GetSystemMetrics(int index)
{
    CMetrics& metrics = Metrics();
    std::lock_guard<std::mutex> lock(metrics.mutex);
    auto it = metrics.values.find(index);
    return it == metrics.values.end() ? 0 : it->second;
}

namespace platform
{
int SetSystemMetric(int index, int value)
{
    int old;
    {
        CMetrics& metrics = Metrics();
        std::lock_guard<std::mutex> lock(metrics.mutex);
        old = metrics.values[index];
        metrics.values[index] = value;
        // One monitor: the virtual screen is the screen.
        if (index == SM_CXSCREEN)
            metrics.values[SM_CXVIRTUALSCREEN] = value;
        if (index == SM_CYSCREEN)
            metrics.values[SM_CYVIRTUALSCREEN] = value;
    }
    if (index == SM_CXSCREEN || index == SM_CYSCREEN)
        gdi::SetScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return old;
}
} // namespace platform

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    switch (message)
    {
    case WM_NCCREATE:
    {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            window->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        window->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        OnWindowTextChanged(window);
        return TRUE;
    case WM_NCHITTEST:
        return DefaultHitTest(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR:
        return DefaultSetCursor(window, reinterpret_cast<HWND>(wParam), static_cast<short>(LOWORD(lParam)),
                                HIWORD(lParam));
    case WM_ERASEBKGND:
        return DefaultErase(window, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT:
        DrawFrame(window);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETTEXT:
        return CopyText(window->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
        if (WindowPtr parent = window->parent ? Find(window->parent) : nullptr)
            return CallProc(parent, message, wParam, lParam);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SETICON:
    {
        // The small icon (ICON_SMALL) or the big one; answers the previous.
        HICON& slot = window->icons[wParam == ICON_SMALL ? 0 : 1];
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        if (wParam == ICON_SMALL2)
            return reinterpret_cast<LRESULT>(window->icons[0] ? window->icons[0] : window->icons[1]);
        return reinterpret_cast<LRESULT>(window->icons[wParam == ICON_SMALL ? 0 : 1]);
    case WM_ICONERASEBKGND:
        return DefaultErase(window, reinterpret_cast<HDC>(wParam));
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(window->windowClass ? window->windowClass->icon : nullptr);
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

namespace platform
{
WindowCreationHook SetWindowCreationHook(WindowCreationHook hook)
{
    WindowCreationHook old = CreationHook();
    CreationHook() = hook;
    return old;
}
} // namespace platform
