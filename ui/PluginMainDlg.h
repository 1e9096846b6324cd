// The generic main dialog of a filter plug-in, as far as the filter run
// builds, configures and destroys it: the fields its owner sets before the
// modal run, and the view preferences, a parameter set of the dialog's own
// that remembers where the dialog was, how large it was and how the view
// shows an image (mattes, checkerboard, the interface language).
//
// The view preferences are registered when the dialog is built (with the
// default size 800 x 600), get the command's name (their registry sub-key)
// and their saved values when the dialog window is set up, and are saved
// when the dialog is destroyed, whatever the dialog's result. A dialog that
// never opened saves its defaults under the registry root of the sets.
#pragma once

#include "BandedImage.h"
#include "ParameterSet.h"
#include "ProcessDlg.h"
#include "ResizableGrip.h"
#include "SnapshotHistory.h"
#include "TCButton.h"

#include <map>
#include <string>

class CPluginChildDlg;
struct CRuntimeClass;

// Ids of the view preferences in their set.
enum ViewPreferenceId
{
    VP_DIALOG_PLACEMENT_LEFT = 0,
    VP_DIALOG_PLACEMENT_TOP = 1,
    VP_DIALOG_WIDTH = 2,
    VP_DIALOG_HEIGHT = 3,
    VP_CHECKER_MATTE_1 = 10,
    VP_CHECKER_MATTE_2 = 11,
    VP_SELECTION_MATTE = 12,
    VP_CHECKER_SIZE = 13,
    VP_LANGUAGE = 14,
    VP_CUSTOM_MATTE_COLOR = 15,
};

class CPluginMainDlg : public CProcessDlg, public CResizableGrip
{
  public:
    // The dialog on its template, with its caption string, toolbar and the
    // class of its view; registers the view preferences last.
    CPluginMainDlg(UINT captionId, UINT toolbarId, CRuntimeClass* viewClass, UINT templateId);
    // Saves the view preferences and frees the snapshots still held.
    ~CPluginMainDlg() override;

    // The owner's default window size: stored, and with the work area
    // measured anew, the defaults and values of "DialogWidth",
    // "DialogHeight" (the size) and "DialogPlacementLeft",
    // "DialogPlacementTop" (centred in the work area), each limited to the
    // parameter's range.
    void SetDefaultSize(int width, int height);

    // Called after the preferences dialog closed with OK.
    virtual void OnPreferencesApplied() {}
    // Enables or disables OK; a disabled OK (or a busy dialog) hands the
    // focus to the view first.
    virtual void EnableOK(BOOL enable);
    virtual BOOL IsBusy() { return FALSE; }
    // Registers the ten view preferences, their ranges and defaults taken
    // from the work area and the current default size.
    virtual void RegisterViewPreferences();
    // The command's name: the registry sub-key of the view preferences.
    virtual std::string GetCommandName() const;
    // Copies the display preferences into the view: checkerboard size,
    // selection matte, the two checkerboard colours.
    virtual void ApplyViewPreferences();
    // The preferences command (button 1057): the panel's pages (all of the
    // table's when it names none, and its extra pages) in a preferences
    // dialog over the view preferences; on OK the view takes them and is
    // drawn again.
    virtual void OnPreferences();
    // The top of the presets area (control 1049) in client coordinates.
    virtual int ControlsTop();

    // The grip sits in this dialog's corner.
    CWnd* GetResizableWnd() const override { return const_cast<CPluginMainDlg*>(this); }

    // Loads the view preferences, makes the view, the toolbar and the size
    // grip, hands the command its images, embeds the panel, sets up the
    // preset and preferences buttons, lays the dialog out from the
    // preferences (never smaller than its minimum size) and sets the first
    // zoom. A dialog that cannot make its view, toolbar, grip or panel is not
    // left half built: it ends with IDCANCEL and answers FALSE.
    BOOL OnInitDialog() override;
    // The wide caption followed by " [percent%]"; static 1044 shows
    // "percent%".
    void OnZoomChanged(double zoom) override;
    // Hands the command the job source and the unchanged copy, then restarts.
    int RestartPreview(BOOL delayed) override;
    void OnProcessDone() override;
    void OnProcessAborted() override;
    SIZE GetMinimumSize() const { return m_minimumSize; }
    // The client size the remembered layout was taken at.
    SIZE GetReferenceSize() const { return m_minTrackSize; }
    // The job source image (handed to every job) and the source of the last
    // completed job.
    CBandedImage& GetJobSource() { return m_jobSource; }
    CBandedImage& GetCompletedSource() { return m_completedSource; }
    CTCButton& GetSavePresetButton() { return m_savePreset; }
    CTCButton& GetDeletePresetButton() { return m_deletePreset; }
    CTCButton& GetPreferencesButton() { return m_preferences; }
    // The client rectangle a control had when the dialog was laid out.
    const std::map<int, RECT>& GetLayout() const { return m_layout; }

