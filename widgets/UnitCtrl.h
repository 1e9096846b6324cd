// The window side of the value controls: IUnitCtrl, a window that belongs to
// a group, and CNumUnitCtrl, a window that also is a numeric model and takes
// part in its group's protocol.
#pragma once

#include "NumericCtrl.h"
#include "Wnd.h"

class ISyncCtrl;

class IUnitCtrl : public CWnd
{
  public:
    // Joins a group under a control id and takes the placeholder's place.
    virtual BOOL Attach(UINT id, ISyncCtrl* group) = 0;
    // Takes the group's model when enabled and different; TRUE when it did.
    virtual BOOL UpdateFromGroup() = 0;
    virtual void Redraw() = 0;
    virtual ISyncCtrl* GetGroup() const = 0;
    virtual UINT GetId() const = 0;
};

class CNumUnitCtrl : public IUnitCtrl, public CNumericCtrl
{
  public:
    CNumUnitCtrl() = default;

    BOOL Attach(UINT id, ISyncCtrl* group) override;
    BOOL UpdateFromGroup() override;
    // Invalidates the whole client area with erasing.
    void Redraw() override;
    ISyncCtrl* GetGroup() const override { return m_group; }
    UINT GetId() const override { return m_id; }

    // Creates or attaches the control's window in place of the dialog's
    // control with that id.
    virtual BOOL CreateFromPlaceholder(UINT id, CWnd* dialog) = 0;
    // Tells the group (or, alone, the parent through WM_COMMAND BN_CLICKED)
    // that the user changed the value.
    virtual void NotifyChange();
    // Leaves the group without being deleted.
    virtual void Detach();

  protected:
    // The dialog's control with that id and its client rectangle in the
    // dialog's client coordinates; null when there is none.
    static HWND FindPlaceholder(CWnd* dialog, UINT id, RECT* rect);
    // Destroys the placeholder and creates this control's window (an empty
    // text, the style given) as the dialog's child with that id at rect;
    // previous receives the window that preceded the placeholder in the
    // z-order.
    BOOL ReplacePlaceholder(HWND placeholder, const RECT& rect, CWnd* dialog, UINT id, DWORD style,
                            HWND* previous);
    // Sizes the window without moving it, right after previous in the
    // z-order (so the tab order and overlap stay the placeholder's), shows
    // it and invalidates it without erasing.
    void ShowInPlace(HWND previous, SIZE size);

    ISyncCtrl* m_group = nullptr;
    UINT m_id = 0;
};
