// CTCButton: the image button of the dialogs. A CXPButton that shows a
// picture from a "PNG" resource composed over its parent's own background,
// with an opacity and blend mode by state, inside one of four frame styles,
// with an optional caption and a multi-line tooltip shown when the cursor
// rests on it.
#pragma once

#include "BandedImage.h"
#include "ToolTipWnd.h"
#include "XPButton.h"

// The tooltip's hover timer.
#define IDT_TIP_HOVER 1

// Frame styles.
enum : int
{
    TCB_FRAME_THEMED = 0,
    TCB_FRAME_FLAT = 1,
    TCB_FRAME_BEVEL = 2,
    TCB_FRAME_NONE = 3, // image only; the pressed image while pressed
};

class CTCButton : public CXPButton
{
  public:
    CTCButton();
    ~CTCButton() override;

    // Decodes the "PNG" resource into the normal or the pressed image: the
    // loader's code (0, 201 missing, 101 not decoded), the image changed
    // only on success.
    CCoreResult LoadImage(UINT resourceId);
    CCoreResult LoadPressedImage(UINT resourceId);
    // Sizes the window to the normal image plus the margins, in place.
    void SizeToImage(BOOL keep = TRUE);
    // Creates the tooltip window showing the string resource.
    void SetToolTip(UINT stringId);
    // Copies the caption, cut to the field's 127 characters.
    void SetCaption(LPCWSTR caption);

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    static void DrawFlatFrame(HDC dc, int state, const RECT& rect, BOOL focus);
    static void DrawBevelFrame(HDC dc, int state, const RECT& rect);

    // The fields, in order.
    CBandedImage m_image;
    CBandedImage m_pressedImage;
    int m_marginX = 4;
    int m_marginY = 4;
    int m_hoverTimer = 0;
    CToolTipWnd m_toolTip;
    int m_smallCaption = 0;
    CString m_toolTipText;
    UINT m_toolTipId = 0;
    int m_toolTipEnabled = 0;
    int m_frameStyle = TCB_FRAME_THEMED;
    WCHAR m_caption[128] = {};
    BOOL m_keepSize = TRUE;

  protected:
    // Puts the image into the memory context's bitmap over what it holds.
    // Every step's result is read: a failing step skips the image, and what
    // the context holds (background and frame) stays.
    void ComposeImage(HDC memory, HBITMAP bitmap, int state);
    void DrawCaption(HDC dc, const RECT& client);

    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnKillFocus(CWnd* newWnd);

    DECLARE_MESSAGE_MAP()
};
