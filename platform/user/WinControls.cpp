// The built-in control classes: "Static", "Button", "Edit", "ListBox" and
// "ComboBox". Each keeps its state in the window (a CWindowData of its own),
// answers its messages and reports to its parent with WM_COMMAND, carrying
// its id and a notification code in wParam and its window in lParam.
//
// Mouse input is taken at the points the messages carry, in the control's
// client coordinates; nothing is drawn. List items are rows of the item
// height from the top of the client area, starting at the top index. A
// combo box's list drops below its client area while it is open, and the
// combo box holds the mouse capture meanwhile, as a user sees it.
#include "EditModel.h"
#include "ListModel.h"
#include "WinDialog.h"
#include "WinMessage.h"
#include "WinWindow.h"
#include "WinControlPaint.h"
#include "WinPaint.h"
#include "WinProgress.h"
#include "WindowSystem.h"

#include <string>

namespace platform::ws
{
namespace
{
POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

bool InClient(HWND hwnd, POINT pt)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, pt) != FALSE;
}

// What every control does with the messages it leaves: it keeps the font it
// is given, and the rest goes to the default procedure.
LRESULT ControlDefault(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    default:
        return DefWindowProcA(window->hwnd, message, wParam, lParam);
    }
}

// ----- Static -----

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (window->style & SS_NOTIFY)
            NotifyParent(window, message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // A static without SS_NOTIFY lets the pointer through to what lies
        // below it.
        if (!(window->style & SS_NOTIFY))
            return HTTRANSPARENT;
        return ControlDefault(window, message, wParam, lParam);
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}

// ----- Button -----

class CButtonData : public CWindowData
{
  public:
    int check = BST_UNCHECKED;
    bool pushed = false;
    bool mouseTracking = false;
    bool keyTracking = false;
};

