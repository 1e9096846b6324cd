#include "NavigateDlg.h"

#include "IoResample.h"
#include "UiDriver.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <functional>

POINT FitRectInside(const RECT& bounds, RECT& r)
{
    const RECT before = r;
    if (r.right - r.left > bounds.right - bounds.left)
    {
        r.left = bounds.left;
        r.right = bounds.right;
    }
    if (r.bottom - r.top > bounds.bottom - bounds.top)
    {
        r.top = bounds.top;
        r.bottom = bounds.bottom;
    }
    if (r.left < bounds.left)
        OffsetRect(&r, bounds.left - r.left, 0);
    if (r.top < bounds.top)
        OffsetRect(&r, 0, bounds.top - r.top);
    if (r.right > bounds.right)
        OffsetRect(&r, bounds.right - r.right, 0);
    if (r.bottom > bounds.bottom)
        OffsetRect(&r, 0, bounds.bottom - r.bottom);
    return POINT{r.left - before.left, r.top - before.top};
}

namespace
{
bool HasPixels(const CBandedImage* image)
{
    return image && image->HasStorage() && image->GetWidth() > 0 && image->GetHeight() > 0;
}

// The drag: follows the mouse until a button goes down or up.
class CFrameDrag final : public platform::CNestedLoop
{
  public:
    CFrameDrag(HWND dialog, std::function<void(POINT)> moveTo, std::function<bool()> stillOpen)
        : CNestedLoop(dialog), m_moveTo(std::move(moveTo)), m_stillOpen(std::move(stillOpen))
    {
    }

