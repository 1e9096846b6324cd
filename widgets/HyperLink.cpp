#include "HyperLink.h"

#include "AfxGlobals.h"
#include "AfxResource.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinRegistry.h"
#include "WinShell.h"
#include "WinWindow.h"

#include <cstring>
#include <string>

namespace
{
// The fallback command line's buffer: 520 characters with its terminator.
constexpr size_t kCommandLineMax = 519;
// The failure of a fallback command line too long for its buffer.
constexpr int kCommandLineTooLong = 1; // below 33, as every failure of the attempt

bool ReadDefaultValue(LPCSTR keyName, std::string& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char buffer[260] = {};
    LONG size = sizeof buffer;
    const bool read = RegQueryValueA(key, nullptr, buffer, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (read)
        value = buffer;
    return read;
}
} // namespace

// ----- CHyperLink -----

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
ON_WM_MOUSEMOVE()
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CHyperLink::CHyperLink() : m_hoverColour(GetSysColor(COLOR_HIGHLIGHT)) {}

CHyperLink::~CHyperLink()
{
    if (m_linkFont)
        DeleteObject(m_linkFont);
    if (m_background)
        DeleteObject(m_background);
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
}

void CHyperLink::MakeLinkFont()
{
    LOGFONTA font{};
    HFONT current = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!current || !GetObjectA(current, sizeof font, &font))
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfUnderline = BYTE(m_underline ? 1 : 0);
    HFONT made = CreateFontIndirectA(&font);
    if (!made)
        return;
    if (m_linkFont)
        DeleteObject(m_linkFont);
    m_linkFont = made;
}

void CHyperLink::PreSubclassWindow()
{
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    if (m_link.IsEmpty())
        m_link = text;
    if (text.IsEmpty())
        SetWindowText(m_link.GetString());
    MakeLinkFont();
    FitToText();
    LoadHandCursor();
    if (!m_toolTip.m_hWnd && m_toolTip.Create(this))
    {
        RECT client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, m_link.GetString(), &client, 1);
    }
    CStatic::PreSubclassWindow();
}

