// The image view of the main plug-in dialog: the zoom, hand and mask-brush
// tools, zoom commands and the wheel, and the step that produces what the
// user sees and what the host finally receives: the command's processed
// result and the unchanged copy of the working image composed through the
// mask that the brush paints, written into the host's working image.
//
// A mask value is the weight of the unchanged copy: 0 shows the processed
// result, 255 the unchanged copy. Mask 0 (brush mode 0) resets to 0, mask 1
// (brush mode 1) to 255. The view never reads the command's result while a
// job runs: recomposing and painting toward the result wait for the job's
// done message.
#pragma once

#include "CmdUI.h"
#include "ImageView.h"

class CControlsDlg;
class CGenericCommand;
class CPaintBrush;
class CPluginMainDlg;

class CToolView : public CImageView
{
    DECLARE_DYNCREATE(CToolView)

  public:
    // Display mode 0: the unchanged copy until the first preview is done.
    CToolView();
    ~CToolView() override;

    int GetTool() override { return m_nTool; }
    void SetTool(int commandId) override { OnToolCommand(UINT(commandId)); }
    // Selects a tool: tells the panel, makes the brush mode's mask on the
    // brush's first use, and recomposes.
    void OnToolCommand(UINT id);
    void OnDraw(CDC* dc) override;

    // Composes the result and the unchanged copy through the brush mode's
    // mask into the host's working image (nothing while a job runs).
    void Recompose();
    // Resets the brush mode's mask (mask-brush tool only) and recomposes.
    void ResetMask();
    // A dab of the brush at the client point, toward the copy or the result
    // by the buttons in the key flags; moves paint one pixel or more from
    // the last dab.
    void PaintAt(POINT point, UINT keyFlags, bool isMove);
    // Moves the mask under the brush at the image point toward the copy or
    // toward the result, as Apply moves the image.
    void UpdateMask(POINT imagePoint, bool towardCopy);

    // The main dialog, set by the panel (else the parent window).
    void SetMainDialog(CPluginMainDlg* dialog) { m_pMainDlg = dialog; }
    CBandedImage* GetMask(int mode) const { return mode == 0 ? m_pMask0 : m_pMask1; }
    CBandedImage* GetUnchangedCopy() const { return m_pUnchanged; }
    bool IsOutlineVisible() const { return m_bOutlineVisible != FALSE; }
    UINT_PTR GetRegionTimer() const { return m_nRegionTimer; }
    UINT_PTR GetOutlineTimer() const { return m_nOutlineTimer; }
    POINT GetPointer() const { return m_pointer; }

  protected:
    CPluginMainDlg* MainDialog() const;
    CGenericCommand* Command() const;
    CControlsDlg* Panel() const;
    CPaintBrush* Brush() const;
    int BrushMode() const;
    void NotifyPanel(UINT message) const;
    // Makes and fills the unchanged copy from the host's original.
    void RefreshUnchangedCopy();
    CBandedImage*& MaskOf(int mode) { return mode == 0 ? m_pMask0 : m_pMask1; }
    BOOL& UntouchedOf(int mode) { return mode == 0 ? m_bMask0Untouched : m_bMask1Untouched; }
    // The brush mode's mask, made (and reset) when missing.
    CBandedImage* EnsureMask(int mode);
    void HandDrag(POINT start);

    void OnZoomIn();
    void OnZoomOut();
    void OnToolRange(UINT id);
    // The tool command's button or menu item is checked when it names the
    // current tool.
    void OnUpdateToolRange(CCmdUI* cmdUI);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    LRESULT OnSetCursorMessage(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    LRESULT OnRecompose(WPARAM, LPARAM);
    LRESULT OnResetMask(WPARAM, LPARAM);

    int m_nTool;
    HCURSOR m_hZoomCursor = nullptr;
    HCURSOR m_hHandCursor = nullptr;
    CPluginMainDlg* m_pMainDlg = nullptr;
    UINT_PTR m_nRegionTimer = 0;
    UINT_PTR m_nOutlineTimer = 0;
    POINT m_pointer{0, 0};
    BOOL m_bCaptured = FALSE;
    POINT m_lastDab{0, 0};
    POINT m_previousPointer{0, 0};
    BOOL m_bOutlineVisible = FALSE;
    CBandedImage* m_pMask0 = nullptr;
    CBandedImage* m_pMask1 = nullptr;
    CBandedImage* m_pUnchanged = nullptr;
    BOOL m_bMask0Untouched = TRUE;
    BOOL m_bMask1Untouched = TRUE;
    // The pointer position seen at the outline timer's previous tick.
    POINT m_outlineTick{INT32_MIN, INT32_MIN};

    DECLARE_MESSAGE_MAP()
};
