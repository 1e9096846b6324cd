#include "WinShell.h"

#include "PlatformRoot.h"
#include "WinError.h"
#include "WinFile.h"
#include "WinMessageBox.h"
#include "WinPath.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The names of a zero-separated list ending with an empty name.
std::vector<std::string> SplitNameList(LPCSTR list)
{
    std::vector<std::string> names;
    for (const char* p = list; *p; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

// The shell's question before deleting: true when the user answers Yes.
bool ConfirmShellDelete(HWND owner, const std::vector<std::string>& names, bool toBin)
{
    std::string text;
    if (names.size() == 1)
        text = "Do you want to " + std::string(toBin ? "move '" : "permanently delete '") + names[0] + "'" +
               (toBin ? " to the Recycle Bin?" : "?");
    else
        text = "Do you want to " + std::string(toBin ? "move these " : "permanently delete these ") +
               std::to_string(names.size()) + " items" + (toBin ? " to the Recycle Bin?" : "?");
    const char* caption = names.size() == 1 ? "Delete File" : "Delete Multiple Items";
    return MessageBoxA(owner, text.c_str(), caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

void ShowShellDeleteError(HWND owner, const std::string& name, DWORD error)
{
    const std::string text =
        "Cannot delete '" + name + "': " +
        (error == ERROR_FILE_NOT_FOUND  ? std::string("the file cannot be found.")
         : error == ERROR_ACCESS_DENIED ? std::string("access is denied.")
                                        : "error " + std::to_string(static_cast<unsigned long>(error)) + ".");
    MessageBoxA(owner, text.c_str(), "Error Deleting File", MB_OK | MB_ICONERROR);
}

bool Exists(const std::string& posixPath)
{
    struct stat st;
    return ::lstat(posixPath.c_str(), &st) == 0;
}

// Deletes a file, a link or a folder with its contents; 0 or the error.
DWORD DeletePermanently(const std::string& posixPath)
{
    std::error_code ec;
    std::filesystem::remove_all(posixPath, ec);
    return ec ? platform::ErrorFromErrno(ec.value()) : ERROR_SUCCESS;
}

// Moves a name into the recycle bin under a name of its own there; false
// when it cannot be moved (the caller then deletes it).
bool MoveToRecycleBin(const std::string& posixPath)
{
    const std::string root = platform::PlatformRoot();
    const std::string bin = root + "/RecycleBin";
    if (root.empty() || !platform::MakeDirectories(bin))
        return false;
    static std::atomic<unsigned> counter{0};
    const std::string name(platform::PathFileName(posixPath));
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string target =
            bin + "/" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" + name;
        if (Exists(target))
            continue;
        return ::rename(posixPath.c_str(), target.c_str()) == 0;
    }
    return false;
}
} // namespace

BOOL SHGetSpecialFolderPathA(HWND /*owner*/, LPSTR path, int csidl, BOOL /*create*/)
{
    if (!path || (csidl & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string root = platform::PlatformRoot();
    if (root.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string folder = root + "/AppData/Roaming";
    if (folder.size() + 1 > MAX_PATH)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    if (!platform::MakeDirectories(folder))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string windowsForm = platform::ToWindowsPath(folder);
    std::memcpy(path, windowsForm.c_str(), windowsForm.size() + 1);
    return TRUE;
}

int SHFileOperationA(LPSHFILEOPSTRUCTA fileOp)
{
    if (!fileOp)
        return ERROR_INVALID_PARAMETER;
    fileOp->fAnyOperationsAborted = FALSE;
    if (fileOp->wFunc != FO_DELETE)
        return ERROR_NOT_SUPPORTED;
    if (!fileOp->pFrom || !*fileOp->pFrom)
        return ERROR_INVALID_PARAMETER;
    const bool errorUi = (fileOp->fFlags & FOF_NOERRORUI) == 0;
    const bool toBin = (fileOp->fFlags & FOF_ALLOWUNDO) != 0;
    const std::vector<std::string> names = SplitNameList(fileOp->pFrom);
    for (const std::string& name : names)
        if (!Exists(platform::ToPosixPath(name)))
        {
            if (errorUi)
                ShowShellDeleteError(fileOp->hwnd, name, ERROR_FILE_NOT_FOUND);
            return ERROR_FILE_NOT_FOUND;
        }
    if ((fileOp->fFlags & FOF_NOCONFIRMATION) == 0 && !ConfirmShellDelete(fileOp->hwnd, names, toBin))
    {
        fileOp->fAnyOperationsAborted = TRUE;
        return 0;
    }
    for (const std::string& name : names)
    {
        const std::string posixPath = platform::ToPosixPath(name);
        if (toBin && MoveToRecycleBin(posixPath))
            continue;
        if (DWORD error = DeletePermanently(posixPath); error != ERROR_SUCCESS)
        {
            if (errorUi)
                ShowShellDeleteError(fileOp->hwnd, name, error);
            return static_cast<int>(error);
        }
    }
    return 0;
}
