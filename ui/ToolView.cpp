#include "ToolView.h"

#include "AfxResource.h"
#include "BandedImage.h"
#include "ControlsDlg.h"
#include "DialogIds.h"
#include "GenericCommand.h"
#include "ImageViewHost.h"
#include "PaintBrush.h"
#include "PluginMainDlg.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinResource.h"
#include "WinWindow.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CToolView)

BEGIN_MESSAGE_MAP(CToolView, CImageView)
ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
ON_COMMAND_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnToolRange)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnUpdateToolRange)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
ON_WM_TIMER()
ON_MESSAGE(WM_VIEW_RECOMPOSE, OnRecompose)
ON_MESSAGE(WM_VIEW_RESET_MASK, OnResetMask)
END_MESSAGE_MAP()

namespace
{
inline BYTE Div255(int x)
{
    return BYTE((x + (x >> 8) + 128) >> 8);
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace

CToolView::CToolView() : m_nTool(int(ID_TOOL_HAND))
{
    m_displayMode = 0;
    m_hZoomCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_ZOOM));
    m_hHandCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_HAND));
}

CToolView::~CToolView()
{
    delete m_pMask0;
    delete m_pMask1;
    delete m_pUnchanged;
}

CPluginMainDlg* CToolView::MainDialog() const
{
    if (m_pMainDlg)
        return m_pMainDlg;
    return m_hWnd ? dynamic_cast<CPluginMainDlg*>(GetParent()) : nullptr;
}

CGenericCommand* CToolView::Command() const
{
    CPluginMainDlg* dialog = MainDialog();
    return dialog ? dialog->m_pCommand : nullptr;
}

CControlsDlg* CToolView::Panel() const
{
    CPluginMainDlg* dialog = MainDialog();
    return dialog ? dynamic_cast<CControlsDlg*>(dialog->m_pPanel) : nullptr;
}

CPaintBrush* CToolView::Brush() const
{
    CControlsDlg* panel = Panel();
    return panel ? panel->m_pBrush : nullptr;
}

int CToolView::BrushMode() const
{
    CControlsDlg* panel = Panel();
    return panel && panel->m_nBrushMode == 1 ? 1 : 0;
}

void CToolView::NotifyPanel(UINT message) const
{
    CControlsDlg* panel = Panel();
    if (panel && panel->m_hWnd)
        panel->SendMessage(message, 0, 0);
}

void CToolView::RefreshUnchangedCopy()
{
    CBandedImage* original = m_pHost ? m_pHost->GetOriginal() : nullptr;
    CBandedImage* image = m_pHost ? m_pHost->GetImage() : nullptr;
    if (!original || !original->HasStorage() || !image || !image->HasStorage())
        return;
    if (!m_pUnchanged)
    {
        m_pUnchanged = new CBandedImage;
        if (m_pUnchanged->Create(image->GetWidth(), image->GetHeight(), image->GetFormat()).Failed())
            return;
    }
    CBandedImage::CopyPixels(*m_pUnchanged, *original).GetCode();
}

CBandedImage* CToolView::EnsureMask(int mode)
{
    CBandedImage*& mask = MaskOf(mode);
    if (mask)
        return mask;
    CBandedImage* image = m_pHost ? m_pHost->GetImage() : nullptr;
    if (!image || !image->HasStorage())
        return nullptr;
    mask = new CBandedImage;
    mask->CreateGray8(image->GetWidth(), image->GetHeight()).GetCode();
    ResetMask();
    return mask;
}

void CToolView::OnToolCommand(UINT id)
{
    m_nTool = int(id);
    NotifyPanel(WM_TOOL_CHANGED);
    if (id == ID_TOOL_MASKBRUSH)
        EnsureMask(BrushMode());
    Recompose();
}

void CToolView::OnToolRange(UINT id)
{
    OnToolCommand(id);
}

void CToolView::OnUpdateToolRange(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(int(cmdUI->m_nID) == m_nTool ? 1 : 0);
}

void CToolView::OnZoomIn()
{
    ZoomStep(0, nullptr);
}

void CToolView::OnZoomOut()
{
    ZoomStep(1, nullptr);
}