  protected:
    void Handle(MSG& msg) override
    {
        switch (msg.message)
        {
        case WM_MOUSEMOVE:
        {
            // The point in the popup's client coordinates, whichever window
            // the move went to.
            POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (msg.hwnd != Window())
            {
                if (!msg.hwnd)
                    return;
                ClientToScreen(msg.hwnd, &at);
                ScreenToClient(Window(), &at);
            }
            m_moveTo(at);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            End(IDOK);
            return;
        default:
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // The popup closed meanwhile (its close box): the drag is over,
            // and no button chose a place.
            if (!m_stillOpen())
                End(IDCANCEL);
        }
    }

  private:
    std::function<void(POINT)> m_moveTo;
    std::function<bool()> m_stillOpen;
};
} // namespace

BEGIN_MESSAGE_MAP(CNavigateDlg, CDialog)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CNavigateDlg::CNavigateDlg(CWnd* parent) : CDialog(IDD_NAVIGATOR, parent) {}

CNavigateDlg::~CNavigateDlg() = default;

void CNavigateDlg::SetImage(CBandedImage* image)
{
    m_pImage = image;
    m_bounds = RECT{0, 0, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0};
}

void CNavigateDlg::SetRegion(const RECT& region)
{
    m_region = region;
    if (!IsRectEmpty(&m_bounds))
        FitRectInside(m_bounds, m_region);
}

SIZE CNavigateDlg::ThumbnailSize(int iw, int ih, int cw, int ch)
{
    iw = std::max(iw, 1);
    ih = std::max(ih, 1);
    SIZE s{};
    if (ih < iw)
    {
        s.cx = std::min(std::max(cw, 1), iw);
        s.cy = std::max(int(static_cast<long long>(s.cx) * ih / iw), 1);
    }
    else
    {
        s.cy = std::min(std::max(ch, 1), ih);
        s.cx = std::max(int(static_cast<long long>(iw) * s.cy / ih), 1);
    }
    return s;
}

BOOL CNavigateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An image without pixels has nothing to navigate: the popup ends at
    // once, changing nothing.
    if (!HasPixels(m_pImage))
    {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    OffsetRect(&m_bounds, -m_bounds.left, -m_bounds.top);
    FitRectInside(m_bounds, m_region);

    const int iw = m_pImage->GetWidth(), ih = m_pImage->GetHeight();
    RECT client;
    GetClientRect(&client);
    const SIZE t = ThumbnailSize(iw, ih, client.right - client.left, client.bottom - client.top);
    m_thumbnailRect = RECT{0, 0, t.cx, t.cy};
    if (m_thumbnail.Create(t.cx, t.cy, PixelFormat::Rgba8).Succeeded())
    {
        // The image presented as RGBA8 through a share of its storage, so
        // that the caller's own view stays as it is.
        CBandedImage source;
        if (source.ShareStorage(*m_pImage).Succeeded() &&
            source.SetViewFormat(PixelFormat::Rgba8, VIEW_ACCESS_READ).Succeeded())
        {
            const CRectD whole{0.0, 0.0, double(iw), double(ih)};
            CIoResample resample(RESAMPLE_BILINEAR, &m_thumbnailRect, &whole, 0);
            CImageOpParams params;
            params.dest = &m_thumbnail;
            params.source = &source;
            resample.Execute(params); // a failed thumbnail stays blank
            source.SetViewFormat(PixelFormat::None).GetCode();
        }
    }

    m_frame = RECT{int(static_cast<long long>(t.cx) * m_region.left / iw),
                   int(static_cast<long long>(t.cy) * m_region.top / ih),
                   int(static_cast<long long>(t.cx) * m_region.right / iw),
                   int(static_cast<long long>(t.cy) * m_region.bottom / ih)};

    // The client area becomes the thumbnail, the frame's centre under the
    // pointer.
    RECT wr, cr;
    GetWindowRect(&wr);
    GetClientRect(&cr);
    ClientToScreen(&cr);
    POINT p{};
    GetCursorPos(&p);
    const int fw = m_frame.right - m_frame.left, fh = m_frame.bottom - m_frame.top;
    const int x = p.x + wr.left - fw / 2 - m_frame.left - cr.left;
    const int y = p.y + wr.top - fh / 2 - cr.top - m_frame.top;
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, t.cx + 2 * (cr.left - wr.left), t.cy + 2 * (cr.top - wr.top),
                   SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    return TRUE;
}

void CNavigateDlg::DrawFrame(HDC dc) const
{
    Rectangle(dc, m_frame.left, m_frame.top, m_frame.right, m_frame.bottom);
}

void CNavigateDlg::CentreFrameOn(POINT point)
{
    const int fw = m_frame.right - m_frame.left, fh = m_frame.bottom - m_frame.top;
    OffsetRect(&m_frame, point.x - fw / 2 - m_frame.left, point.y - fh / 2 - m_frame.top);
    FitRectInside(m_thumbnailRect, m_frame);
}

LRESULT CNavigateDlg::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (dc)
    {
        const RECT source{0, 0, m_thumbnailRect.right, m_thumbnailRect.bottom};
        m_thumbnail.Draw(dc, m_thumbnailRect, source, SRCCOPY).GetCode();
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        const int oldMode = SetROP2(dc, R2_NOT);
        DrawFrame(dc);
        SetROP2(dc, oldMode);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        EndPaint(m_hWnd, &paint);
    }
    // The first paint starts the drag without a further click; a repaint
    // during the drag must not post a press, which would end it.
    if (!m_bDragPosted)
    {
        m_bDragPosted = true;
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(&p);
        PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    return 0;
}

LRESULT CNavigateDlg::OnSetCursor(WPARAM, LPARAM)
{
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(&p);
    if (PtInRect(&m_frame, p))
    {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
        return TRUE;
    }
    return Default();
}

void CNavigateDlg::OnLButtonDown(UINT flags, CPoint point)
{
    const POINT start{point.x, point.y};
    if (!PtInRect(&m_thumbnailRect, start))
    {
        CDialog::OnLButtonDown(flags, point);
        return;
    }
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
    {
        EndDialog(IDCANCEL);
        return;
    }
    const bool ended = Drag(dc, start);
    ::ReleaseDC(m_hWnd, dc);
    if (!ended)
    {
        // A quit request, a closed popup or an abandoned drag is no choice
        // of the user's: the popup ends cancelled (unless it already ended).
        if (m_hWnd && ContinueModal())
            EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}

bool CNavigateDlg::Drag(HDC dc, POINT start)
{
    const int oldMode = SetROP2(dc, R2_NOT);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    DrawFrame(dc);
    CentreFrameOn(start);
    DrawFrame(dc);
    const POINT remembered{m_frame.left, m_frame.top};

    SetCapture();
    CFrameDrag drag(
        m_hWnd,
        [&](POINT at)
        {
            DrawFrame(dc);
            CentreFrameOn(at);
            DrawFrame(dc);
        },
        [this] { return m_hWnd && ContinueModal(); });
    const bool ended = drag.Run() == IDOK;
    ::ReleaseCapture();
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SetROP2(dc, oldMode);

    if (ended && (m_frame.left != remembered.x || m_frame.top != remembered.y))
    {
        const int iw = m_bounds.right, ih = m_bounds.bottom;
        const int tw = std::max<int>(m_thumbnailRect.right, 1), th = std::max<int>(m_thumbnailRect.bottom, 1);
        const int left = int(static_cast<long long>(iw) * m_frame.left / tw);
        const int top = int(static_cast<long long>(ih) * m_frame.top / th);
        OffsetRect(&m_region, left - m_region.left, top - m_region.top);
        FitRectInside(m_bounds, m_region);
    }
    return ended;
}