    CParameterSet& GetViewPreferences() { return m_viewPreferences; }
    // Set when OK started the final job: its done message closes the dialog.
    BOOL IsCloseWhenDone() const { return m_bCloseWhenDone; }
    void SetCloseWhenDone(BOOL closeWhenDone) { m_bCloseWhenDone = closeWhenDone; }
    const CParameterSet& GetViewPreferences() const { return m_viewPreferences; }
    const CSnapshotHistory& GetHistory() const { return m_history; }
    SIZE GetDefaultSize() const { return m_defaultSize; }

    // ---- set by the owner before the modal run -------------------------
    // (and the image host and command of the layers below)
    // The product's panel; not owned, null for none.
    CPluginChildDlg* m_pPanel = nullptr;
    // The preset controls are set up and shown.
    BOOL m_bPresetsShown = TRUE;
    // The first zoom is the fit-to-window zoom, at least 100 %.
    BOOL m_bZoomAtLeast100 = FALSE;

    // ---- preferences (PluginMainDlgPreferences.cpp) ---------------------
    // A new page for a template of the preference page table (3352, 3354,
    // 3360), created with no window; null for any other id, and for 3360
    // when no language library was found.
    virtual CDialog* CreatePreferencePage(UINT templateId);
    // ---- end of preferences -----------------------------------------------

  protected:
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    BOOL OnQueryEndSession();
    void OnHelp();
    void OnPreferencesButton() { OnPreferences(); }
    void OnSavePreset();
    void OnDeletePreset();
    void OnPresetChosen();
    // Refills the presets combo box with the current preset selected.
    void FillPresets();
    // Tooltip texts of any control: the string of the tool's id through the
    // panel.
    BOOL OnNeedText(UINT id, NMHDR* header, LRESULT* result);
    // The dialog ends cancelled: a step of the set-up failed.
    BOOL FailInitialisation();
    // The panel's part of the set-up; FALSE when the panel cannot be made.
    BOOL EmbedPanel();
    // The preset and preferences buttons, framed flat (panel) or not.
    void SetUpPresetControls(BOOL framed);
    // Moves and sizes the dialog from the placement preferences, at least
    // its minimum size.
    void ApplyPlacement();
    void SetFirstZoom();
    // With the history enabled (never): a snapshot of the command's
    // parameters, the first one resetting the history.
    void TakeSnapshot(bool first);
    // Keeps a control's client rectangle for the size handler.
    void RememberControlRect(int id);
    // The remembered rectangle moved by the offset and grown by the growth.
    void MoveControl(int id, int dx, int dy, int growX, int growY);

    CTCButton m_savePreset, m_deletePreset, m_preferences;
    UINT m_nCaptionId;
    UINT m_nToolbarId;
    CRuntimeClass* m_pViewClass;

    // The images of the preview jobs: the job source, and the source of
    // the last completed job.
    CBandedImage m_jobSource;
    CBandedImage m_completedSource;
    SIZE m_defaultSize{800, 600};
    SIZE m_minimumSize{0, 0};
    // Set when OK started the final job: its done message closes the dialog.
    BOOL m_bCloseWhenDone = FALSE;
    // The command of the last completed job.
    CGenericCommand* m_pPreviousCommand = nullptr;
    BOOL m_bToolbarWanted = TRUE;
    // The snapshot history's image flag and byte count.
    BOOL m_bSnapshotImage = TRUE;
    int m_nSnapshotBytes = 0;
    // Set once the dialog window is set up; moves before that are not
    // remembered.
    BOOL m_bInitialised = FALSE;
    // Undo snapshots of the parameters; never enabled, so it stays empty.
    CSnapshotHistory m_history;
    // Client rectangles of the controls that follow the dialog's size.
    std::map<int, RECT> m_layout;
    CParameterSet m_viewPreferences;
    BOOL m_bHistoryEnabled = FALSE;
    BOOL m_bSnapshotPending = FALSE;
    BOOL m_bSnapshotOnDone = TRUE;

    DECLARE_MESSAGE_MAP()
};
