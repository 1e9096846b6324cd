// The class library's dialog data exchange: DoDataExchange moves values
// between a window's controls and its members through the DDX_ functions,
// in the direction CDataExchange says (UpdateData(TRUE) reads the controls,
// UpdateData(FALSE) writes them).
//
// A control that the exchange names and the window lacks fails the exchange
// (UpdateData answers FALSE) instead of going on with nothing.
#pragma once

#include "AfxString.h"
#include "WinUser.h"

class CWnd;

// Thrown by CDataExchange::Fail and caught by UpdateData.
class CDataExchangeFailure
{
};

class CDataExchange
{
  public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {
    }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control with the id, or Fail.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
    [[noreturn]] void Fail();
};

// The control's text.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// Subclasses the control with the object (once).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// A check box's state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The index of the checked button of the radio group that starts at the id
// (up to the next control with WS_GROUP); -1 when none is checked.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
