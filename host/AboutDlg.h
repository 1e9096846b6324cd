// The About box: a small modal dialog (template 3347 of the language
// library, no owner) with four lines of text, by default the built-in ones,
// replaced from the version information of the loaded language library. A
// click anywhere in the box closes it.
#pragma once

#include "AfxString.h"
#include "Dialog.h"

#include <string>

// The About box's template and its four text controls.
constexpr UINT IDD_ABOUTBOX = 3347;
constexpr int IDC_ABOUT_PRODUCT = 1058;
constexpr int IDC_ABOUT_LEGAL = 1059;
constexpr int IDC_ABOUT_TRADEMARKS = 1060;
constexpr int IDC_ABOUT_COMMENTS = 1061;

class CAboutDlg : public CDialog
{
  public:
    explicit CAboutDlg(CWnd* owner = nullptr);

    // Replaces the lines from version information read with
    // GetFileVersionInfoA: for each language and code page of
    // "\VarFileInfo\Translation", in order, each value present: "Comments"
    // replaces the comments, "LegalTrademarks" the trademarks, "ProductName"
    // the product line, "ProductVersion" appends " Version " and itself to
    // the product line, "LegalCopyright" replaces the legal notice and
    // "CompanyName" is appended to it. Later entries override earlier ones
    // the same way.
    void TakeVersionTexts(const void* versionInfo);

    // Writes the four lines into their controls.
    BOOL OnInitDialog() override;

    CString m_product;    // "Vantrel plug-in"
    CString m_legal;      // the maker's legal notice
    CString m_trademarks; // the maker's company name
    CString m_comments;   // what the plug-in is

  protected:
    void OnLButtonUp(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
