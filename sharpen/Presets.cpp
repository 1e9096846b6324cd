#include "Presets.h"

#include "AfxGlobals.h"
#include "SavePresetDlg.h"
#include "StdControls.h"
#include "WinDirectory.h"
#include "WinPath.h"
#include "WinShell.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

namespace
{
constexpr size_t kSuffixLength = sizeof(kPresetSuffix) - 1;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithSuffixIgnoringCase(const std::string& name)
{
    if (name.size() < kSuffixLength)
        return false;
    for (size_t i = 0; i < kSuffixLength; ++i)
        if (LowerAscii(name[name.size() - kSuffixLength + i]) != kPresetSuffix[i])
            return false;
    return true;
}

// One line of preset text: "name : value" with blanks, tabs and colons
// around the parts as the writer puts them (or not).
void ReadPresetLine(const std::string& line, CParameterSet& set)
{
    size_t nameStart = 0;
    while (nameStart < line.size() && IsBlank(line[nameStart]))
        ++nameStart;
    if (nameStart == line.size())
        return;
    size_t nameEnd = nameStart;
    while (nameEnd < line.size() && line[nameEnd] != ':' && !IsBlank(line[nameEnd]))
        ++nameEnd;
    CGenericParameter* parameter = set.FindByName(line.substr(nameStart, nameEnd - nameStart));
    if (!parameter)
        return;
    size_t valueStart = nameEnd;
    while (valueStart < line.size() && (line[valueStart] == ':' || IsBlank(line[valueStart])))
        ++valueStart;
    if (valueStart == line.size())
        return;
    size_t valueEnd = line.size();
    while (IsBlank(line[valueEnd - 1]))
        --valueEnd;
    // A value the parameter rejects leaves it at its default.
    parameter->Parse(line.substr(valueStart, valueEnd - valueStart));
}

// The text as the system's text mode writes it: every line feed becomes a
// carriage return and a line feed.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
} // namespace

std::string GetPresetFolder(const CProductIdentity& application)
{
    char appData[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, FALSE))
        return std::string();
    // Each level is created in turn; one that exists already is no error, and
    // a level that cannot be made shows when the file is opened.
    std::string folder = std::string(appData) + "\\Vantrel\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += application.ProductKey;
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += "\\" + application.Version;
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += "\\Presets\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string MakePresetFileName(const std::string& typed)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = typed.find_first_not_of(blanks);
    std::string name = first == std::string::npos ? std::string() : typed.substr(first);
    name.erase(name.find_last_not_of(blanks) + 1);
    if (name.size() < kSuffixLength ||
        name.compare(name.size() - kSuffixLength, kSuffixLength, kPresetSuffix) != 0)
        name += kPresetSuffix;
    return name;
}

bool IsPresetFileName(const std::string& fileName)
{
    for (char c : fileName)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    std::string_view base(fileName);
    if (base.size() >= kSuffixLength && base.substr(base.size() - kSuffixLength) == kPresetSuffix)
        base.remove_suffix(kSuffixLength);
    return base.empty() || base.find_first_not_of('.') != std::string_view::npos;
}

std::vector<std::string> ListPresetNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (folder.empty())
        return names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::string name = data.cFileName;
        if (name == "." || name == ".." || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            !EndsWithSuffixIgnoringCase(name))
            continue;
        names.push_back(name.substr(0, name.size() - kSuffixLength));
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
}

int ReadPresetText(std::istream& in, CParameterSet& set)
{
    if (in.fail())
        return -1;
    // Parameters that the text does not mention take their defaults.
    set.ResetToDefaults(true);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ReadPresetLine(line, set);
    }
    return 0;
}

int CCurrentPreset::Load(const std::string& path, CParameterSet& set) const
{
    const std::string posixPath = platform::ToPosixPath(path);
    std::error_code ec;
    if (path.empty() || std::filesystem::is_directory(posixPath, ec))
        return -1;
    std::ifstream file(posixPath, std::ios::binary);
    if (!file.is_open())
        return -1;
    return ReadPresetText(file, set);
}

int CCurrentPreset::WritePreset(const std::string& fileName, const CParameterSet& set)
{
    const std::string folder = GetPresetFolder();
    if (folder.empty() || !IsPresetFileName(fileName))
        return -2;
    const std::string path = folder + fileName;
    std::ofstream file(platform::ToPosixPath(path), std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return -2;
    std::ostringstream text;
    set.WriteText(text);
    file << WithCrLf(text.str());
    file.close();
    if (file.fail())
        return -2;
    m_Path = path;
    m_Name = fileName;
    return 0;
}

int CCurrentPreset::SaveAs(const CParameterSet& set)
{
    CSavePresetDlg dialog;
    if (dialog.DoModal() != IDOK)
        return -1;
    return WritePreset(dialog.m_Name.Str(), set);
}

int CCurrentPreset::Delete(bool allowUndo)
{
    if (m_Path.empty())
        return 0;
    // The shell takes a list of names ending with an empty one.
    const std::string names = m_Path + '\0';
    SHFILEOPSTRUCTA operation{};
    // The plug-in's thread has no main window of its own (the host's windows
    // are not the class library's), so the shell's questions have no owner.
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.fFlags = static_cast<FILEOP_FLAGS>(FOF_SILENT | (allowUndo ? FOF_ALLOWUNDO : 0));
    if (SHFileOperationA(&operation) != 0)
    {
        AfxMessageBox("Can't delete preset", MB_OK);
        return 0;
    }
    if (operation.fAnyOperationsAborted)
        return 0;
    m_Name.clear();
    m_Path.clear();
    return 1;
}

void CCurrentPreset::ListPresets(CComboBox& comboBox) const
{
    std::string folder = GetPresetFolder();
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    comboBox.ResetContent();
    comboBox.AddString("Default");
    for (const std::string& name : ListPresetNames(folder))
        comboBox.AddString(name.c_str());
    if (m_Name.empty())
        return;
    const std::string entry = m_Name.substr(0, m_Name.size() - std::min(m_Name.size(), kSuffixLength));
    const int index = comboBox.FindStringExact(-1, entry.c_str());
    if (index != CB_ERR)
        comboBox.SetCurSel(index);
}

CCurrentPreset& GetCurrentPreset()
{
    static CCurrentPreset current;
    return current;
}
