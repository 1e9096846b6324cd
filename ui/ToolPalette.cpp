#include "ToolPalette.h"

#include "DataExchange.h"
#include "ImageView.h"
#include "WinPaint.h"

const CToolPalette::CButtonTool CToolPalette::kButtonTools[kButtons] = {
    {IDC_PALETTE_ZOOM, ID_TOOL_ZOOM},   {IDC_PALETTE_HAND, ID_TOOL_HAND},
    {IDC_PALETTE_3, ID_TOOL_PALETTE_3}, {IDC_PALETTE_4, ID_TOOL_PALETTE_4},
    {IDC_PALETTE_5, ID_TOOL_PALETTE_5}, {IDC_PALETTE_6, ID_TOOL_PALETTE_6},
};

BEGIN_MESSAGE_MAP(CToolPalette, CDialog)
ON_BN_CLICKED(IDC_PALETTE_ZOOM, OnZoom)
ON_BN_CLICKED(IDC_PALETTE_HAND, OnHand)
ON_BN_CLICKED(IDC_PALETTE_3, OnTool3)
ON_BN_CLICKED(IDC_PALETTE_4, OnTool4)
ON_BN_CLICKED(IDC_PALETTE_5, OnTool5)
ON_BN_CLICKED(IDC_PALETTE_6, OnTool6)
END_MESSAGE_MAP()

CToolPalette::CToolPalette(CWnd* parent) : CDialog(IDD_TOOL_PALETTE, parent) {}

CToolPalette::~CToolPalette() = default;

BOOL CToolPalette::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

void CToolPalette::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kButtons; ++i)
        DDX_Control(pDX, int(kButtonTools[i].control), *m_buttons[i]);
}

void CToolPalette::SelectTool(int index)
{
    if (m_pView)
        m_pView->SetTool(int(kButtonTools[index].command));
    for (int i = 0; i < kButtons; ++i)
        if (m_buttons[i]->m_hWnd)
            m_buttons[i]->SendMessage(BM_SETCHECK, i == index ? 1 : 0);
    for (CTCButton* button : m_buttons)
        if (button->m_hWnd)
            ::InvalidateRect(button->m_hWnd, nullptr, FALSE);
    for (CTCButton* button : m_buttons)
        if (button->m_hWnd)
            ::UpdateWindow(button->m_hWnd);
}
