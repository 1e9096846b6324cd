#include "WinDialog.h"

#include "WinControlPaint.h"
#include "WinGdi.h"
#include "WinInput.h"

#include "WinMessage.h"
#include "WinModule.h"
#include "WinWindow.h"
#include "WindowSystem.h"
#include "X11Activation.h"

#include <string>
#include <vector>

using namespace platform::ws;

namespace
{
const int kBaseUnitX = 6;
const int kBaseUnitY = 13;

class CDialogData : public CWindowData
{
  public:
    int defaultId = 0; // set with DM_SETDEFID; 0 when none was set
    bool ended = false;
    INT_PTR result = 0;
};

RECT DialogUnitsToPixels(SHORT x, SHORT y, SHORT cx, SHORT cy)
{
    RECT r{x, y, x + cx, y + cy};
    r.left = MulDiv(r.left, kBaseUnitX, 4);
    r.right = MulDiv(r.right, kBaseUnitX, 4);
    r.top = MulDiv(r.top, kBaseUnitY, 8);
    r.bottom = MulDiv(r.bottom, kBaseUnitY, 8);
    return r;
}

UINT DialogCode(HWND hwnd)
{
    return hwnd ? static_cast<UINT>(SendMessageA(hwnd, WM_GETDLGCODE, 0, 0)) : 0;
}

// The tab stops of a dialog in tab order: visible, enabled children with
// WS_TABSTOP, and inside children that hold controls of their own
// (WS_EX_CONTROLPARENT) theirs in turn.
void CollectTabStops(HWND parent, std::vector<HWND>& out)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            CollectTabStops(child, out);
        else if (style & WS_TABSTOP)
            out.push_back(child);
    }
}

// Gives a control the focus as the dialog does: an edit's whole text is
// selected.
void FocusControl(HWND control)
{
    SetFocus(control);
    if (DialogCode(control) & DLGC_HASSETSEL)
        SendMessageA(control, EM_SETSEL, 0, -1);
}

HWND FindDefaultButton(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (DialogCode(child) & DLGC_DEFPUSHBUTTON)
            return child;
    return nullptr;
}

HWND CreateControl(const platform::CDlgItemTemplate& item, HWND dialog, HINSTANCE instance)
{
    RECT r = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    // An ordinal text names an image resource (an icon static); the control
    // starts without a text.
    const char* text = item.text.IsOrdinal() ? "" : item.text.text.c_str();
    LPVOID creationData = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
    return CreateWindowExA(item.exStyle, item.className.c_str(), text, item.style | WS_CHILD, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, dialog,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, creationData);
}
} // namespace

