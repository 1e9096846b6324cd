#include "PrefSelectionDlg.h"

#include "ColorDialog.h"
#include "Dc.h"
#include "View.h"
#include "WinPaint.h"
#include "GenericParameter.h"
#include "ParameterSet.h"
#include "PluginMainDlg.h"
#include "PrefPagePaint.h"

#include <algorithm>

int AlphaToPercent(int alpha)
{
    return int(alpha * 100.0 / 255.0 + 0.5);
}

int PercentToAlpha(int percent)
{
    return std::clamp(int(percent * 255.0 / 100.0 + 0.5), 0, 255);
}

BEGIN_MESSAGE_MAP(CPrefSelectionDlg, CPreferencesChildDlg)
ON_BN_CLICKED(IDC_PREF_MATTE_SWATCH, OnSwatch)
ON_BN_CLICKED(IDC_PREF_DEFAULT, OnDefault)
ON_EN_CHANGE(IDC_PREF_OPACITY, OnOpacityChanged)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CPrefSelectionDlg::CPrefSelectionDlg() : CPreferencesChildDlg(IDD_PREF_SELECTION) {}

void CPrefSelectionDlg::TakeMatte(COLORREF matte)
{
    m_opacity.SetValue(AlphaToPercent(int(matte >> 24)), TRUE, TRUE);
    m_matte = matte & 0xFFFFFF;
}

BOOL CPrefSelectionDlg::OnInitDialog()
{
    CPreferencesChildDlg::OnInitDialog();
    m_opacity.Init(IDC_PREF_OPACITY, this, 0, 100, 0, 3, 0, -1, 500, TRUE, TRUE);
    COLORREF matte = 0x800000FF;
    if (m_pPreferences)
        prefpage::ReadColor(*m_pPreferences, VP_SELECTION_MATTE, matte);
    TakeMatte(matte);
    m_swatch = prefpage::ControlRect(*this, IDC_PREF_MATTE_SWATCH, 1);
    m_preview = prefpage::ControlRect(*this, IDC_PREF_PREVIEW, 0);
    prefpage::SetUpDefaultButton(m_default, *this);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

void CPrefSelectionDlg::OnLButtonDown(UINT, CPoint point)
{
    // The swatch is drawn by the page: a press on it is its click.
    if (PtInRect(&m_swatch, point))
        OnSwatch();
}

void CPrefSelectionDlg::OnSwatch()
{
    CColorDialog dialog(0, 0, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    m_matte = dialog.GetColor() & 0xFFFFFF;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPrefSelectionDlg::OnDefault()
{
    COLORREF matte = 0x800000FF;
    if (m_pPreferences)
        if (auto* p = dynamic_cast<CColorParameter*>(m_pPreferences->FindById(VP_SELECTION_MATTE)))
            matte = p->Default;
    TakeMatte(matte);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPrefSelectionDlg::OnOpacityChanged()
{
    ::InvalidateRect(m_hWnd, &m_preview, TRUE);
}

COLORREF CPrefSelectionDlg::PreviewColor(int percent) const
{
    const int a = std::clamp(percent, 0, 100);
    auto mix = [&](int shift)
    {
        const int colour = int((m_matte >> shift) & 0xFF), background = int((m_background >> shift) & 0xFF);
        return COLORREF((a * colour + (100 - a) * background) / 100) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

void CPrefSelectionDlg::OnPaint()
{
    CPaintDC dc(this);
    prefpage::FillColor(dc.m_hDC, m_swatch, m_matte);
    const int width = m_preview.right - m_preview.left, height = m_preview.bottom - m_preview.top;
    const RECT inner{m_preview.left + width / 4, m_preview.top + height / 4, m_preview.right - width / 4,
                     m_preview.bottom - height / 4};
    prefpage::FillColor(dc.m_hDC, m_preview, m_background);
    prefpage::Frame(dc.m_hDC, m_preview, 0x000000);
    const int percent = m_opacity.m_hWnd ? m_opacity.GetInt() : 0;
    prefpage::FillColor(dc.m_hDC, inner, PreviewColor(percent));
    prefpage::Frame(dc.m_hDC, inner, 0xFFFFFF);
}

void CPrefSelectionDlg::Apply()
{
    // A page whose window was never made holds no choice of the user's.
    if (!m_pPreferences || !m_hWnd)
        return;
    const int percent = m_opacity.m_hWnd ? m_opacity.GetInt() : int(m_opacity.m_value);
    const COLORREF matte = COLORREF(PercentToAlpha(percent)) << 24 | (m_matte & 0xFFFFFF);
    if (CGenericParameter* p = m_pPreferences->FindById(VP_SELECTION_MATTE))
        p->SetColor(matte);
    m_pPreferences->Save();
}
