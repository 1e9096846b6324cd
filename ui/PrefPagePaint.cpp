#include "PrefPagePaint.h"

#include "GenericParameter.h"
#include "ParameterSet.h"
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
} // namespace prefpage
