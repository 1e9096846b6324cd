#include "PrefPagePaint.h"

#include "GenericParameter.h"
#include "ParameterSet.h"
#include "PrefTransparencyDlg.h"
#include "TCButton.h"
#include "Utf8.h"
#include "WinGdi.h"

namespace prefpage
{
void ReadColor(const CParameterSet& set, int id, COLORREF& color)
{
    if (const CGenericParameter* p = set.FindById(id))
        p->GetColor(color);
}

RECT ControlRect(const CWnd& page, UINT id, int shrink)
{
    RECT r{0, 0, 0, 0};
    const CWnd* control = page.GetDlgItem(int(id));
    if (!control)
        return r;
    control->GetWindowRect(&r);
    page.ScreenToClient(&r);
    r.left += shrink;
    r.top += shrink;
    r.right -= shrink;
    r.bottom -= shrink;
    return r;
}

void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color & 0xFFFFFF);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color & 0xFFFFFF);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}
void SetUpDefaultButton(CTCButton& button, CWnd& page)
{
    // A missing picture leaves the button without one; nothing is reported.
    button.LoadImage(IDP_PREF_DEFAULT).GetCode();
    if (!button.SubclassDlgItem(IDC_PREF_DEFAULT, &page))
        return;
    CString text;
    button.GetWindowText(text);
    const std::u32string wide = platform::WideFromUtf8(text.Str());
    WCHAR caption[128] = {};
    for (size_t i = 0; i < wide.size() && i < 127; ++i)
        caption[i] = WCHAR(wide[i]);
    button.m_smallCaption = 1;
    button.SetCaption(caption);
}
} // namespace prefpage
