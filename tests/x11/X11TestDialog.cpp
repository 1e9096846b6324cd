#include "X11TestDialog.h"

#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "WinDialog.h"
#include "WinMessage.h"
#include "WinMessageBox.h"
#include "WinWindow.h"

#include <cstring>

namespace x11test
{
namespace
{
platform::CDlgItemTemplate Control(const char* className, DWORD id, const char* text, DWORD style, SHORT x,
                                   SHORT y, SHORT cx, SHORT cy)
{
    return platform::MakeDlgItem(className, id, text, style, x, y, cx, cy);
}

RECT ScreenRectOf(HWND dialog, int id)
{
    RECT r{};
    if (HWND item = GetDlgItem(dialog, id))
        GetWindowRect(item, &r);
    return r;
}
} // namespace

platform::CDlgTemplate TestTemplate(bool withEdit)
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dlg.x = 40;
    dlg.y = 30;
    dlg.cx = 160;
    dlg.cy = withEdit ? 70 : 40;
    dlg.pointSize = 8;
    dlg.typeface = "MS Shell Dlg";
    if (withEdit)
    {
        dlg.caption = "X11 test dialog";
        dlg.items = {
            Control("EDIT", kEditId, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 146, 14),
            Control("BUTTON", kCheckId, "Sharpen more", WS_TABSTOP | BS_AUTOCHECKBOX, 7, 28, 100, 12),
            Control("BUTTON", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 49, 49, 50, 14),
            Control("BUTTON", IDCANCEL, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 103, 49, 50, 14),
        };
    }
    else
    {
        dlg.caption = "X11 quiet dialog";
        dlg.items = {Control("BUTTON", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 55, 19, 50, 14)};
    }
    return dlg;
}

bool CStateRequest::Ask(HWND dialog, CDialogState& state, std::chrono::milliseconds wait)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answered = false;
    }
    if (!PostMessageA(dialog, kMessageState, 0, reinterpret_cast<LPARAM>(this)))
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_done.wait_for(lock, wait, [&] { return m_answered; }))
        return false;
    state = m_state;
    return true;
}

void CStateRequest::Answer(const CDialogState& state)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = state;
        m_answered = true;
    }
    m_done.notify_all();
}

CTestDialog::CTestDialog(bool withEdit) : m_withEdit(withEdit)
{
    InitModalIndirect(TestTemplate(withEdit));
}

BOOL CTestDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    shown = m_hWnd;
    return TRUE;
}

void CTestDialog::OnOK()
{
    if (m_withEdit)
    {
        char buffer[256] = {};
        GetDlgItemTextA(m_hWnd, kEditId, buffer, sizeof buffer);
        text = buffer;
        checked = int(::IsDlgButtonChecked(m_hWnd, kCheckId));
    }
    CDialog::OnOK();
}

LRESULT CTestDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMessageWorker)
    {
        workerArrival = std::chrono::steady_clock::now();
        workerArrived = true;
        EndDialog(kWorkerAnswer);
        return 0;
    }
    if (message == kMessageShowBox)
    {
        boxAnswer = MessageBoxA(m_hWnd, "Keep the text?", "Box over dialog", MB_OKCANCEL);
        return 0;
    }
    if (message != kMessageState)
        return CDialog::WindowProc(message, wParam, lParam);
    CDialogState state;
    ::GetWindowRect(m_hWnd, &state.window);
    state.ok = ScreenRectOf(m_hWnd, IDOK);
    if (m_withEdit)
    {
        state.edit = ScreenRectOf(m_hWnd, kEditId);
        state.check = ScreenRectOf(m_hWnd, kCheckId);
        char buffer[256] = {};
        GetDlgItemTextA(m_hWnd, kEditId, buffer, sizeof buffer);
        state.text = buffer;
        state.checked = int(::IsDlgButtonChecked(m_hWnd, kCheckId));
    }
    gdi::CSurface surface;
    if (platform::GetTopLevelSurface(m_hWnd, &surface))
    {
        state.width = surface.width;
        state.height = surface.height;
        state.surface.resize(size_t(surface.width) * surface.height * 4);
        for (int y = 0; y < surface.height; ++y)
            std::memcpy(state.surface.data() + size_t(y) * surface.width * 4, surface.Pixel(0, y),
                        size_t(surface.width) * 4);
    }
    reinterpret_cast<CStateRequest*>(lParam)->Answer(state);
    return 0;
}
} // namespace x11test
