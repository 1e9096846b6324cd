// The product's controls panel, embedded on the right of the main dialog:
// the seven sharpening values, the noise-measurement region, the mask brush
// and its settings, and what OK does.
//
// The panel drives the live preview. Value changes are collected for 200 ms
// (each change starts the change timer again); when the timer fires and a
// value differs from its parameter, the values are written into the
// command's parameters and the preview job restarts. The two check boxes
// restart at once. OK closes the dialog only once a job with the current
// values has covered the whole working image: otherwise it starts that job
// and the dialog closes when the job is done.
//
// The brush settings are a parameter set of their own ("BrushSize",
// "BrushHardness", "BrushOpacity"), saved to the registry when the panel is
// destroyed. The set takes the command's name (its registry sub-key) and
// its saved values only when the panel's window is set up; a panel that was
// never shown saves its defaults under the registry root of the sets.
#pragma once

#include "NavigateBtn.h"
#include "ParameterSet.h"
#include "PluginChildDlg.h"
#include "PreviewWnd.h"
#include "SCheckBoxCtrl.h"
#include "SGroupBoxCtrl.h"
#include "SyncCtrl.h"
#include "TCButton.h"

#include <string>

class CGenericCommand;
class CPaintBrush;
class CToolView;

// The panel's template.
constexpr UINT IDD_CONTROLS = 3517;

// Ids of the brush settings in their set.
enum BrushSettingId
{
    BRUSH_SIZE = 8,
    BRUSH_HARDNESS = 9,
    BRUSH_OPACITY = 10,
};

// The mask brush of the view's brush tool and the values it is built from.
struct CBrushHolder
{
    CBrushHolder() = default;
    ~CBrushHolder();
    CBrushHolder(const CBrushHolder&) = delete;
    CBrushHolder& operator=(const CBrushHolder&) = delete;

    // Replaces the brush by a new one of the size with the current hardness
    // and opacity (percent), and keeps the size.
    void Rebuild(int size);

    CPaintBrush* m_pBrush = nullptr;
    int m_nOpacity = 255;
    int m_nHardness = 100;
    int m_nSize = 0;
};

// The help page for a plug-in file and the file name of its language
// library (an empty name stands for the default one): the plug-in's folder
// (the file's path up to its last backslash), "Help\", the library's
// two-letter language code and "\orbryn.html", enclosed in double quotes.
// The code is the first two of the name's last ten characters ("OB_EN_x64.dll"
// gives "EN"); a name under ten characters counts whole; "EN" when no code
// results.
std::string HelpPageCommand(const std::string& pluginFile, const std::string& libraryName);

class CControlsDlg : public CPluginChildDlg, public INavigatorHost
{
  public:
    // The brush settings registered with their limits and defaults: size
    // 6..300 (50), hardness 0..100 (50), opacity 1..100 (50).
    CControlsDlg();
    // Saves the brush settings to the registry; the brush goes with the
    // holder.
    ~CControlsDlg() override;

    UINT GetTemplateId() const override { return IDD_CONTROLS; }

    BOOL OnInitDialog() override;
    // Takes the command's parameters and the brush settings into the
    // controls (without a notification), and enables what belongs to them.
    void UpdateFromParameters() override;
    // The finished job's own rectangle becomes the last completed one; OK
    // is enabled again and the view composes the processed result.
    void OnProcessDone() override;
    void OnProcessAborted() override;
    // OK: see the file comment. A change still waiting for its timer is
    // taken first (written into the parameters when it differs), so OK
    // never closes with the values before it.
    BOOL CanClose() override;
    // Opens the help page of the loaded language beside the plug-in.
    BOOL OnHelp() override;
    // Moves the noise region on the navigator, measures the level there and
    // starts the change timer when it changed.
    void OpenNavigator() override;

    // Kills the change timer, sets it again with the elapse and empties the
    // command's preview rectangle (the view's next paint sets it to the
    // visible region); restartOnly: the timer restarts whatever the values.
    void StartChangeTimer(BOOL restartOnly, UINT elapse);
    // Restarts the preview job and disables OK until it ends; the focus
    // stays where it was (on Cancel when it was nowhere or on OK).
    void RequestRestart();
    // The presets combo loses its selection, then RequestRestart.
    void ClearPresetAndRestart();
    void EnableNoiseControls();
    void EnableBrushControls(BOOL enable);

    CParameterSet& GetBrushSettings() { return m_brushSettings; }
    const RECT& GetNoiseRegion() const { return m_noiseRegion; }
    float GetNoiseLevel() const { return m_fNoiseLevel; }
    CPreviewWnd& GetPreview() { return m_preview; }
    CSyncCtrl& GetGroup(UINT controlId);

    // The change timer (IDT_CHANGE, 1) while it is set, else 0.
    UINT_PTR m_nChangeTimer = 0;
    // Whether the owner processes the whole image after the dialog closed
    // with OK; the owner clears it before the dialog runs and nothing sets
    // it, so the final processing always happens inside the dialog.
    BOOL m_bProcessAfterClose = FALSE;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape belong to the main dialog around the panel.
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(UINT_PTR id);
    LRESULT OnToolChanged(WPARAM, LPARAM);
    LRESULT OnViewChanged(WPARAM, LPARAM);
    // Tooltip texts of the panel's controls come from the main dialog.
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    BOOL OnEraseBkgnd(HDC dc);

    CGenericCommand* Command() const;
    CToolView* View() const;
    // The owner's job source image; null without an owner.
    CBandedImage* JobSource() const;
    void OnValueGroup(UINT controlId);
    void OnCheckBox(UINT controlId);
    void OnBrushMode();
    // The change timer's work: a restart-only timer restarts; otherwise
    // values that differ from the parameters are written and the preview
    // restarts.
    void OnChangeTimer();
    // Writes the copies that differ into the parameters; true when any did.
    bool WriteChangedValues();
    void SetBrushSetting(int id, int value);
    int BrushSetting(int id) const;

    CParameterSet m_brushSettings;
    CNavigateBtn m_navigateBtn;
    CPreviewWnd m_preview;
    CSyncCtrl m_radius;
    CSyncCtrl m_edgeSharpness;
    CSyncCtrl m_lineContrast;
    CSyncCtrl m_noiseFactor;
    CSGroupBoxCtrl m_sharpeningGroup;
    CSGroupBoxCtrl m_noiseGroup;
    CSCheckBoxCtrl m_preventNoise;
    CSCheckBoxCtrl m_removeJpeg;
    CSyncCtrl m_brushSize;
    CSyncCtrl m_brushHardness;
    CSyncCtrl m_brushOpacity;
    CSGroupBoxCtrl m_brushGroup;
    CTCButton m_resetMaskBtn;
    CBrushHolder m_brushHolder;

  public:
    // What the view paints with: the holder's brush (null while none is
    // made) and the brush mode, 0 painting back toward the unchanged copy
    // and 1 toward the processed result (the radio pair 3206, 3207).
    CPaintBrush*& m_pBrush = m_brushHolder.m_pBrush;
    int m_nBrushMode = 0;

  protected:
    // The panel's copies of the command's parameters.
    int m_nRadius = 0;
    int m_nEdgeSharpness = 0;
    int m_nLineContrast = 0;
    float m_fNoiseLevel = 0.0f;
    int m_nNoiseFactor = 0;
    int m_bPreventNoise = 0;
    int m_bRemoveJpeg = 0;
    // Where the noise level is measured, in the job source image.
    RECT m_noiseRegion{0, 0, 0, 0};
    int m_bRestartOnly = 0;

    DECLARE_MESSAGE_MAP()
};
