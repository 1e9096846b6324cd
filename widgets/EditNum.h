// CEditNum: a numeric field that takes a dialog placeholder's place: an
// inner edit that accepts only the characters of a number (CNEdit), a narrow
// drop button at its right (CEditNumButton) and, while that button is held,
// a popup slider below it (CEditNumSlider) that sets the value linearly or on
// a logarithmic scale. It reports to its parent as an edit does: EN_SETFOCUS
// and EN_KILLFOCUS when the focus enters or leaves its group of windows,
// EN_CHANGE at once for each reported change of its text, and EN_UPDATE when
// the text has rested for the commit delay.
#pragma once

#include "AfxString.h"
#include "OwnerDrawStandIn.h"
#include "StdControls.h"

class CEditNum;
class CEditNumSlider;

// The commit timer of the inner edit.
#define IDT_COMMIT 25

// exp(ln min + (ln max - ln min) x position / range), held to [min, max].
double LogPosToValue(double min, double max, double position, double range);

class CNEdit : public CEdit
{
  public:
    CNEdit();

    BYTE m_skipNextChange = 1;
    BYTE m_notify = 1;
    char m_decimal[10] = {};
    char m_negative[10] = {};
    CEditNum* m_field = nullptr;

  protected:
    void OnChange();
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnTimer(UINT_PTR id);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);

    DECLARE_MESSAGE_MAP()
};

class CEditNumButton : public CButton
{
  public:
    ~CEditNumButton() override;
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    BYTE m_capture = 0;
    BYTE m_pressed = 0;
    BYTE m_hover = 0;
    HWND m_popupWnd = nullptr;
    CEditNumSlider* m_popup = nullptr;
    CEditNum* m_field = nullptr;

  protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    // Puts the button back to a plain owner-drawn button, not pushed.
    void ResetStyle(BOOL pushed);

    DECLARE_MESSAGE_MAP()
};

class CEditNumSlider : public CWnd
{
  public:
    CEditNumSlider(double min, double max, double value, int scale, CNEdit* edit, CEditNum* field);

    double m_min, m_max, m_value;
    int m_scale;
    CNEdit* m_edit;
    CEditNum* m_field;
    // The tracking loop has run (it runs once, when the popup gets the focus).
    bool m_tracked = false;

    // The value at a point of the client area (x relative to the client).
    double ValueAt(int x) const;
    // The thumb's x in the track rectangle r.
    int ThumbAt(const RECT& r) const;

  protected:
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);

    DECLARE_MESSAGE_MAP()
};

class CEditNum : public CWnd
{
  public:
    CEditNum();
    ~CEditNum() override;

    virtual BOOL Init(UINT id, CWnd* parent, double min, double max, double value, int formatType, int scale,
                      int sliderWidth, int commitDelay, BOOL showButton, BOOL notify);
    virtual BOOL Init(UINT id, CWnd* parent, int min, int max, int value, int formatType, int scale,
                      int sliderWidth, int commitDelay, BOOL showButton, BOOL notify);
    virtual void SetValue(double value, BOOL force, BOOL notify);
    virtual void SetValue(int value, BOOL force, BOOL notify);
    virtual void Clamp();
    // A tooltip's TTN_SHOW or TTN_POP passed on to the parent, from the
    // field's own window handle.
    virtual BOOL ForwardToolTipNotify(UINT id, NMHDR* header, LRESULT* result);

    double GetValue();
    int GetInt();
    void SetRange(double min, double max);
    void SetFormatType(int type);
    // The number in the text (the edit's when null).
    double ParseText(LPCSTR text = nullptr) const;
    CString FormatValue() const;
    CString FormatValue(double value) const;
    // The step of the wheel and the arrow keys for the format type.
    double Step() const;

    // Whether the window belongs to the field's group (null does not).
    bool InGroup(HWND other) const;
    // WM_COMMAND to the parent with the code.
    void Notify(WORD code);

    double m_value = 0;
    double m_min = 0;
    double m_max = 0;
    int m_sliderWidth = 100;
    CNEdit* m_edit;
    CEditNumButton* m_button;
    int m_scale = 0;
    int m_id = 0;
    int m_commitDelay = 0;
    CString m_format;
    int m_formatType = 3;
    BYTE m_showButton = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  protected:
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    void OnEnable(BOOL enable);
    void OnLButtonDown(UINT flags, CPoint point);
    // TTN_NEEDTEXTA passed on to the parent as the field's control id's.
    BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);
    void Layout();

    DECLARE_MESSAGE_MAP()
};

// The family's own theme state for the drop button, process-wide.
struct CEditNumTheme
{
    HMODULE module = nullptr;
    void* openThemeData = nullptr;
    void* closeThemeData = nullptr;
    void* drawThemeBackground = nullptr;
    bool usable = false;
};
CEditNumTheme& GetEditNumTheme();
// The drop button's face in a state (1 normal, 2 hot, 3 pressed, 4
// disabled) with its down arrow.
void DrawDropButtonFace(HDC dc, int state, const RECT& rect);
