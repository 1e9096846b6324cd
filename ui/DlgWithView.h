// The lowest layer of the main dialog family: a modal dialog that hosts one
// scrolling image view, created at run time in place of a placeholder
// control of its template, and behaves like a small frame around it: an
// accelerator table, a caption that shows the view's zoom, commands offered
// to the view first, the Ctrl key and the mouse wheel forwarded to the view
// under the cursor, and the view following the dialog's size.
#pragma once

#include "AfxString.h"
#include "Dialog.h"
#include "ImageViewInterfaces.h"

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
    // Loads the accelerator table and the caption string of the current
    // resource module (ids of 0, or missing resources, leave them empty).
    CDlgWithView(UINT templateId, UINT acceleratorId, UINT captionId, CWnd* parent);
    ~CDlgWithView() override;

    // Makes the view of the class in place of the placeholder control (its
    // rectangle and id), hands it the image host and this dialog as its
    // zoom listener, shows it and runs its initial update. FALSE when the
    // placeholder is missing or the view cannot be made.
    BOOL CreateView(UINT placeholderId, CRuntimeClass* viewClass);

    // The caption followed by " [percent%]".
    void OnZoomChanged(double zoom) override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;

    CView* GetView() const { return m_pView; }
    HACCEL GetAccelerators() const { return m_hAccel; }
    const CString& GetCaption() const { return m_caption; }

    // Set by the owner before the dialog runs.
    VImageViewHost* m_pImageHost = nullptr;

  protected:
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);

    CView* m_pView = nullptr;
    // The window size when the view was made: the smallest the user can
    // make the dialog.
    SIZE m_minTrackSize{0, 0};
    int m_nRightMargin = 0;
    int m_nBottomMargin = 0;
    HACCEL m_hAccel = nullptr;
    CString m_caption;
    WCHAR m_wideCaption[512] = {};

    DECLARE_MESSAGE_MAP()
};
