// Presets: named snapshots of the command's parameter set, each a small text
// file in the user's roaming application-data folder, below
// "\Vantrel\<product key>\<version>\Presets\".
//
// A preset file is named after the preset with the suffix ".preset" and holds
// the set's preset text (CParameterSet::WriteText): the set's name on the
// first line, then one line per flagged parameter, "\t<name> : <value>".
// Files are written with CRLF line ends, as the system's text mode writes
// them, and read whether their lines end in CRLF or LF.
//
// The process keeps one current preset (its file name and path), empty for
// "Default"; it lasts while the plug-in stays loaded and is never stored.
//
// Preset names are file names, never paths: a name holding one of
// \ / : * ? " < > |, a control character, or nothing but dots is refused
// (SaveAs answers -2) and nothing is written, probed or deleted outside the
// presets folder. When the application-data folder cannot be had there is
// no presets folder: saving answers -2 and the list holds only "Default".
//
// Results: 0 success; -1 cancelled by the user or a file that cannot be
// read; -2 a preset file that cannot be created (or a refused name).
// All operations run on the host's thread.
#pragma once

#include "ParameterSet.h"
#include "ProductIdentity.h"

#include <iosfwd>
#include <string>
#include <vector>

class CComboBox;

// The suffix of preset files.
inline constexpr char kPresetSuffix[] = ".preset";

// The presets folder of the application, ending with a backslash; every
// missing level is created (failures are ignored). Empty when the shell
// cannot name the application-data folder.
std::string GetPresetFolder(const CProductIdentity& application = GetProductIdentity());

// The file name that a typed preset name stands for: the text without blanks
// at either end, with ".preset" appended unless its last seven characters
// are exactly (case-sensitive) ".preset". An empty text gives ".preset".
std::string MakePresetFileName(const std::string& typed);

// Whether a file name is one a preset may have (see above): no separator,
// drive colon, wildcard, quote, redirection mark, bar or control character,
// and not nothing but dots before its ".preset" suffix.
bool IsPresetFileName(const std::string& fileName);

// The list names of the presets in a folder (ending in a separator): every
// entry that is not a folder and whose name ends in ".preset" without regard
// to case, without that suffix, in the file system's order. Empty for an
// empty folder path.
std::vector<std::string> ListPresetNames(const std::string& folder);

// Reads preset text into the set: flagged parameters first return to their
// defaults, then every line "name : value" whose name is a parameter's
// registration name hands its value to the parameter's Parse (a value it
// rejects leaves the default). -1, with the set unchanged, when the stream
// is already in a failed state; else 0.
int ReadPresetText(std::istream& in, CParameterSet& set);

class CCurrentPreset
{
  public:
    // Stored unchanged. Callers pass the file name with its ".preset" suffix
    // and the full path, both empty for "Default".
    void SetName(const std::string& name) { m_Name = name; }
    void SetPath(const std::string& path) { m_Path = path; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetPath() const { return m_Path; }

    // Reads a preset file into the set: -1 (set unchanged) when it cannot be
    // opened, else ReadPresetText's answer. The current preset stays as it
    // is; the caller records name and path after a successful load.
    int Load(const std::string& path, CParameterSet& set) const;
    // Asks for a name (the preset-name dialog) and writes the set's text to
    // the presets folder: -1 when the user cancels, -2 when the file cannot
    // be created or written, 0 otherwise; on success the saved preset becomes
    // the current one.
    int SaveAs(const CParameterSet& set);
    // Deletes the current preset's file through the shell (into the recycle
    // bin when allowUndo is set; the shell may ask to confirm): 1 when it
    // was deleted (the current preset is then "Default"), 0 otherwise. A
    // failed deletion shows "Can't delete preset".
    int Delete(bool allowUndo);
    // Refills the preset list: "Default", then the presets of the folder;
    // the current preset is selected again.
    void ListPresets(CComboBox& comboBox) const;

  private:
    // Writes the set's text to the presets folder under a file name the
    // dialog chose; 0 or -2.
    int WritePreset(const std::string& fileName, const CParameterSet& set);

    std::string m_Name;
    std::string m_Path;
};

// The process-wide current preset, created on first use.
CCurrentPreset& GetCurrentPreset();
