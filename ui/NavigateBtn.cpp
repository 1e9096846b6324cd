#include "NavigateBtn.h"

#include "NavigateDlg.h"
#include "NoiseMeasurement.h"
#include "PreviewWnd.h"
#include "WinPaint.h"
#include "WinWindow.h"

BEGIN_MESSAGE_MAP(CNavigateBtn, CTCButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CNavigateBtn::CNavigateBtn() = default;

CNavigateBtn::~CNavigateBtn() = default;

void CNavigateBtn::OnLButtonDown(UINT flags, CPoint point)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
    {
        CTCButton::OnLButtonDown(flags, point);
        return;
    }
    if (auto* host = dynamic_cast<INavigatorHost*>(CWnd::FromHandlePermanent(parent)))
        host->OpenNavigator();
}

bool RunNavigator(CBandedImage* image, RECT& region, CPreviewWnd& preview, float& noiseLevel)
{
    CNavigateDlg navigator(nullptr);
    navigator.SetImage(image);
    navigator.SetRegion(region);
    if (navigator.DoModal() != IDOK)
        return false;
    region = navigator.GetRegion();
    const float level = MeasureNoiseLevel(image, region).deviation;
    preview.ShowRegion(image, region);
    if (preview.m_hWnd)
        ::InvalidateRect(preview.m_hWnd, nullptr, FALSE);
    // Not equal also when either side is NaN.
    if (level == noiseLevel)
        return false;
    noiseLevel = level;
    return true;
}
