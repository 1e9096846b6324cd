#include "SCheckBoxCtrl.h"

#include "WinInput.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <cwchar>

IMPLEMENT_DYNCREATE(CSCheckBoxCtrlSkin)

namespace
{
// The surfaces all check boxes compose with.
CDibRAW& BoxSurface()
{
    static CDibRAW surface;
    return surface;
}
CDibRAW& MarkSurface()
{
    static CDibRAW surface;
    return surface;
}
CDibRAW& FaceSurface()
{
    static CDibRAW surface;
    return surface;
}

// A red/blue-swapped copy of resource pixels in a shared surface; an empty
// surface for a missing image.
void CopyImage(CDibRAW& surface, const DWORD* pixels, int width, int height, POINT origin)
{
    if (!pixels)
    {
        surface.Free();
        return;
    }
    surface.Allocate(width, height, origin);
    CDibRAW image(const_cast<DWORD*>(pixels), width, height, POINT{0, 0}, FALSE);
    surface.CopyRect(image, RECT{0, 0, width, height}, 0);
    surface.SwapRedBlue();
}
} // namespace

void ResetCheckBoxSurfaces()
{
    BoxSurface().Free();
    MarkSurface().Free();
    FaceSurface().Free();
}

BOOL CSCheckBoxCtrlSkin::LoadFromIni(IEZSkinIni*, BOOL)
{
    return LoadDefault();
}

BOOL CSCheckBoxCtrlSkin::LoadBoxImages()
{
    BOOL all = TRUE;
    for (int i = 0; i < 3; ++i)
    {
        looks[i].boxWidth = 16;
        looks[i].boxHeight = 16;
        looks[i].box = LoadRawImage(static_cast<UINT>(739 + i), 16, 16);
        if (!looks[i].box)
            all = FALSE;
    }
    return all;
}

BOOL CSCheckBoxCtrlSkin::LoadMarkImages()
{
    BOOL all = TRUE;
    for (int i = 0; i < 3; ++i)
    {
        looks[i].markWidth = 11;
        looks[i].markHeight = 11;
        looks[i].markX = 2;
        looks[i].markY = 2;
        looks[i].mark = LoadRawImage(static_cast<UINT>(742 + i), 11, 11);
        if (!looks[i].mark)
            all = FALSE;
    }
    return all;
}

BOOL CSCheckBoxCtrlSkin::LoadDefault()
{
    const BOOL boxes = LoadBoxImages();
    const BOOL marks = LoadMarkImages();
    m_loaded = TRUE; // also with an image missing: the box then draws less
    return boxes && marks;
}

BEGIN_MESSAGE_MAP(CSCheckBoxCtrl, CSGenericCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CSCheckBoxCtrl::CSCheckBoxCtrl()
{
    m_keepPreferredWidth = TRUE;
    CEZSkin* manager = GetSkinManager();
    manager->UseBuiltInSkin();
    manager->RegisterComponent("CSCheckBoxCtrlSkin");
}

CSCheckBoxCtrlSkin* CSCheckBoxCtrl::Skin() const
{
    return dynamic_cast<CSCheckBoxCtrlSkin*>(GetSkinManager()->GetComponent("CSCheckBoxCtrlSkin"));
}

void CSCheckBoxCtrl::SetCheck(BOOL checked)
{
    m_checked = checked ? TRUE : FALSE;
    InvalidateAll();
}

SIZE CSCheckBoxCtrl::GetPreferredSize()
{
    RECT box = {0, 0, 0, 0};
    if (CSCheckBoxCtrlSkin* skin = Skin())
        for (const CSCheckBoxCtrlSkin::CLook& look : skin->looks)
        {
            box.left = std::min<LONG>(box.left, look.markX);
            box.top = std::min<LONG>(box.top, look.markY);
            box.right = std::max<LONG>({box.right, look.boxWidth, look.markX + look.markWidth});
            box.bottom = std::max<LONG>({box.bottom, look.boxHeight, look.markY + look.markHeight});
        }
    m_boxRect = box;
    return SIZE{box.right + m_captionWidth - box.left + 2,
                std::max<LONG>(m_captionHeight, box.bottom - box.top)};
}

int CSCheckBoxCtrl::CurrentLook() const
{
    if (m_pressed)
        return CSCheckBoxCtrlSkin::kPressed;
    return m_drawState == SDS_FOCUSED || m_drawState == SDS_HOVERED ? CSCheckBoxCtrlSkin::kHot
                                                                    : CSCheckBoxCtrlSkin::kNormal;
}

void CSCheckBoxCtrl::Draw(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT caption = client;
    if (m_boxSide == 0)
        caption.right = caption.left + m_captionWidth;
    else if (m_boxSide == 1)
        caption.left = caption.right - m_captionWidth;
    m_focusRect = caption;
    m_focusRect.left -= 1;

    HGDIOBJ oldFont = SelectObject(dc, m_font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HBRUSH brush = CreateSolidBrush(m_background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);

    if (CSCheckBoxCtrlSkin* skin = Skin())
    {
        const CSCheckBoxCtrlSkin::CLook& look = skin->looks[CurrentLook()];
        CDibRAW& box = BoxSurface();
        CDibRAW& mark = MarkSurface();
        CopyImage(box, look.box, look.boxWidth, look.boxHeight,
                  POINT{std::max(0, -look.markX), std::max(0, -look.markY)});
        CopyImage(mark, look.mark, look.markWidth, look.markHeight,
                  POINT{std::max(0, look.markX), std::max(0, look.markY)});
        CDibRAW& face = FaceSurface();
        face.Allocate(m_boxRect.right - m_boxRect.left, m_boxRect.bottom - m_boxRect.top, POINT{0, 0});
        RECT clip;
        GetClipBox(dc, &clip);
        const float opacity = m_drawState == SDS_DISABLED ? 0.4f : 1.0f;
        const DWORD background = SwapRB(m_background);
        // An empty surface (a missing image) samples as transparent.
        if (m_checked)
            face.Composite(clip, background, opacity, FALSE, &mark, &box, static_cast<CDibRAW*>(nullptr));
        else
            face.Composite(clip, background, opacity, FALSE, &box, static_cast<CDibRAW*>(nullptr));
        face.Draw(dc);
    }

    SetTextColor(dc, m_drawState == SDS_DISABLED ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    TextOutW(dc, caption.left, client.top, m_caption, static_cast<int>(wcslen(m_caption)));
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void CSCheckBoxCtrl::OnLButtonDown(UINT, CPoint)
{
    if (!IsWindowEnabled())
        return;
    SetCapture();
    SetFocus();
    m_pressed = TRUE;
    Redraw();
    Default();
}

void CSCheckBoxCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!IsWindowEnabled())
        return;
    // Only a press that began on the check box toggles it.
    const BOOL wasPressed = m_pressed;
    ReleaseCapture();
    m_pressed = FALSE;
    if (wasPressed && IsCursorOver())
    {
        m_checked = !m_checked;
        Redraw();
        NotifyChange();
    }
    else
        Redraw();
    Default();
}

void CSCheckBoxCtrl::OnKeyDown(UINT ch, UINT repeat, UINT)
{
    if (!IsWindowEnabled())
    {
        Default();
        return;
    }
    if (ch == VK_SPACE)
    {
        m_checked = !m_checked;
        Redraw();
        NotifyChange();
        Default();
        return;
    }
    PostKeyToParent(ch, repeat);
}
