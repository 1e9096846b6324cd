// The lowest layer of the main dialog family: a modal dialog that hosts one
// scrolling image view, created at run time in place of a placeholder
// control of its template, and behaves like a small frame around it: an
// optional dialog toolbar in place of another placeholder, an accelerator
// table, a small and a large icon (the small one drawn while minimised), a
// caption that shows the view's zoom, commands offered to the view first,
// the Ctrl key and the mouse wheel forwarded to the view under the cursor,
// command-UI updates of the toolbar and of every child window while the
// modal loop runs, tooltip texts named by the tool's id, and the view
// following the dialog's size.
#pragma once

#include "AfxString.h"
#include "Dialog.h"
#include "DlgToolBar.h"
#include "ImageViewInterfaces.h"
#include "ToolPalette.h"

// The layout of WM_GETMINMAXINFO's record.
struct MinMaxInfoLayout
{
    POINT reserved;
    POINT maxSize;
    POINT maxPosition;
    POINT minTrackSize;
    POINT maxTrackSize;
};

class CView;
class VImageViewHost;
struct CRuntimeClass;

class CDlgWithView : public CDialog, public VImageViewEvent
{
  public:
    // Loads the accelerator table, the caption string and the 16 x 16 image
    // of icon 128 from the current resource module (ids of 0, or missing
    // resources, leave them empty).
    CDlgWithView(UINT templateId, UINT acceleratorId, UINT captionId, CWnd* parent);
    ~CDlgWithView() override;

    // Makes the view of the class in place of the placeholder control (its
    // rectangle and id), hands it the image host and this dialog as its
    // zoom listener, shows it and runs its initial update. FALSE when the
    // placeholder is missing or the view cannot be made.
    BOOL CreateView(UINT placeholderId, CRuntimeClass* viewClass);
    // Makes the dialog toolbar (window id 0xE800, flat, with tooltips) from
    // the toolbar resource, without borders, at the placeholder's top-left
    // corner with the size its buttons need, and destroys the placeholder.
    // FALSE when the placeholder is missing or the bar or its resource
    // cannot be made.
    BOOL CreateToolBar(UINT placeholderId, UINT toolbarId);

    // The caption followed by " [percent%]".
    void OnZoomChanged(double zoom) override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Sets the small and the large icon.
    BOOL OnInitDialog() override;
    // Before each message the modal loop waits for: the toolbar's buttons
    // and every child window (by its control id) get their command-UI
    // update, routed through this dialog (so the view answers first).
    BOOL ContinueModal() override;

    CView* GetView() const { return m_pView; }
    CDlgToolBar& GetToolBar() { return m_toolBar; }
    CToolPalette& GetToolPalette() { return m_toolPalette; }
    HICON GetSmallIcon() const { return m_hIcon; }
    HACCEL GetAccelerators() const { return m_hAccel; }
    const CString& GetCaption() const { return m_caption; }

    // Set by the owner before the dialog runs.
    VImageViewHost* m_pImageHost = nullptr;

  protected:
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    // Minimised: the small icon centred in the client area.
    LRESULT OnPaintMessage(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    // The text of a tool is the string whose id is the tool's id.
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);

    CView* m_pView = nullptr;
    CDlgToolBar m_toolBar;
    // Kept with the dialog; its window is never made here.
    CToolPalette m_toolPalette;
    // The window size when the view was made: the smallest the user can
    // make the dialog.
    SIZE m_minTrackSize{0, 0};
    int m_nRightMargin = 0;
    int m_nBottomMargin = 0;
    HACCEL m_hAccel = nullptr;
    HICON m_hIcon = nullptr; // 16 x 16
    CString m_caption;
    WCHAR m_wideCaption[512] = {};

    DECLARE_MESSAGE_MAP()
};
