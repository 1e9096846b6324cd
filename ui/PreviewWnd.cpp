#include "PreviewWnd.h"

#include "ApplyRowOp.h"
#include "ColorValue.h"
#include "IoResample.h"
#include "NavigateDlg.h"
#include "RowOpDefLayerBlend.h"
#include "WinGdi.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CPreviewWnd, CStatic)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

CPreviewWnd::CPreviewWnd() = default;

CPreviewWnd::~CPreviewWnd() = default;

void CPreviewWnd::PreSubclassWindow()
{
    ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    CStatic::PreSubclassWindow();
}

void CPreviewWnd::ShowRegion(CBandedImage* image, const RECT& region)
{
    if (!image || !image->HasStorage())
        return;
    const int iw = image->GetWidth(), ih = image->GetHeight();
    RECT destination{};
    if (m_hWnd)
        GetClientRect(&destination);
    FitRectInside(RECT{0, 0, iw, ih}, destination);
    if (!m_previewImage.HasStorage())
        m_previewImage
            .Create(destination.right - destination.left, destination.bottom - destination.top,
                    image->GetFormat())
            .GetCode();
    if (!m_previewImage.HasStorage())
        return;
    // The preview keeps the size it was made with.
    const RECT own{0, 0, m_previewImage.GetWidth(), m_previewImage.GetHeight()};
    if (!IntersectRect(&destination, &destination, &own))
        return;
    const CRectD source{
        double(std::clamp<LONG>(region.left, 0, iw)), double(std::clamp<LONG>(region.top, 0, ih)),
        double(std::clamp<LONG>(region.right, 0, iw)), double(std::clamp<LONG>(region.bottom, 0, ih))};
    CIoResample resample(RESAMPLE_BILINEAR, &destination, &source, 0);
    CImageOpParams params;
    params.dest = &m_previewImage;
    params.source = image;
    resample.Execute(params); // a failure keeps the previous pixels
}

LRESULT CPreviewWnd::OnPaint(WPARAM, LPARAM)
{
    if (!m_previewImage.HasStorage())
        return Default();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(&client);
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    const int w = m_previewImage.GetWidth(), h = m_previewImage.GetHeight();
    RECT destination{client.left, client.top, client.left + w, client.top + h};
    bool centred = false;
    if (cw > w)
    {
        OffsetRect(&destination, (cw - w) / 2, 0);
        centred = true;
    }
    if (ch > h)
    {
        OffsetRect(&destination, 0, (ch - h) / 2);
        centred = true;
    }
    if (centred)
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    try
    {
        const CColorValue face = CColorValue::FromColorRef(GetSysColor(COLOR_BTNFACE));
        CBandedImage composed;
        if (composed.Create(w, h, PixelFormat::Rgba8, &face).Succeeded())
        {
            CRowOpDefLayerBlend blend(BLEND_NORMAL);
            blend.SetOpacity(IsWindowEnabled() ? 255 : 100);
            // The preview presented as RGBA8 (gray and RGB previews alike),
            // through a share of its storage.
            CBandedImage source;
            if (source.ShareStorage(m_previewImage).Succeeded() &&
                source.SetViewFormat(PixelFormat::Rgba8, VIEW_ACCESS_READ).Succeeded())
                ApplyRowOp(&blend, &composed, &source, nullptr, nullptr, nullptr);
            composed.Draw(dc, destination, RECT{0, 0, w, h}, SRCCOPY).GetCode();
        }
    }
    catch (const CCoreError&)
    {
        // A failing image step leaves what the context holds.
    }
    EndPaint(m_hWnd, &paint);
    return 0;
}
