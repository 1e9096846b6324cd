#include "MessageBoxWindow.h"

#include "Dialog.h"
#include "WinGdi.h"
#include "WinMessageBox.h"
#include "WinWindow.h"

#include <algorithm>
#include <vector>

namespace platform
{
namespace
{
// The buttons' texts, by answer.
const char* ButtonText(int answer)
{
    switch (answer)
    {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    case IDTRYAGAIN:
        return "&Try Again";
    case IDCONTINUE:
        return "&Continue";
    default:
        return "";
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text)
    {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

// The widest line in dialog units (a quarter of the 6-pixel dialog font
// width), measured in the dialogs' text font.
int WidestLine(const std::vector<std::string>& lines)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int widest = 0;
    for (const std::string& line : lines)
    {
        SIZE size{};
        if (GetTextExtentPoint32A(dc, line.c_str(), int(line.size()), &size))
            widest = std::max<int>(widest, size.cx);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return (widest * 4 + 5) / 6;
}

CDlgItemTemplate Item(const char* className, int id, const std::string& text, DWORD style, int x, int y,
                      int cx, int cy)
{
    return MakeDlgItem(className, DWORD(id), text, style, SHORT(x), SHORT(y), SHORT(cx), SHORT(cy));
}

class CMessageBoxDialog : public CDialog
{
  public:
    CMessageBoxDialog(const CDlgTemplate& dlg, CWnd* owner, std::vector<int> answers, int defaultAnswer)
        : m_answers(std::move(answers)), m_default(defaultAnswer)
    {
        InitModalIndirect(dlg, owner);
    }

  protected:
    // The default button starts with the focus, so Return presses it.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (HWND button = ::GetDlgItem(m_hWnd, m_default))
            ::SetFocus(button);
        return FALSE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        int id = LOWORD(wParam);
        const bool hasCancel = std::find(m_answers.begin(), m_answers.end(), IDCANCEL) != m_answers.end();
        // Escape and the close box come as Cancel: a box with only OK
        // answers OK to them, one without Cancel ignores them.
        if (id == IDCANCEL && !hasCancel)
        {
            if (m_answers.size() != 1 || m_answers.front() != IDOK)
                return TRUE;
            id = IDOK;
        }
        if (std::find(m_answers.begin(), m_answers.end(), id) != m_answers.end())
            EndDialog(id);
        return TRUE;
    }

  private:
    std::vector<int> m_answers;
    int m_default;
};
} // namespace

int ShowMessageBoxWindow(HWND owner, const std::string& caption, const std::string& text, UINT type)
{
    const std::vector<int> answers = MessageBoxAnswers(type);
    if (answers.empty())
        return 0;
    const int defaultAnswer = MessageBoxDefaultAnswer(type);
    const std::vector<std::string> lines = Lines(text);

    // Dialog units: 7 around, the text above a row of 50 x 14 buttons 4
    // apart, centred.
    const int buttonsWidth = int(answers.size()) * 50 + (int(answers.size()) - 1) * 4;
    const int textWidth = std::min(WidestLine(lines) + 2, 600);
    const int width = std::max(textWidth, buttonsWidth) + 14;
    const int textHeight = int(lines.size()) * 8;
    CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | (owner ? 0 : DS_CENTER);
    dlg.cx = SHORT(width);
    dlg.cy = SHORT(7 + textHeight + 10 + 14 + 7);
    dlg.pointSize = 8;
    dlg.typeface = "MS Shell Dlg";
    dlg.caption = caption;
    dlg.items.push_back(
        Item("STATIC", IDC_STATIC, text, SS_LEFT | SS_NOPREFIX, 7, 7, width - 14, textHeight));
    int x = (width - buttonsWidth) / 2;
    for (int answer : answers)
    {
        const DWORD kind = answer == defaultAnswer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        dlg.items.push_back(
            Item("BUTTON", answer, ButtonText(answer), WS_TABSTOP | kind, x, 7 + textHeight + 10, 50, 14));
        x += 54;
    }
    if (owner)
    {
        // Over the middle of its owner, as boxes come up there.
        RECT r{};
        GetWindowRect(owner, &r);
        dlg.x = SHORT(((r.left + r.right) / 2) * 4 / 6 - width / 2);
        dlg.y = SHORT(((r.top + r.bottom) / 2) * 8 / 13 - dlg.cy / 2);
    }
    CMessageBoxDialog box(dlg, owner ? CWnd::FromHandle(owner) : nullptr, answers, defaultAnswer);
    const INT_PTR answer = box.DoModal();
    // A box that could not be made, or a display that went away, answers as
    // Cancel does (or the only button's answer).
    if (std::find(answers.begin(), answers.end(), int(answer)) != answers.end())
        return int(answer);
    const bool hasCancel = std::find(answers.begin(), answers.end(), IDCANCEL) != answers.end();
    return hasCancel ? IDCANCEL : answers.front();
}
} // namespace platform
