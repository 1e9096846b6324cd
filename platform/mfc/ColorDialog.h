// The class library's colour dialog. It is a dialog of the class library's
// own, built from a template in memory: edits for red, green and blue (0 to
// 255), a swatch of the colour they make, OK (the default button) and
// Cancel. Run headless it answers as a user pressing OK would: IDOK with the
// initial colour; under the test driver a script types into the edits and
// presses the buttons like in any dialog. GetColor answers the colour chosen
// with OK (the initial colour until then); Cancel changes nothing.
#pragma once

#include "Dialog.h"

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_ANYCOLOR 0x00000100

// The controls of the dialog.
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_CURRENT 709

struct CHOOSECOLORA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
};

class CColorDialog : public CDialog
{
  public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    ~CColorDialog() override;

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour);

    CHOOSECOLORA m_cc{};

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnChannelChange();
    void OnPaint();
    // The channel typed into an edit; false when it is not a number from 0
    // to 255.
    bool ReadChannel(int id, int& value) const;

    COLORREF m_shown = 0; // the colour the edits make
    COLORREF m_custom[16] = {};

    DECLARE_MESSAGE_MAP()
};