BOOL CHyperLink::PreTranslateMessage(MSG* msg)
{
    m_toolTip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

void CHyperLink::SetLink(LPCSTR link)
{
    m_link = link ? link : "";
    if (m_hWnd)
    {
        FitToText();
        if (m_toolTip.m_hWnd)
            m_toolTip.UpdateTipText(m_link.GetString(), this, 1);
    }
}

void CHyperLink::SetUnderlined(BOOL underline)
{
    m_underline = underline ? 1 : 0;
    if (m_hWnd)
    {
        MakeLinkFont();
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void CHyperLink::FitToText()
{
    if (!m_fitToText || !m_hWnd)
        return;
    RECT r;
    GetWindowRect(&r);
    if (HWND parent = ::GetParent(m_hWnd))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    CString text;
    GetWindowText(text);
    SIZE extent{};
    // A window not shown yet has no surface: the screen's context measures
    // alike.
    HWND measured = m_hWnd;
    HDC dc = ::GetDC(measured);
    if (!dc)
        dc = ::GetDC(measured = nullptr);
    if (dc)
    {
        HGDIOBJ old = m_linkFont ? SelectObject(dc, m_linkFont) : nullptr;
        GetTextExtentPoint32A(dc, text.GetString(), text.GetLength(), &extent);
        if (old)
            SelectObject(dc, old);
        ::ReleaseDC(measured, dc);
    }
    const DWORD style = GetStyle();
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (style & SS_CENTERIMAGE)
    {
        const int in = (height - extent.cy) / 2;
        r.top += in;
        r.bottom -= in;
    }
    else
        r.bottom = r.top + extent.cy;
    if ((style & 3) == SS_CENTER)
    {
        const int in = (width - extent.cx) / 2;
        r.left += in;
        r.right -= in;
    }
    else if ((style & 3) == SS_RIGHT)
        r.left = r.right - extent.cx;
    else
        r.right = r.left + extent.cx;
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHyperLink::LoadHandCursor()
{
    // The hand cursor comes from the system's help program in the Windows
    // folder. This platform has neither (it offers no Windows folder to
    // look in, and loads no program named by the environment), so the link
    // keeps the cursor that the system sets: WM_SETCURSOR answers FALSE.
    m_linkCursor = nullptr;
}

HBRUSH CHyperLink::CtlColor(HDC dc)
{
    SetTextColor(dc, m_over ? m_hoverColour : m_visited ? m_visitedColour : m_linkColour);
    SetBkMode(dc, TRANSPARENT);
    if (!m_background)
        m_background = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    return m_background;
}

LRESULT CHyperLink::OnPaint(WPARAM, LPARAM)
{
    // The static's own painting in the colours the reflected colour message
    // gives.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(&client);
    FillRect(dc, &client, CtlColor(dc));
    HGDIOBJ old = m_linkFont ? SelectObject(dc, m_linkFont) : nullptr;
    CString text;
    GetWindowText(text);
    const DWORD style = GetStyle();
    UINT flags = DT_NOPREFIX | ((style & 3) == SS_CENTER  ? DT_CENTER
                                : (style & 3) == SS_RIGHT ? DT_RIGHT
                                                          : 0);
    if (style & SS_CENTERIMAGE)
        flags |= DT_SINGLELINE | DT_VCENTER;
    DrawTextA(dc, text.GetString(), -1, &client, flags);
    if (old)
        SelectObject(dc, old);
    EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CHyperLink::OnSetCursor(WPARAM, LPARAM)
{
    if (!m_linkCursor)
        return FALSE;
    SetCursor(m_linkCursor);
    return TRUE;
}

void CHyperLink::OnMouseMove(UINT, CPoint point)
{
    Default();
    if (!m_over)
    {
        m_over = 1;
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetCapture();
        return;
    }
    RECT client;
    GetClientRect(&client);
    if (!PtInRect(&client, point))
    {
        m_over = 0;
        ReleaseCapture();
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

void CHyperLink::OnClicked()
{
    const int result = OpenLink(m_link.GetString(), SW_SHOW);
    m_visited = result > 32;
    if (!m_visited)
    {
        MessageBeep(MB_ICONEXCLAMATION);
        ShowOpenError(result);
    }
    else
    {
        m_visited = 1;
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

int CHyperLink::OpenLink(LPCSTR link, int show)
{
    const int opened =
        int(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", link, nullptr, nullptr, show)));
    if (opened > 32)
        return opened;
    std::string className, command;
    if (!ReadDefaultValue(".htm", className) ||
        !ReadDefaultValue((className + "\\shell\\open\\command").c_str(), command))
        return opened;
    // The link replaces the class command's "%1": a quoted one goes with its
    // quotes, else a bare one; the link follows as one quoted argument.
    size_t cut = std::string::npos;
    for (size_t at = command.find("%1"); at != std::string::npos; at = command.find("%1", at + 1))
        if (at > 0 && command[at - 1] == '"' && at + 2 < command.size() && command[at + 2] == '"')
        {
            cut = at - 1;
            break;
        }
    if (cut == std::string::npos)
        cut = command.find("%1");
    if (cut != std::string::npos)
        command.erase(cut);
    command += " \"";
    command += link ? link : "";
    command += "\"";
    if (command.size() > kCommandLineMax)
        return kCommandLineTooLong;
    return int(WinExec(command.c_str(), UINT(show)));
}

CString CHyperLink::OpenErrorMessage(int code)
{
    const char* reason = nullptr;
    switch (code)
    {
    case 0:
        reason = "The operating system is out\nof memory or resources.";
        break;
    case 2:
        reason = "The specified file was not found.";
        break;
    case 3:
        reason = "The specified path was not found.";
        break;
    case 5:
        reason = "The operating system denied\naccess to the specified file.";
        break;
    case 8:
        reason = "There was not enough memory to complete the operation.";
        break;
    case 11:
        reason = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
        break;
    case 26:
        reason = "A sharing violation occurred. ";
        break;
    case 27:
        reason = "The filename association is\nincomplete or invalid.";
        break;
    case 28:
        reason = "The DDE transaction could not\nbe completed because the request timed out.";
        break;
    case 29:
        reason = "The DDE transaction failed.";
        break;
    case 30:
        reason = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
                 "processed.";
        break;
    case 31:
        reason = "There is no application associated\nwith the given filename extension.";
        break;
    case 32:
        reason = "The specified dynamic-link library was not found.";
        break;
    case kCommandLineTooLong:
        reason = "The link is too long to be opened.";
        break;
    default:
        break;
    }
    CString message("Unable to open hyperlink:\n\n");
    if (reason)
        message += reason;
    else
        message += ("Unknown error (" + std::to_string(code) + ").").c_str();
    return message;
}

void CHyperLink::ShowOpenError(int code)
{
    AfxMessageBox(OpenErrorMessage(code).GetString(), MB_ICONEXCLAMATION);
}

// ----- CHyperLogoCtrl -----

BEGIN_MESSAGE_MAP(CHyperLogoCtrl, CStatic)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CHyperLogoCtrl::CHyperLogoCtrl() : m_target(kDefaultLogoTarget) {}

CHyperLogoCtrl::~CHyperLogoCtrl()
{
    m_logo.Destroy();
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
}

void CHyperLogoCtrl::LoadLogo(UINT resourceId)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(resourceId), "PNG"))
        m_logoLoaded = m_logo.LoadResource(resource, CXIMAGE_FORMAT_PNG, module) ? 1 : 0;
}

void CHyperLogoCtrl::SetToolTip(UINT stringId)
{
    m_toolTip.m_stringId = stringId;
    m_toolTipEnabled = 1;
    if (!m_toolTip.m_hWnd)
        m_toolTip.Create(this);
    if (m_hWnd)
        EnableToolTips(TRUE);
}

LRESULT CHyperLogoCtrl::OnPaint(WPARAM, LPARAM)
{
    if (!m_logoLoaded)
        return Default();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (bitmap)
    {
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT window;
        GetWindowRect(&window);
        HWND parent = ::GetParent(m_hWnd);
        POINT corner{window.left, window.top};
        if (parent)
            ::ScreenToClient(parent, &corner);
        SetViewportOrgEx(memory, -corner.x, -corner.y, nullptr);
        if (parent)
            ::SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
        SetViewportOrgEx(memory, 0, 0, nullptr);
        m_logo.Draw(memory, 0, 0, -1, -1, nullptr, false);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    if (memory)
        DeleteDC(memory);
    EndPaint(m_hWnd, &paint);
    return 0;
}

void CHyperLogoCtrl::OnLButtonUp(UINT, CPoint)
{
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.lpVerb = "open";
    info.lpFile = m_target.GetString();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExA(&info);
}

LRESULT CHyperLogoCtrl::OnSetCursor(WPARAM, LPARAM lParam)
{
    if (LOWORD(lParam) != HTCLIENT)
        return Default();
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    SetCursor(hand ? hand : LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

void CHyperLogoCtrl::OnMouseMove(UINT, CPoint)
{
    if (m_hoverTimer == 0)
        m_hoverTimer = int(SetTimer(IDT_LOGO_TIP_HOVER, 500));
    Default();
}

void CHyperLogoCtrl::OnTimer(UINT_PTR id)
{
    ToolTipHoverTick(*this, m_toolTip, m_toolTipEnabled != 0, m_hoverTimer, IDT_LOGO_TIP_HOVER, id,
                     [this](POINT screen) { m_toolTip.SetTextFromResource(screen, m_toolTip.m_stringId); });
    Default();
}

void CHyperLogoCtrl::OnKillFocus(CWnd*)
{
    ToolTipFocusLost(*this, m_toolTip, m_toolTipEnabled != 0, m_hoverTimer, IDT_LOGO_TIP_HOVER);
    Default();
}