DWORD ButtonType(const CWindow& window)
{
    return window.style & BS_TYPEMASK;
}

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsRadioType(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void SetButtonCheck(const WindowPtr& window, int state)
{
    CButtonData* data = DataOf<CButtonData>(window);
    DWORD type = ButtonType(*window);
    if (!data || !(IsCheckType(type) || IsRadioType(type)))
        return;
    if (state == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
        state = BST_CHECKED;
    data->check = state & 3;
    // A radio button is a tab stop while it is checked.
    if (IsRadioType(type))
    {
        if (data->check)
            window->style |= WS_TABSTOP;
        else
            window->style &= ~static_cast<DWORD>(WS_TABSTOP);
    }
}

// Unchecks the other radio buttons of the button's group: the siblings from
// the nearest one at or before it with WS_GROUP up to the next with WS_GROUP.
void UncheckGroup(const WindowPtr& window)
{
    WindowPtr parent = Find(window->parent);
    if (!parent)
        return;
    const auto& siblings = parent->children;
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != window->hwnd)
        ++at;
    size_t first = at;
    while (first > 0)
    {
        WindowPtr w = Find(siblings[first]);
        if (w && (w->style & WS_GROUP))
            break;
        --first;
    }
    for (size_t i = first; i < siblings.size(); ++i)
    {
        WindowPtr w = Find(siblings[i]);
        if (!w)
            continue;
        if (i > first && (w->style & WS_GROUP))
            break;
        if (w != window && w->windowClass == window->windowClass && IsRadioType(ButtonType(*w)))
            SetButtonCheck(w, BST_UNCHECKED);
    }
}

void ClickButton(const WindowPtr& window)
{
    CButtonData* data = DataOf<CButtonData>(window);
    switch (ButtonType(*window))
    {
    case BS_AUTOCHECKBOX:
        SetButtonCheck(window, data->check ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        SetButtonCheck(window, (data->check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        SetButtonCheck(window, BST_CHECKED);
        UncheckGroup(window);
        break;
    }
    NotifyParent(window, BN_CLICKED);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    if (message == WM_NCCREATE)
        window->data = std::make_unique<CButtonData>();
    CButtonData* data = DataOf<CButtonData>(window);
    if (!data)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    DWORD type = ButtonType(*window);
    switch (message)
    {
    case WM_NCHITTEST:
        // A group box frames other controls and lets the pointer through.
        if (type == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadioType(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (IsCheckType(type))
            return DLGC_BUTTON;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        data->mouseTracking = true;
        data->pushed = true;
        return 0;
    case WM_MOUSEMOVE:
        if (data->mouseTracking)
            data->pushed = InClient(hwnd, PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (data->mouseTracking)
        {
            bool wasPushed = data->pushed;
            data->mouseTracking = false;
            data->pushed = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            if (wasPushed && InClient(hwnd, PointOf(lParam)))
                ClickButton(window);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX)
        {
            data->keyTracking = true;
            data->pushed = true;
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && data->keyTracking)
        {
            data->keyTracking = false;
            data->pushed = false;
            ClickButton(window);
        }
        return 0;
    case WM_CHAR:
        return 0;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        if (message == WM_CANCELMODE && GetCapture() == hwnd)
            ReleaseCapture();
        data->mouseTracking = false;
        if (!data->keyTracking)
            data->pushed = false;
        return 0;
    case WM_SETFOCUS:
        if (window->style & BS_NOTIFY)
            NotifyParent(window, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        data->keyTracking = false;
        if (!data->mouseTracking)
            data->pushed = false;
        if (window->style & BS_NOTIFY)
            NotifyParent(window, BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK:
        return (IsCheckType(type) || IsRadioType(type)) ? data->check : BST_UNCHECKED;
    case BM_SETCHECK:
        SetButtonCheck(window, static_cast<int>(wParam));
        return 0;
    case BM_GETSTATE:
        return data->check | (data->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        data->pushed = wParam != 0;
        return 0;
    case BM_SETSTYLE:
        window->style = (window->style & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFFu);
        return 0;
    case BM_CLICK:
        // Pressed and released at the client's origin, through the window's
        // procedure (a subclass sees the mouse messages).
        if (type != BS_GROUPBOX)
        {
            SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        }
        return 0;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}

// ----- Edit -----

class CEditData : public CWindowData
{
  public:
    platform::CEditModel model;
};

void ReportEdit(const WindowPtr& window, platform::EditChange change)
{
    if (change == platform::EditChange::Changed)
    {
        NotifyParent(window, EN_UPDATE);
        NotifyParent(window, EN_CHANGE);
    }
    else if (change == platform::EditChange::Full)
        NotifyParent(window, EN_MAXTEXT);
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    if (message == WM_NCCREATE)
    {
        auto data = std::make_unique<CEditData>();
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            data->model.SetText(cs->lpszName);
        window->data = std::move(data);
        return TRUE;
    }
    CEditData* data = DataOf<CEditData>(window);
    if (!data)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    platform::CEditModel& model = data->model;
    model.SetStyle(window->style);
    switch (message)
    {
    case WM_SETTEXT:
        model.SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        ReportEdit(window, platform::EditChange::Changed);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(model.Text(), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(model.Text().size());
    case WM_CHAR:
        ReportEdit(window, model.Type(static_cast<unsigned int>(wParam)));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE)
            ReportEdit(window, model.DeleteForward());
        else
            model.MoveCaret(static_cast<UINT>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        // Without glyph metrics a click puts the caret at the end.
        SetFocus(hwnd);
        model.SetSelection(static_cast<long>(model.Text().size()), static_cast<long>(model.Text().size()));
        return 0;
    case WM_SETFOCUS:
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               (((window->style & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN))
                    ? DLGC_WANTALLKEYS
                    : 0);
    case EM_GETSEL:
    {
        DWORD start = static_cast<DWORD>(model.SelectionStart()),
              end = static_cast<DWORD>(model.SelectionEnd());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        return (start > 0xFFFF || end > 0xFFFF) ? -1 : MAKELRESULT(start, end);
    }
    case EM_SETSEL:
        model.SetSelection(static_cast<long>(static_cast<LONG_PTR>(wParam)), static_cast<long>(lParam));
        return 0;
    case EM_REPLACESEL:
    {
        bool truncated = false;
        platform::EditChange change =
            model.ReplaceSelection(lParam ? reinterpret_cast<LPCSTR>(lParam) : "", &truncated);
        ReportEdit(window, change);
        if (truncated)
            NotifyParent(window, EN_MAXTEXT);
        return 0;
    }
    case EM_LIMITTEXT:
        model.SetLimit(static_cast<size_t>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(model.Limit());
    case EM_GETMODIFY:
        return model.Modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        model.SetModified(wParam != 0);
        return 0;
    case EM_SETREADONLY:
        if (wParam)
            window->style |= ES_READONLY;
        else
            window->style &= ~static_cast<DWORD>(ES_READONLY);
        return TRUE;
    case EM_SCROLLCARET:
        return TRUE;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}

// ----- List box and combo box -----

const int kDefaultItemHeight = 16;

class CListData : public CWindowData
{
  public:
    platform::CListModel model;
    int itemHeight = kDefaultItemHeight;
    int top = 0;
    // Combo box only.
    std::string editText;
    bool dropped = false;
};

// The item messages that list boxes and combo boxes share; false when the
// message is not one of them. `combo` picks the combo box's message numbers.
bool ItemMessage(CListData& data, bool combo, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    platform::CListModel& model = data.model;
    auto text = [&] { return std::string(lParam ? reinterpret_cast<LPCSTR>(lParam) : ""); };
    int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    UINT m = message;
    if (m == (combo ? CB_ADDSTRING : LB_ADDSTRING))
        *result = model.Add(text());
    else if (m == (combo ? CB_INSERTSTRING : LB_INSERTSTRING))
        *result = model.Insert(index, text());
    else if (m == (combo ? CB_DELETESTRING : LB_DELETESTRING))
        *result = model.Delete(index);
    else if (m == (combo ? CB_RESETCONTENT : LB_RESETCONTENT))
    {
        model.Reset();
        data.top = 0;
        *result = combo ? CB_OKAY : LB_OKAY;
    }
    else if (m == (combo ? CB_GETCOUNT : LB_GETCOUNT))
        *result = model.Count();
    else if (m == (combo ? CB_GETCURSEL : LB_GETCURSEL))
        *result = model.Selection();
    else if (m == (combo ? CB_SETCURSEL : LB_SETCURSEL))
        *result = model.Select(index);
    else if (m == (combo ? CB_GETLBTEXT : LB_GETTEXT))
    {
        const std::string* item = model.Text(index);
        if (item && lParam)
            CopyText(*item, reinterpret_cast<LPSTR>(lParam), static_cast<int>(item->size() + 1));
        *result = item ? static_cast<LRESULT>(item->size()) : -1;
    }
    else if (m == (combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN))
    {
        const std::string* item = model.Text(index);
        *result = item ? static_cast<LRESULT>(item->size()) : -1;
    }
    else if (m == (combo ? CB_FINDSTRING : LB_FINDSTRING))
        *result = model.Find(index, text(), false);
    else if (m == (combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT))
        *result = model.Find(index, text(), true);
    else if (m == (combo ? CB_SELECTSTRING : LB_SELECTSTRING))
    {
        int found = model.Find(index, text(), false);
        *result = found < 0 ? -1 : model.Select(found);
    }
    else if (m == (combo ? CB_GETITEMDATA : LB_GETITEMDATA))
        *result = model.Data(index);
    else if (m == (combo ? CB_SETITEMDATA : LB_SETITEMDATA))
        *result = model.SetData(index, lParam);
    else if (m == (combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT))
        *result = data.itemHeight;
    else if (m == (combo ? CB_SETITEMHEIGHT : LB_SETITEMHEIGHT))
    {
        int height = static_cast<int>(lParam & 0xFFFF);
        if (height <= 0)
            *result = -1;
        else
        {
            data.itemHeight = height;
            *result = 0;
        }
    }
    else
        return false;
    return true;
}

// Moves the selection for an arrow, home or end key; true when it moved.
bool MoveSelection(platform::CListModel& model, WPARAM key)
{
    int n = model.Count(), at = model.Selection(), to = at;
    if (n == 0)
        return false;
    switch (key)
    {
    case VK_UP:
        to = at < 0 ? 0 : (at > 0 ? at - 1 : 0);
        break;
    case VK_DOWN:
        to = at < 0 ? 0 : (at + 1 < n ? at + 1 : at);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    default:
        return false;
    }
    if (to == at)
        return false;
    model.Select(to);
    return true;
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    if (message == WM_NCCREATE)
        window->data = std::make_unique<CListData>();
    CListData* data = DataOf<CListData>(window);
    if (!data)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    data->model.SetSorted((window->style & LBS_SORT) != 0);
    bool notify = (window->style & LBS_NOTIFY) != 0;
    LRESULT result = 0;
    if (ItemMessage(*data, false, message, wParam, lParam, &result))
        return result;
    switch (message)
    {
    case LB_GETTOPINDEX:
        return data->top;
    case LB_SETTOPINDEX:
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= data->model.Count())
            return LB_ERR;
        data->top = static_cast<int>(wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        SetFocus(hwnd);
        if (window->style & LBS_NOSEL)
            return 0;
        POINT pt = PointOf(lParam);
        int row = pt.y >= 0 ? data->top + pt.y / data->itemHeight : -1;
        if (InClient(hwnd, pt) && row >= 0 && row < data->model.Count())
        {
            data->model.Select(row);
            if (notify)
                NotifyParent(window, message == WM_LBUTTONDOWN ? LBN_SELCHANGE : LBN_DBLCLK);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (MoveSelection(data->model, wParam) && notify)
            NotifyParent(window, LBN_SELCHANGE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (notify)
            NotifyParent(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}

bool IsDropList(const CWindow& window)
{
    return (window.style & 3) == CBS_DROPDOWNLIST;
}

void SyncComboEdit(const CWindow& window, CListData& data)
{
    if (IsDropList(window))
        return;
    const std::string* item = data.model.Text(data.model.Selection());
    data.editText = item ? *item : std::string();
}

void CloseDropDown(HWND hwnd, CListData& data)
{
    if (!data.dropped)
        return;
    data.dropped = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    if (message == WM_NCCREATE)
    {
        auto data = std::make_unique<CListData>();
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            data->editText = cs->lpszName;
        window->data = std::move(data);
        return TRUE;
    }
    CListData* data = DataOf<CListData>(window);
    if (!data)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    data->model.SetSorted((window->style & CBS_SORT) != 0);
    LRESULT result = 0;
    if (ItemMessage(*data, true, message, wParam, lParam, &result))
    {
        if (message == CB_SETCURSEL || message == CB_SELECTSTRING || message == CB_RESETCONTENT ||
            message == CB_DELETESTRING)
            SyncComboEdit(*window, *data);
        return result;
    }
    switch (message)
    {
    case WM_SETTEXT:
    {
        std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (!IsDropList(*window))
        {
            data->editText = text;
            return TRUE;
        }
        // A drop-down list shows only its items: the text selects one.
        int found = data->model.Find(-1, text, true);
        if (found < 0)
            return CB_ERR;
        data->model.Select(found);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    {
        const std::string* item = data->model.Text(data->model.Selection());
        std::string text = IsDropList(*window) ? (item ? *item : std::string()) : data->editText;
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        return CopyText(text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_LBUTTONDOWN:
    {
        POINT pt = PointOf(lParam);
        RECT client;
        GetClientRect(hwnd, &client);
        if (!data->dropped)
        {
            if (InClient(hwnd, pt))
            {
                SetFocus(hwnd);
                data->dropped = true;
                SetCapture(hwnd);
            }
            return 0;
        }
        // A press on an item of the open list picks it; anywhere else the
        // list closes without a change.
        int row = pt.y >= client.bottom ? (pt.y - client.bottom) / data->itemHeight : -1;
        bool onList = pt.x >= 0 && pt.x < client.right && row >= 0 && row < data->model.Count();
        CloseDropDown(hwnd, *data);
        if (onList)
        {
            data->model.Select(row);
            SyncComboEdit(*window, *data);
            NotifyParent(window, CBN_SELCHANGE);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (MoveSelection(data->model, wParam))
        {
            SyncComboEdit(*window, *data);
            NotifyParent(window, CBN_SELCHANGE);
        }
        return 0;
    case WM_CANCELMODE:
        CloseDropDown(hwnd, *data);
        return 0;
    case WM_CAPTURECHANGED:
        data->dropped = false;
        return 0;
    case WM_SETFOCUS:
        NotifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        CloseDropDown(hwnd, *data);
        NotifyParent(window, CBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}
} // namespace

// ----- Painting -----

// What a control shows, as text: when a message changes it, the control is
// drawn again.
std::string LookOf(const WindowPtr& window)
{
    std::string look = window->text + '\x01' + std::to_string(window->style) + '\x01' +
                       (GetFocus() == window->hwnd ? "f" : "");
    if (auto* button = DataOf<CButtonData>(window))
        look += std::to_string(button->check) + (button->pushed ? "p" : "");
    else if (auto* edit = DataOf<CEditData>(window))
        look += edit->model.Text() + '\x01' + std::to_string(edit->model.SelectionStart()) + ',' +
                std::to_string(edit->model.SelectionEnd());
    else if (auto* list = DataOf<CListData>(window))
        look += std::to_string(list->model.Count()) + ',' + std::to_string(list->model.Selection()) + ',' +
                std::to_string(list->top) + ',' + std::to_string(list->itemHeight) + list->editText +
                (list->dropped ? "d" : "");
    return look;
}

void PaintControl(const WindowPtr& window, HDC dc)
{
    HWND hwnd = window->hwnd;
    bool focused = GetFocus() == hwnd;
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (auto* button = DataOf<CButtonData>(window))
    {
        CButtonLook look;
        look.type = ButtonType(*window);
        look.style = window->style;
        look.check = button->check;
        look.pushed = button->pushed;
        look.focused = focused;
        look.enabled = enabled;
        look.text = window->text;
        PaintButton(hwnd, dc, look);
    }
    else if (auto* edit = DataOf<CEditData>(window))
        PaintEdit(hwnd, dc, window->style, edit->model.Text(), edit->model.SelectionStart(),
                  edit->model.SelectionEnd(), focused);
    else if (auto* list = DataOf<CListData>(window))
    {
        bool combo = window->windowClass->name == "ComboBox";
        int selection = list->model.Selection();
        if (combo)
        {
            const std::string* text = selection >= 0 ? list->model.Text(selection) : nullptr;
            bool ownerDraw = (window->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
            PaintCombo(hwnd, dc, window->style, ownerDraw, text ? *text : list->editText, selection,
                       selection >= 0 ? static_cast<ULONG_PTR>(list->model.Data(selection)) : 0, focused, enabled);
            return;
        }
        std::vector<CListRow> rows;
        for (int i = 0; i < list->model.Count(); ++i)
        {
            const std::string* text = list->model.Text(i);
            rows.push_back(CListRow{text ? *text : std::string(), static_cast<ULONG_PTR>(list->model.Data(i))});
        }
        bool ownerDraw = (window->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
        PaintList(hwnd, dc, window->style, ownerDraw, rows, list->top, list->itemHeight, selection, focused);
    }
    else
        PaintStatic(hwnd, dc, window->style, window->text);
}

// A built-in control's procedure with its painting: WM_PAINT draws the
// control whole (so it needs no erase), and a message that changes what the
// control shows has it drawn again.
template <WNDPROC Proc> LRESULT PaintedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return Proc(hwnd, message, wParam, lParam);
    if (message == WM_PAINT)
    {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps))
        {
            PaintControl(window, dc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    std::string before = LookOf(window);
    LRESULT result = Proc(hwnd, message, wParam, lParam);
    if (!IsWindow(hwnd))
        return result;
    if (message == WM_CREATE && result != -1)
        if (auto* list = DataOf<CListData>(window))
        {
            // Owner-drawn lists ask their parent for the height of their rows.
            bool combo = window->windowClass->name == "ComboBox";
            DWORD fixed = combo ? CBS_OWNERDRAWFIXED : LBS_OWNERDRAWFIXED;
            DWORD variable = combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE;
            if (window->style & (fixed | variable))
                list->itemHeight = MeasureItem(hwnd, combo ? ODT_COMBOBOX : ODT_LISTBOX, 0, list->itemHeight);
        }
    if (message != WM_NCDESTROY && LookOf(window) != before)
        InvalidateRect(hwnd, nullptr, FALSE);
    return result;
}

void RegisterBuiltInClasses()
{
    RegisterBuiltInClass("Static", PaintedProc<StaticProc>, 0);
    RegisterBuiltInClass("Button", PaintedProc<ButtonProc>, 0);
    RegisterBuiltInClass("Edit", PaintedProc<EditProc>, 0);
    RegisterBuiltInClass("ListBox", PaintedProc<ListBoxProc>, 0);
    RegisterBuiltInClass("ComboBox", PaintedProc<ComboBoxProc>, 0);
    RegisterBuiltInClass(platform::kDialogClassName, DefDlgProcA, DLGWINDOWEXTRA);
    RegisterProgressClass();
}
} // namespace platform::ws