void CToolView::ResetMask()
{
    if (m_nTool != int(ID_TOOL_MASKBRUSH))
        return;
    const int mode = BrushMode();
    if (CBandedImage* mask = MaskOf(mode); mask && mask->HasStorage())
    {
        mask->Fill(CColorValue(BYTE(mode ? 255 : 0), BYTE(mode ? 255 : 0), BYTE(mode ? 255 : 0), 255))
            .GetCode();
        UntouchedOf(mode) = TRUE;
    }
    Recompose();
}

void CToolView::Recompose()
{
    CGenericCommand* command = Command();
    if (command && command->m_busy)
    {
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    CBandedImage* W = m_pHost ? m_pHost->GetImage() : nullptr;
    if (!W)
        return;
    if (!m_pUnchanged)
        RefreshUnchangedCopy();
    const int mode = BrushMode();
    CBandedImage* M = MaskOf(mode);
    const bool untouched = UntouchedOf(mode) != FALSE;
    CBandedImage* R = command ? &command->m_destination : nullptr;
    CBandedImage* U = m_pUnchanged;
    if (mode == 1 && (!M || untouched))
        R = U;
    if (untouched)
    {
        if (R && R->HasStorage())
            W->CreateCopy(*R).GetCode();
        else if (U && U->HasStorage())
            W->CreateCopy(*U).GetCode();
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    if (!M || !M->HasStorage() || !U || !U->HasStorage() || !R || !R->HasStorage())
        return;
    int stride = 0, colours = 0;
    if (BlendLayout(W->GetViewFormat(), &stride, &colours) && R->GetViewFormat() == W->GetViewFormat() &&
        U->GetViewFormat() == W->GetViewFormat())
    {
        const int width = std::min({U->GetWidth(), W->GetWidth(), R->GetWidth(), M->GetWidth()});
        const int height = std::min({U->GetHeight(), W->GetHeight(), R->GetHeight(), M->GetHeight()});
        for (int y = 0; y < height; ++y)
        {
            const BYTE* m = M->GetRowPointer(y, 0, width);
            const BYTE* r = R->GetRowPointer(y, 0, width);
            const BYTE* u = U->GetRowPointer(y, 0, width);
            BYTE* w = W->GetRowPointer(y, 0, width);
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < colours; ++k)
                {
                    const size_t i = size_t(x) * stride + k;
                    w[i] = Div255((255 - m[x]) * r[i] + m[x] * u[i]);
                }
            W->ReleaseRow(y);
            U->ReleaseRow(y);
            R->ReleaseRow(y);
            M->ReleaseRow(y);
        }
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CToolView::UpdateMask(POINT q, bool towardCopy)
{
    CPaintBrush* brush = Brush();
    CBandedImage* mask = MaskOf(BrushMode());
    if (!brush || !brush->GetBrushImage() || !brush->GetBrushImage()->HasStorage() || !mask ||
        !mask->HasStorage())
        return;
    CBandedImage* b = brush->GetBrushImage();
    const int half = brush->GetSize() >> 1;
    for (int y = q.y - half; y < q.y + half + 1; ++y)
    {
        if (y < 0 || y >= mask->GetHeight())
            continue;
        const BYTE* weights = b->GetRowPointer(y - q.y + half, 0, -1);
        BYTE* row = mask->GetRowPointer(y, 0, -1);
        for (int x = std::max(0, q.x - half); x < std::min(mask->GetWidth(), q.x + half + 1); ++x)
        {
            const int w = weights[x - q.x + half];
            const int m = row[x];
            row[x] = towardCopy ? Div255(w * 255 + (255 - w) * m) : Div255((255 - w) * m);
        }
        mask->ReleaseRow(y);
        b->ReleaseRow(y - q.y + half);
    }
}

void CToolView::PaintAt(POINT p, UINT keyFlags, bool isMove)
{
    if (m_nTool != int(ID_TOOL_MASKBRUSH))
        return;
    if (isMove)
    {
        // A move paints once it is a pixel or more from the last dab.
        const long dx = p.x - m_lastDab.x, dy = p.y - m_lastDab.y;
        if (dx * dx + dy * dy < 1)
            return;
        m_lastDab = p;
    }
    m_pointer = p;
    POINT q = p;
    ClientToImage(q);
    const int mode = BrushMode();
    CBandedImage* mask = EnsureMask(mode);
    CPaintBrush* brush = Brush();
    CBandedImage* W = m_pHost ? m_pHost->GetImage() : nullptr;
    if (!m_pUnchanged)
        RefreshUnchangedCopy();
    const bool left = (keyFlags & MK_LBUTTON) != 0, right = (keyFlags & MK_RBUTTON) != 0;
    if (mask && brush && W)
    {
        if (((left && mode == 0) || (right && mode == 1)) && m_pUnchanged)
        {
            brush->Apply(q, W, m_pUnchanged);
            UpdateMask(q, true);
            UntouchedOf(mode) = FALSE;
        }
        CGenericCommand* command = Command();
        if (((right && mode == 0) || (left && mode == 1)) && command && command->m_destination.HasStorage() &&
            !command->m_busy)
        {
            brush->Apply(q, W, &command->m_destination);
            UpdateMask(q, false);
            UntouchedOf(mode) = FALSE;
        }
    }
    // The span of the previous and the current pointer, a pixel beyond, and
    // the brush's reach around it: a press's dab shows at once.
    const int size = brush ? brush->GetSize() : 0;
    const int reach = int(std::ceil(GetZoom() * size * 0.5));
    RECT dirty{std::min(m_previousPointer.x, p.x) - reach, std::min(m_previousPointer.y, p.y) - reach,
               std::max(m_previousPointer.x, p.x) + 1 + reach,
               std::max(m_previousPointer.y, p.y) + 1 + reach};
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &dirty, FALSE);
    m_previousPointer = p;
}

void CToolView::OnDraw(CDC* dc)
{
    CBandedImage* original = m_pHost ? m_pHost->GetOriginal() : nullptr;
    CGenericCommand* command = Command();
    if (command && original && original->HasStorage())
    {
        RECT client;
        GetClientRect(&client);
        RECT v = client;
        ClientToImage(v);
        v = RECT{std::max(0, int(v.left) - 1), std::max(0, int(v.top) - 1),
                 std::min(original->GetWidth(), int(v.right) + 1),
                 std::min(original->GetHeight(), int(v.bottom) + 1)};
        const RECT& done = command->m_completedRect;
        const bool covered = !IsRectEmpty(&done) && Contains(done, v);
        const bool running = SameRect(command->m_previewRect, v) && command->m_busy;
        command->m_previewRect = v;
        CPluginMainDlg* dialog = MainDialog();
        if (dialog && dialog->IsCloseWhenDone())
        {
            if (m_nRegionTimer)
                KillTimer(m_nRegionTimer);
            m_nRegionTimer = 0;
        }
        else if (!covered && !running)
        {
            if (m_nRegionTimer)
                KillTimer(m_nRegionTimer);
            m_nRegionTimer = SetTimer(IDT_VIEW_REGION, kViewRegionDelay);
        }
    }
    CImageView::OnDraw(dc);
    if (m_bOutlineVisible && m_nTool == int(ID_TOOL_MASKBRUSH))
        if (CPaintBrush* brush = Brush())
            brush->DrawOutline(dc, m_pointer, GetZoom());
}

void CToolView::OnTimer(UINT_PTR id)
{
    if (id == IDT_BRUSH_OUTLINE)
    {
        if (!m_bOutlineVisible || ::GetCapture() == m_hWnd)
            return;
        if (m_pointer.x != m_outlineTick.x || m_pointer.y != m_outlineTick.y)
        {
            POINT cursor;
            GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            m_pointer = m_outlineTick = cursor;
            RECT client;
            GetClientRect(&client);
            if (!PtInRect(&client, cursor))
            {
                m_bOutlineVisible = FALSE;
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
                KillTimer(m_nOutlineTimer);
                m_nOutlineTimer = 0;
                return;
            }
        }
    }
    else if (id == IDT_VIEW_REGION)
    {
        KillTimer(IDT_VIEW_REGION);
        m_nRegionTimer = 0;
        NotifyPanel(WM_VIEW_CHANGED);
    }
    CImageView::OnTimer(id);
}

LRESULT CToolView::OnSetCursorMessage(WPARAM wParam, LPARAM lParam)
{
    const bool inClient = LOWORD(lParam) == HTCLIENT;
    if (inClient && (m_nTool == int(ID_TOOL_ZOOM) || m_nTool == int(ID_TOOL_HAND)))
    {
        ::SetCursor(m_nTool == int(ID_TOOL_ZOOM) ? m_hZoomCursor : m_hHandCursor);
        return TRUE;
    }
    if (m_nTool == int(ID_TOOL_MASKBRUSH))
    {
        if (inClient)
        {
            if (!m_nOutlineTimer)
                m_nOutlineTimer = SetTimer(IDT_BRUSH_OUTLINE, kBrushOutlinePeriod);
            ::SetCursor(nullptr);
            m_bOutlineVisible = TRUE;
            return TRUE;
        }
        m_bOutlineVisible = FALSE;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        if (m_nOutlineTimer)
        {
            KillTimer(m_nOutlineTimer);
            m_nOutlineTimer = 0;
        }
    }
    return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

void CToolView::OnLButtonDown(UINT flags, CPoint point)
{
    if (!m_bCaptured)
    {
        SetCapture();
        m_bCaptured = TRUE;
    }
    POINT p{point.x, point.y};
    if (m_nTool == int(ID_TOOL_ZOOM))
        ZoomStep(0, &p);
    else if (m_nTool == int(ID_TOOL_HAND))
    {
        m_displayMode = 0;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        HandDrag(p);
    }
    else if (m_nTool == int(ID_TOOL_MASKBRUSH))
        PaintAt(p, flags, false);
    CImageView::OnLButtonDown(flags, point);
}

void CToolView::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bCaptured)
    {
        m_bCaptured = FALSE;
        ::ReleaseCapture();
        CImageView::OnLButtonUp(flags, point);
    }
}

void CToolView::OnRButtonDown(UINT flags, CPoint point)
{
    POINT p{point.x, point.y};
    if (m_nTool == int(ID_TOOL_ZOOM))
        ZoomStep(1, &p);
    else if (m_nTool == int(ID_TOOL_MASKBRUSH))
        PaintAt(p, flags, false);
    CImageView::OnRButtonDown(flags, point);
}

void CToolView::OnMouseMove(UINT flags, CPoint point)
{
    if (m_nTool == int(ID_TOOL_MASKBRUSH))
        PaintAt(POINT{point.x, point.y}, flags, true);
}

BOOL CToolView::OnMouseWheel(UINT, short delta, CPoint point)
{
    POINT p{point.x, point.y};
    ScreenToClient(&p);
    if (delta > 0)
        ZoomStep(0, &p);
    else if (delta < 0)
        ZoomStep(1, &p);
    return 0;
}

void CToolView::HandDrag(POINT start)
{
    const SIZE image = ImageSize();
    const SIZE client = ClientSize();
    const LONG zw = LONG(std::lround(image.cx * GetZoom())), zh = LONG(std::lround(image.cy * GetZoom()));
    const LONG maxX = std::max<LONG>(0, zw - client.cx), maxY = std::max<LONG>(0, zh - client.cy);
    SetCapture();
    POINT previous = start;
    MSG msg;
    while (::GetCapture() == m_hWnd)
    {
        if (!GetMessageA(&msg, nullptr, 0, 0))
        {
            // The thread is quitting: the loop that follows must see it too.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == m_hWnd)
        {
            const POINT at{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
            const CPoint s = GetScrollPosition();
            ScrollToPosition(POINT{std::clamp<LONG>(s.x - (at.x - previous.x), 0, maxX),
                                   std::clamp<LONG>(s.y - (at.y - previous.y), 0, maxY)});
            previous = at;
        }
        else if (msg.message == WM_LBUTTONUP)
        {
            m_displayMode = 1;
            break;
        }
        else
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    ::ReleaseCapture();
    m_bCaptured = FALSE;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CToolView::OnRecompose(WPARAM, LPARAM)
{
    RefreshUnchangedCopy();
    Recompose();
    return 0;
}

LRESULT CToolView::OnResetMask(WPARAM, LPARAM)
{
    ResetMask();
    return 0;
}
