// The built-in visual-styles library and its fake theme for tests.

#include "UxTheme.h"

#include "WinCom.h"

#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace
{
// The fake theme's state: installed or not, its open themes and its record.
struct CThemeState
{
    std::mutex lock;
    bool fake = false;
    COLORREF face = 0;
    SIZE partSize{0, 0};
    std::set<uintptr_t> open;
    uintptr_t next = 0x7E3E0000;
    std::vector<platform::ThemeCall> calls;
};

CThemeState& State()
{
    static CThemeState state;
    return state;
}

void Record(CThemeState& state, platform::ThemeCall call)
{
    state.calls.push_back(std::move(call));
}

platform::ThemeCall Named(const char* function)
{
    platform::ThemeCall call;
    call.function = function;
    return call;
}

bool IsOpen(const CThemeState& state, HTHEME theme)
{
    return state.open.count(reinterpret_cast<uintptr_t>(theme)) != 0;
}

// The record of a call about one part of a theme.
platform::ThemeCall PartCall(const char* function, HTHEME theme, HDC dc, int part, int state,
                             const RECT* rect)
{
    platform::ThemeCall call;
    call.function = function;
    call.theme = theme;
    call.dc = dc;
    call.part = part;
    call.state = state;
    if (rect != nullptr)
        call.rect = *rect;
    return call;
}
} // namespace

HTHEME OpenThemeData(HWND window, LPCWSTR classList)
{
    CThemeState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.fake)
        return nullptr;
    platform::ThemeCall call;
    call.function = "OpenThemeData";
    call.window = window;
    call.classList = classList != nullptr ? classList : L"";
    HTHEME theme = nullptr;
    if (classList != nullptr && *classList != 0)
    {
        const uintptr_t value = state.next;
        state.next += 16;
        state.open.insert(value);
        theme = reinterpret_cast<HTHEME>(value);
    }
    call.theme = theme;
    Record(state, std::move(call));
    return theme;
}

HRESULT CloseThemeData(HTHEME theme)
{
    CThemeState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (!IsOpen(state, theme))
        return E_HANDLE;
    state.open.erase(reinterpret_cast<uintptr_t>(theme));
    platform::ThemeCall call;
    call.function = "CloseThemeData";
    call.theme = theme;
    Record(state, std::move(call));
    return S_OK;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    COLORREF face;
    {
        CThemeState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        if (!IsOpen(s, theme))
            return E_HANDLE;
        if (rect == nullptr)
            return E_INVALIDARG;
        platform::ThemeCall call = PartCall("DrawThemeBackground", theme, dc, part, state, rect);
        call.hasClip = clip != nullptr;
        if (clip != nullptr)
            call.clip = *clip;
        Record(s, std::move(call));
        face = s.face;
    }
    RECT area = *rect;
    if (clip != nullptr)
        IntersectRect(&area, rect, clip);
    HBRUSH brush = CreateSolidBrush(face);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                      DWORD flags2, const RECT* rect)
{
    {
        CThemeState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        if (!IsOpen(s, theme))
            return E_HANDLE;
        if (rect == nullptr)
            return E_INVALIDARG;
        platform::ThemeCall call = PartCall("DrawThemeText", theme, dc, part, state, rect);
        call.flags = flags;
        if (text != nullptr)
            call.text = length < 0 ? std::wstring(text) : std::wstring(text, size_t(length));
        Record(s, std::move(call));
    }
    (void)flags2;
    RECT area = *rect;
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, length, &area, flags);
    SetBkMode(dc, mode);
    return S_OK;
}

HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind,
                         SIZE* size)
{
    CThemeState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!IsOpen(s, theme))
        return E_HANDLE;
    if (size == nullptr)
        return E_INVALIDARG;
    platform::ThemeCall call = PartCall("GetThemePartSize", theme, dc, part, state, rect);
    call.flags = DWORD(kind);
    Record(s, std::move(call));
    *size = s.partSize;
    return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                      RECT* content)
{
    CThemeState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!IsOpen(s, theme))
        return E_HANDLE;
    if (bounds == nullptr || content == nullptr)
        return E_INVALIDARG;
    Record(s, PartCall("GetThemeBackgroundContentRect", theme, dc, part, state, bounds));
    // The fake faces have a 2-pixel border.
    *content = RECT{bounds->left + 2, bounds->top + 2, bounds->right - 2, bounds->bottom - 2};
    return S_OK;
}

BOOL IsThemeActive()
{
    CThemeState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.fake)
        Record(s, Named("IsThemeActive"));
    return s.fake ? TRUE : FALSE;
}

BOOL IsAppThemed()
{
    CThemeState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.fake)
        Record(s, Named("IsAppThemed"));
    return s.fake ? TRUE : FALSE;
}

namespace platform
{
FARPROC UxThemeProcAddress(LPCSTR procName)
{
    struct Export
    {
        const char* name;
        FARPROC proc;
    };
    static const Export exports[] = {
        {"OpenThemeData", reinterpret_cast<FARPROC>(&OpenThemeData)},
        {"CloseThemeData", reinterpret_cast<FARPROC>(&CloseThemeData)},
        {"DrawThemeBackground", reinterpret_cast<FARPROC>(&DrawThemeBackground)},
        {"DrawThemeText", reinterpret_cast<FARPROC>(&DrawThemeText)},
        {"GetThemePartSize", reinterpret_cast<FARPROC>(&GetThemePartSize)},
        {"GetThemeBackgroundContentRect", reinterpret_cast<FARPROC>(&GetThemeBackgroundContentRect)},
        {"IsThemeActive", reinterpret_cast<FARPROC>(&IsThemeActive)},
        {"IsAppThemed", reinterpret_cast<FARPROC>(&IsAppThemed)},
    };
    if (procName == nullptr)
        return nullptr;
    for (const Export& e : exports)
        if (std::strcmp(e.name, procName) == 0)
            return e.proc;
    return nullptr;
}

void InstallFakeTheme(COLORREF face, SIZE partSize)
{
    CThemeState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.fake = true;
    s.face = face;
    s.partSize = partSize;
    s.calls.clear();
}

void RemoveFakeTheme()
{
    CThemeState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.fake = false;
    s.calls.clear();
}

std::vector<ThemeCall> TakeThemeCalls()
{
    CThemeState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return std::exchange(s.calls, {});
}
} // namespace platform
