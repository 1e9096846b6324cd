// List and combo boxes whose items carry a wide display text beside the
// 8-bit item text that goes to the system control: the control keeps the
// display texts in slots of its own and draws them with DrawTextW. The
// preferences use the list for their pages and the combo boxes for the
// matte and language choices.
#pragma once

#include "OwnerDrawStandIn.h"
#include "StdControls.h"

// Display-text slots: one per item index 0 to 169, 127 characters each.
inline constexpr int kDisplaySlots = 170;
inline constexpr int kDisplaySlotChars = 128;

class CUNIListBox : public CListBox
{
  public:
    // LB_INSERTSTRING's answer; on success the display text (cut to 127
    // characters) goes to the slot of the index the list answered, to none
    // outside 0 to 169.
    int InsertItem(int index, LPCWSTR displayText, LPCSTR itemText);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    LPCWSTR DisplayText(int index) const;

    WCHAR m_texts[kDisplaySlots][kDisplaySlotChars] = {};

  protected:
    void PreSubclassWindow() override;
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CCustComboBox : public CComboBox
{
  public:
    // The colours are taken once, here.
    CCustComboBox();
    int InsertItem(int index, LPCWSTR displayText, LPCSTR itemText);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    // The item height stays as the system sets it.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    LPCWSTR DisplayText(int index) const;

    COLORREF m_selectedBackground;
    COLORREF m_text;
    COLORREF m_selectedText;
    COLORREF m_background;
    WCHAR m_texts[kDisplaySlots][kDisplaySlotChars] = {};

  protected:
    void PreSubclassWindow() override;
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