namespace platform
{
HWND CreateDialogFromTemplate(HINSTANCE instance, const CDlgTemplate& dlg, HWND parent, DLGPROC proc,
                              LPARAM param)
{
    DWORD style = dlg.style;
    DWORD exStyle = dlg.exStyle;
    if (style & DS_CONTROL)
    {
        style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    if (dlg.windowClass.IsOrdinal())
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    std::string className = dlg.windowClass.text.empty() ? kDialogClassName : dlg.windowClass.text;

    // The template gives the client area; the frame comes around it.
    RECT client = DialogUnitsToPixels(dlg.x, dlg.y, dlg.cx, dlg.cy);
    RECT frame = client;
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    POINT at{client.left, client.top};
    // The display the environment names, when it comes up, says how large
    // the screen is that the dialog centres on.
    if (!(style & WS_CHILD))
        platform::OpenDisplayBackendFromEnvironment();
    if (style & DS_CENTER)
    {
        at.x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        at.y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    else if (parent && !(style & WS_CHILD))
        ClientToScreen(parent, &at);

    HWND hwnd = CreateWindowExA(exStyle, className.c_str(), dlg.caption.c_str(),
                                style & ~static_cast<DWORD>(WS_VISIBLE), at.x, at.y, width, height, parent,
                                nullptr, instance, nullptr);
    if (!hwnd)
        return nullptr;
    SetWindowLongPtrA(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    for (const CDlgItemTemplate& item : dlg.items)
        if (!CreateControl(item, hwnd, instance))
        {
            DWORD error = GetLastError();
            DestroyWindow(hwnd);
            SetLastError(error);
            return nullptr;
        }
    std::vector<HWND> stops;
    CollectTabStops(hwnd, stops);
    HWND first = stops.empty() ? nullptr : stops.front();
    LRESULT focus = SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(hwnd))
        return nullptr;
    if (focus && first && IsWindow(first))
        FocusControl(first);
    else if (focus && !first && !(dlg.style & WS_CHILD))
        // With no control to take it, the dialog keeps the focus itself, so
        // that Enter and Escape still reach it.
        SetFocus(hwnd);
    if (dlg.style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}
} // namespace platform

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
    if (!resource)
        return nullptr;
    HGLOBAL data = LoadResource(instance, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    platform::CDlgTemplate dlg;
    if (!bytes || !platform::ParseDialogTemplate(bytes, SizeofResource(instance, resource), dlg))
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return platform::CreateDialogFromTemplate(instance, dlg, parent, proc, param);
}

LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    if (message == WM_NCCREATE && !window->data)
        window->data = std::make_unique<CDialogData>();
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hwnd, DWLP_DLGPROC)))
    {
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
        if (INT_PTR answer = proc(hwnd, message, wParam, lParam))
            return message == WM_INITDIALOG ? answer : GetWindowLongPtrA(hwnd, DWLP_MSGRESULT);
        if (!IsWindow(hwnd))
            return 0;
    }
    CDialogData* data = DataOf<CDialogData>(window);
    switch (message)
    {
    case WM_INITDIALOG:
        return FALSE;
    case WM_CLOSE:
    {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
    {
        int id = data ? data->defaultId : 0;
        if (!id)
            if (HWND button = FindDefaultButton(hwnd))
                id = GetDlgCtrlID(button);
        return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        if (data)
            data->defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_NEXTDLGCTL:
    {
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target)
            FocusControl(target);
        return 0;
    }
    case WM_SETFOCUS:
        if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE))
            FocusControl(first);
        return 0;
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case WM_ERASEBKGND:
    {
        // A dialog is drawn on the brush its procedure answers to
        // WM_CTLCOLORDLG, the button face when it answers none, unless its
        // class has a brush of its own.
        if (window->windowClass && window->windowClass->background)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        HDC dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        RECT box;
        if (!dc || GetClipBox(dc, &box) == ERROR)
            return 0;
        FillRect(dc, &box, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

BOOL EndDialog(HWND hwnd, INT_PTR result)
{
    WindowPtr window = Find(hwnd);
    CDialogData* data = DataOf<CDialogData>(window);
    if (!data)
    {
        if (window)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    data->ended = true;
    data->result = result;
    return TRUE;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    // A child dialog's keys are its top dialog's: the tab order and the
    // default and Cancel buttons are those of the dialog around it.
    while ((GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) &&
           (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && GetParent(dialog))
        dialog = GetParent(dialog);
    HWND focus = GetFocus();
    UINT code = DialogCode(focus);
    if (msg->message == WM_KEYDOWN)
    {
        switch (msg->wParam)
        {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
                break;
            // Shift+Tab goes back through the tab order.
            if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE))
                FocusControl(next);
            return TRUE;
        case VK_RETURN:
        {
            if (code & DLGC_WANTALLKEYS)
                break;
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            {
                SendMessageA(focus, BM_CLICK, 0, 0);
                return TRUE;
            }
            LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
            int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND button = GetDlgItem(dialog, id);
            if (!button || IsWindowEnabled(button))
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        case VK_ESCAPE:
        {
            if (code & DLGC_WANTALLKEYS)
                break;
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        }
    }
    else if (msg->message == WM_CHAR)
    {
        // The characters of the keys that the dialog takes for itself.
        if ((msg->wParam == '\t' && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) ||
            ((msg->wParam == '\r' || msg->wParam == 0x1B) && !(code & DLGC_WANTALLKEYS)))
            return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    CollectTabStops(dialog, stops);
    if (stops.empty())
        return nullptr;
    size_t n = stops.size();
    for (size_t i = 0; i < n; ++i)
        if (stops[i] == control)
            return stops[previous ? (i + n - 1) % n : (i + 1) % n];
    return previous ? stops.back() : stops.front();
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect || !IsWindow(dialog))
        return FALSE;
    RECT r = DialogUnitsToPixels(static_cast<SHORT>(rect->left), static_cast<SHORT>(rect->top),
                                 static_cast<SHORT>(rect->right - rect->left),
                                 static_cast<SHORT>(rect->bottom - rect->top));
    *rect = r;
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int count)
{
    if (buffer && count > 0)
        buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowTextA(item, buffer, count)) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!IsWindow(dialog))
        return FALSE;
    for (int id = firstId; id <= lastId; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
