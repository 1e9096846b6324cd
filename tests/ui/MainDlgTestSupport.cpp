#include "MainDlgTestSupport.h"

#include "DialogIds.h"

BEGIN_MESSAGE_MAP(CFramePanel, CControlsDlg)
ON_MESSAGE(WM_TOOL_CHANGED, OnIgnored)
ON_MESSAGE(WM_VIEW_CHANGED, OnIgnored)
ON_MESSAGE(WM_TIMER, OnIgnored)
END_MESSAGE_MAP()
