#include "ColorDialog.h"

#include "Dc.h"
#include "View.h"
#include "WinGdi.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <cstdlib>
#include <string>

namespace
{
platform::CDlgItemTemplate Item(const char* className, DWORD id, const char* text, DWORD style, SHORT x,
                                SHORT y, SHORT cx, SHORT cy)
{
    return platform::MakeDlgItem(className, id, text, style, x, y, cx, cy);
}

platform::CDlgTemplate ColourTemplate()
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dlg.cx = 160;
    dlg.cy = 92;
    dlg.pointSize = 8;
    dlg.typeface = "MS Shell Dlg";
    dlg.caption = "Color";
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_LEFT;
    dlg.items = {
        Item("STATIC", 0xFFFF, "&Red:", SS_LEFT, 7, 9, 30, 10),
        Item("EDIT", COLOR_RED, "", edit, 40, 7, 30, 12),
        Item("STATIC", 0xFFFF, "&Green:", SS_LEFT, 7, 25, 30, 10),
        Item("EDIT", COLOR_GREEN, "", edit, 40, 23, 30, 12),
        Item("STATIC", 0xFFFF, "&Blue:", SS_LEFT, 7, 41, 30, 10),
        Item("EDIT", COLOR_BLUE, "", edit, 40, 39, 30, 12),
        Item("STATIC", COLOR_CURRENT, "", SS_LEFT, 90, 7, 63, 44),
        Item("BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 46, 70, 50, 14),
        Item("BUTTON", IDCANCEL, "Cancel", WS_TABSTOP, 103, 70, 50, 14),
    };
    // The swatch is only the place the dialog paints the colour in.
    dlg.items[6].style &= ~static_cast<DWORD>(WS_VISIBLE);
    return dlg;
}
} // namespace

BEGIN_MESSAGE_MAP(CColorDialog, CDialog)
ON_EN_CHANGE(COLOR_RED, OnChannelChange)
ON_EN_CHANGE(COLOR_GREEN, OnChannelChange)
ON_EN_CHANGE(COLOR_BLUE, OnChannelChange)
ON_WM_PAINT()
END_MESSAGE_MAP()

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
{
    m_cc.lStructSize = sizeof(CHOOSECOLORA);
    m_cc.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_cc.rgbResult = initial & 0x00FFFFFF;
    m_cc.lpCustColors = m_custom;
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
    m_pParentWnd = parent;
    m_shown = m_cc.rgbResult;
}

CColorDialog::~CColorDialog() = default;

void CColorDialog::SetCurrentColor(COLORREF colour)
{
    m_shown = colour & 0x00FFFFFF;
    if (m_hWnd)
    {
        SetDlgItemText(COLOR_RED, std::to_string(m_shown & 0xFF).c_str());
        SetDlgItemText(COLOR_GREEN, std::to_string((m_shown >> 8) & 0xFF).c_str());
        SetDlgItemText(COLOR_BLUE, std::to_string((m_shown >> 16) & 0xFF).c_str());
    }
}

INT_PTR CColorDialog::DoModal()
{
    // The colour shown at the start: the initial one when asked for
    // (CC_RGBINIT), else black.
    m_shown = (m_cc.Flags & CC_RGBINIT) ? (m_cc.rgbResult & 0x00FFFFFF) : 0;
    HWND owner = m_cc.hwndOwner;
    InitModalIndirect(ColourTemplate(), owner ? CWnd::FromHandle(owner) : m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CColorDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {COLOR_RED, COLOR_GREEN, COLOR_BLUE})
        SendDlgItemMessage(id, EM_LIMITTEXT, 3);
    SetCurrentColor(m_shown);
    return TRUE;
}

bool CColorDialog::ReadChannel(int id, int& value) const
{
    CString text;
    GetDlgItemText(id, text);
    std::string s = static_cast<LPCSTR>(text);
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(s.c_str());
    return value <= 255;
}

void CColorDialog::OnChannelChange()
{
    int r = 0, g = 0, b = 0;
    if (ReadChannel(COLOR_RED, r) && ReadChannel(COLOR_GREEN, g) && ReadChannel(COLOR_BLUE, b))
    {
        m_shown = RGB(r, g, b);
        if (CWnd* swatch = GetDlgItem(COLOR_CURRENT))
        {
            CRect rect;
            swatch->GetWindowRect(&rect);
            ScreenToClient(&rect);
            ::InvalidateRect(m_hWnd, &rect, FALSE);
        }
    }
}

void CColorDialog::OnOK()
{
    for (int id : {COLOR_RED, COLOR_GREEN, COLOR_BLUE})
    {
        int value = 0;
        if (!ReadChannel(id, value))
        {
            // The dialog stays open with the faulty edit selected.
            MessageBox("Enter a number from 0 to 255.", "Color", MB_OK | MB_ICONEXCLAMATION);
            if (CWnd* edit = GetDlgItem(id))
            {
                GotoDlgCtrl(edit);
                edit->SendMessage(EM_SETSEL, 0, -1);
            }
            return;
        }
    }
    OnChannelChange();
    m_cc.rgbResult = m_shown;
    EndDialog(IDOK);
}

void CColorDialog::OnPaint()
{
    CPaintDC dc(this);
    CWnd* swatch = GetDlgItem(COLOR_CURRENT);
    if (!swatch)
        return;
    CRect rect;
    swatch->GetWindowRect(&rect);
    ScreenToClient(&rect);
    HBRUSH brush = CreateSolidBrush(m_shown);
    ::FillRect(dc.m_hDC, &rect, brush);
    DeleteObject(brush);
    ::FrameRect(dc.m_hDC, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
}
