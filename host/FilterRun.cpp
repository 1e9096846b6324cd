// The filter run: the result in the image holder's working image, through
// the modal dialog or, when the host asked for none, by the command on the
// host's thread.
#include "OrbrynApp.h"

#include "CmdOrbryn.h"
#include "ControlsDlg.h"
#include "MaskMerge.h"
#include "OrbrynMainDlg.h"
#include "PluginInterface.h"

namespace
{
// Frees the application's language library when the run ends, whichever
// way it ends.
class CLanguageLibraryScope
{
  public:
    explicit CLanguageLibraryScope(CPluginApp& app) : m_app(&app) {}
    ~CLanguageLibraryScope() { Release(); }
    CLanguageLibraryScope(const CLanguageLibraryScope&) = delete;
    CLanguageLibraryScope& operator=(const CLanguageLibraryScope&) = delete;

    void Release()
    {
        if (m_app)
            m_app->FreeResourceDll();
        m_app = nullptr;
    }

  private:
    CPluginApp* m_app;
};

int16_t HostCodeOf(int32_t code)
{
    return code == CORE_OUT_OF_MEMORY ? memFullErr : userCanceledErr;
}
} // namespace

bool COrbrynApp::Run()
{
    if (!m_resourceModule && !LoadResourceDll())
        return false;
    CLanguageLibraryScope library(*this);
    UpdateFoundLanguageNames();

    // Built and destroyed on both roads: their destruction saves the view
    // preferences and the brush settings.
    COrbrynMainDlg dialog;
    CControlsDlg panel;

    bool processHere = !ShowDialog;
    if (ShowDialog)
    {
        dialog.SetDefaultSize(1024, 768);
        panel.m_bProcessAfterClose = FALSE;
        dialog.m_bPresetsShown = TRUE;
        dialog.m_bZoomAtLeast100 = TRUE;
        dialog.m_pImageHost = &m_imageHolder;
        dialog.m_pCommand = m_command.get();
        dialog.m_pPanel = &panel;
        if (dialog.DoModal() != IDOK)
        {
            library.Release();
            return false;
        }
        m_command->m_parameters.Save();
        processHere = panel.m_bProcessAfterClose != FALSE;
    }
    if (processHere)
    {
        const int32_t code = ProcessDirectly();
        if (code != 0)
        {
            SetRunFailure(HostCodeOf(code));
            library.Release();
            return false;
        }
    }
    library.Release();
    return true;
}

int32_t COrbrynApp::ProcessDirectly()
{
    CBandedImage* source = m_imageHolder.GetImage();
    CBandedImage* mask = m_imageHolder.GetMask();
    // The command writes every pixel of the destination (and makes it a
    // copy of the source when it fails), so it starts without the source's
    // pixels.
    CBandedImage destination;
    int32_t code = destination.CreateLike(source->GetWidth(), source->GetHeight(), *source).GetCode();
    if (code == 0)
    {
        CJobDesc job;
        job.m_pSource = source;
        job.m_pDestination = &destination;
        job.m_pMask = mask;
        code = m_command->Process(job);
    }
    // The values the run used are kept, whatever became of it.
    m_command->m_parameters.Save();
    if (code == 0 && IsImageCreated(&destination) && IsImageCreated(mask) && IsImageCreated(source))
    {
        CBandedImage merged;
        code = MaskMerge(source, &destination, &merged, mask, 0, nullptr).GetCode();
        if (code == 0)
            code = destination.MoveFrom(merged).GetCode();
    }
    // The result takes the working image's place; on every failure the
    // working image stays as it was read.
    if (code == 0)
        code = source->MoveFrom(destination).GetCode();
    return code;
}
