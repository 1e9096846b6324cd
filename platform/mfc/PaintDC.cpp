// The paint context of WM_PAINT, over the window system's BeginPaint and
// EndPaint.
#include "Dc.h"

#include "WinPaint.h"
#include "Wnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_paint(std::make_unique<PAINTSTRUCT>()), m_ps(*m_paint)
{
    m_hWnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (HDC dc = BeginPaint(m_hWnd, &m_ps))
        Attach(dc);
}

CPaintDC::~CPaintDC()
{
    if (m_hDC)
    {
        Detach();
        EndPaint(m_hWnd, &m_ps);
    }
}
