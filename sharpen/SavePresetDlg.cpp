#include "SavePresetDlg.h"

#include "AfxGlobals.h"
#include "Presets.h"
#include "WinDirectory.h"

namespace
{
bool FileExists(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}
} // namespace

CSavePresetDlg::CSavePresetDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSavePresetDlg::OnOK()
{
    CString typed;
    GetDlgItemText(IDC_PRESET_NAME, typed);
    const std::string name = MakePresetFileName(typed.Str());
    // Only a plain file name is looked up: a name that is a path must not
    // probe outside the presets folder (saving refuses it).
    if (IsPresetFileName(name))
    {
        const std::string folder = GetPresetFolder();
        if (!folder.empty() && FileExists(folder + name) &&
            AfxMessageBox(IDS_OVERWRITE_PRESET, MB_YESNO) != IDYES)
            return;
    }
    m_Name = CString(name);
    CDialog::OnOK();
}
