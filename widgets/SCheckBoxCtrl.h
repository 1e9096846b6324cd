// CSCheckBoxCtrl, an on/off control drawn from "RAW" images (a 16 x 16 box
// and an 11 x 11 check mark, each normal, hot and pressed) with the
// placeholder's caption beside it, and its skin CSCheckBoxCtrlSkin. It
// belongs to no group: a toggle sends WM_COMMAND (BN_CLICKED) with its id to
// its parent, which reads and sets the checked state directly.
#pragma once

#include "DibRAW.h"
#include "EZSkin.h"
#include "SGenericCtrl.h"

class CSCheckBoxCtrlSkin : public IEZSkinComponent
{
    DECLARE_DYNCREATE(CSCheckBoxCtrlSkin)

  public:
    struct CLook
    {
        int boxWidth = 0, boxHeight = 0;
        const DWORD* box = nullptr;
        int markWidth = 0, markHeight = 0;
        int markX = 0, markY = 0; // the mark's offset inside the box
        const DWORD* mark = nullptr;
    };
    enum
    {
        kNormal,
        kHot,
        kPressed
    };

    CSCheckBoxCtrlSkin() = default;

    BOOL LoadFromIni(IEZSkinIni* ini, BOOL all) override;
    BOOL LoadDefault() override;
    void Unload() override { m_hasImages = FALSE; }
    BOOL IsLoaded() const override { return m_loaded; }
    BOOL HasImages() const override { return m_hasImages; }

    virtual BOOL LoadBoxImages();
    virtual BOOL LoadMarkImages();

    CLook looks[3];

  private:
    BOOL m_hasImages = TRUE;
    BOOL m_loaded = FALSE;
};

class CSCheckBoxCtrl : public CSGenericCtrl
{
  public:
    CSCheckBoxCtrl();

    SIZE GetPreferredSize() override;
    void Draw(HDC dc) override;

    BOOL GetCheck() const { return m_checked; }
    // Sets the state and repaints; no notification.
    void SetCheck(BOOL checked);
    BOOL IsPressed() const { return m_pressed; }
    int GetBoxSide() const { return m_boxSide; }
    void SetBoxSide(int side) { m_boxSide = side; }
    const RECT& GetFocusRect() const { return m_focusRect; }
    // The look the next paint uses (CSCheckBoxCtrlSkin::kNormal...).
    int CurrentLook() const;

  protected:
    CSCheckBoxCtrlSkin* Skin() const;

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);

    int m_boxSide = 1;
    BOOL m_checked = FALSE;
    BOOL m_pressed = FALSE;
    RECT m_boxRect = {0, 0, 0, 0};

    DECLARE_MESSAGE_MAP()
};

// Tests: frees the surfaces that all check boxes share.
void ResetCheckBoxSurfaces();
