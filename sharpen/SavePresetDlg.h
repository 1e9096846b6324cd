// The preset-name dialog: asks for the name of the preset to save (template
// 3357 of the language library, edit 2001). OK turns the typed text into a
// preset file name (MakePresetFileName) and, when a file of that name is
// already in the presets folder, asks the language library's string 32802
// (Yes / No) first: No keeps the dialog open for another name.
#pragma once

#include "Dialog.h"

class CSavePresetDlg : public CDialog
{
  public:
    enum
    {
        IDD = 3357
    };
    // The edit control that takes the name.
    static constexpr int IDC_PRESET_NAME = 2001;
    // The overwrite question.
    static constexpr UINT IDS_OVERWRITE_PRESET = 32802;

    explicit CSavePresetDlg(CWnd* parent = nullptr);

    // After IDOK: the chosen file name, ".preset" included.
    CString m_Name;

  protected:
    void OnOK() override;
};
