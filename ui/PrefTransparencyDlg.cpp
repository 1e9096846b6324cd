#include "PrefTransparencyDlg.h"

#include "AfxResource.h"
#include "ColorDialog.h"
#include "GenericParameter.h"
#include "Dc.h"
#include "View.h"
#include "WinPaint.h"
#include "ParameterSet.h"
#include "PluginMainDlg.h"
#include "PrefPagePaint.h"
#include "WinModule.h"

#include <algorithm>

const CMattePreset kMattePresets[kMattePresetCount] = {
    {"Light Grey", 0xFFFFFF, 0xC0C0C0, IDS_MATTE_LIGHT},
    {"Medium Grey", 0xC0C0C0, 0x808080, IDS_MATTE_MEDIUM},
    {"Dark Grey", 0x808080, 0x404040, IDS_MATTE_DARK},
};

int FindMattePreset(COLORREF color1, COLORREF color2)
{
    for (int i = 0; i < kMattePresetCount; ++i)
        if (kMattePresets[i].color1 == color1 && kMattePresets[i].color2 == color2)
            return i;
    return -1;
}

BEGIN_MESSAGE_MAP(CPrefTransparencyDlg, CPreferencesChildDlg)
ON_CBN_SELCHANGE(IDC_PREF_MATTE_PRESETS, OnPresetSelected)
ON_BN_CLICKED(IDC_PREF_SWATCH_1, OnSwatch1)
ON_BN_CLICKED(IDC_PREF_SWATCH_2, OnSwatch2)
ON_BN_CLICKED(IDC_PREF_DEFAULT, OnDefault)
ON_EN_CHANGE(IDC_PREF_CELL_SIZE, OnCellSizeChanged)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CPrefTransparencyDlg::CPrefTransparencyDlg() : CPreferencesChildDlg(IDD_PREF_TRANSPARENCY) {}

BOOL CPrefTransparencyDlg::OnInitDialog()
{
    CPreferencesChildDlg::OnInitDialog();
    m_presets.SubclassDlgItem(IDC_PREF_MATTE_PRESETS, this);
    for (int i = 0; i < kMattePresetCount; ++i)
    {
        WCHAR name[256] = {};
        LoadStringW(AfxGetResourceHandle(), kMattePresets[i].stringId, name, 256);
        if (m_presets.m_hWnd)
            m_presets.InsertItem(i, name, kMattePresets[i].name);
    }
    m_cellSize.Init(IDC_PREF_CELL_SIZE, this, 4, 32, 16, 3, 0, -1, 500, TRUE, TRUE);
    if (m_pPreferences)
    {
        prefpage::ReadColor(*m_pPreferences, VP_CHECKER_MATTE_1, m_color1);
        prefpage::ReadColor(*m_pPreferences, VP_CHECKER_MATTE_2, m_color2);
        int size = 16;
        if (const CGenericParameter* p = m_pPreferences->FindById(VP_CHECKER_SIZE))
            p->GetInt(size);
        m_cellSize.SetValue(size, TRUE, FALSE);
    }
    m_swatch1 = prefpage::ControlRect(*this, IDC_PREF_SWATCH_1, 1);
    m_swatch2 = prefpage::ControlRect(*this, IDC_PREF_SWATCH_2, 1);
    m_preview = prefpage::ControlRect(*this, IDC_PREF_PREVIEW, 0);
    SelectMatchingPreset();
    prefpage::SetUpDefaultButton(m_default, *this);
    return TRUE;
}

void CPrefTransparencyDlg::SelectMatchingPreset()
{
    if (m_presets.m_hWnd)
        m_presets.SetCurSel(FindMattePreset(m_color1, m_color2));
}

void CPrefTransparencyDlg::OnPresetSelected()
{
    const int index = m_presets.GetCurSel();
    if (index < 0 || index >= kMattePresetCount)
        return;
    m_color1 = kMattePresets[index].color1;
    m_color2 = kMattePresets[index].color2;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CPrefTransparencyDlg::ChooseColor(COLORREF& color)
{
    CColorDialog dialog(0, 0, nullptr);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    color = dialog.GetColor();
    return TRUE;
}

void CPrefTransparencyDlg::OnSwatch1()
{
    if (!ChooseColor(m_color1))
        return;
    SelectMatchingPreset();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPrefTransparencyDlg::OnSwatch2()
{
    if (!ChooseColor(m_color2))
        return;
    SelectMatchingPreset();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPrefTransparencyDlg::OnLButtonDown(UINT, CPoint point)
{
    // The swatches are drawn by the page: a press on one is its click.
    if (PtInRect(&m_swatch1, point))
        OnSwatch1();
    else if (PtInRect(&m_swatch2, point))
        OnSwatch2();
}

void CPrefTransparencyDlg::OnDefault()
{
    if (m_pPreferences)
    {
        if (auto* p = dynamic_cast<CColorParameter*>(m_pPreferences->FindById(VP_CHECKER_MATTE_1)))
            m_color1 = p->Default;
        if (auto* p = dynamic_cast<CColorParameter*>(m_pPreferences->FindById(VP_CHECKER_MATTE_2)))
            m_color2 = p->Default;
        if (auto* p = dynamic_cast<CIntegerParameter*>(m_pPreferences->FindById(VP_CHECKER_SIZE)))
            m_cellSize.SetValue(std::clamp(p->Default, p->Minimum, p->Maximum), TRUE, TRUE);
    }
    SelectMatchingPreset();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPrefTransparencyDlg::OnCellSizeChanged()
{
    ::InvalidateRect(m_hWnd, &m_preview, TRUE);
}

void CPrefTransparencyDlg::OnPaint()
{
    CPaintDC dc(this);
    prefpage::FillColor(dc.m_hDC, m_swatch1, m_color1);
    prefpage::FillColor(dc.m_hDC, m_swatch2, m_color2);
    const int n = std::max(1, m_cellSize.m_hWnd ? m_cellSize.GetInt() : 16);
    const int width = m_preview.right - m_preview.left, height = m_preview.bottom - m_preview.top;
    for (int r = 0; r * n < height; ++r)
        for (int c = 0; c * n < width; ++c)
        {
            RECT cell{m_preview.left + c * n, m_preview.top + r * n,
                      std::min<LONG>(m_preview.left + (c + 1) * n, m_preview.right),
                      std::min<LONG>(m_preview.top + (r + 1) * n, m_preview.bottom)};
            prefpage::FillColor(dc.m_hDC, cell, (r + c) % 2 ? m_color2 : m_color1);
        }
    prefpage::Frame(dc.m_hDC, m_preview, 0x000000);
}

void CPrefTransparencyDlg::Apply()
{
    // A page whose window was never made holds no choice of the user's.
    if (!m_pPreferences || !m_hWnd)
        return;
    if (CGenericParameter* p = m_pPreferences->FindById(VP_CHECKER_MATTE_1))
        p->SetColor(m_color1);
    if (CGenericParameter* p = m_pPreferences->FindById(VP_CHECKER_MATTE_2))
        p->SetColor(m_color2);
    if (CGenericParameter* p = m_pPreferences->FindById(VP_CHECKER_SIZE))
        p->SetInt(m_cellSize.m_hWnd ? m_cellSize.GetInt() : int(m_cellSize.m_value));
    m_pPreferences->Save();
}
