// Shell services of the stand-in platform: the user's special folders and
// the shell's file operation (deleting files, into the recycle bin on
// request).
//
// The special folders belong to the user profile under
// platform::PlatformRoot(): the roaming application-data folder
// (CSIDL_APPDATA) is <root>/AppData/Roaming. As on Windows the profile's
// folders exist whenever the user does: the first query makes a missing one.
// The recycle bin is <root>/RecycleBin.
//
// Paths take either separator; the folders come back in Windows form
// (WinPath.h).
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

#ifndef ERROR_CANCELLED
#define ERROR_CANCELLED 1223L
#endif

#define CSIDL_APPDATA 0x001A
// May be or-ed into a folder id; the profile's folders exist anyway.
#define CSIDL_FLAG_CREATE 0x8000

#define FO_MOVE 0x0001u
#define FO_COPY 0x0002u
#define FO_DELETE 0x0003u
#define FO_RENAME 0x0004u

#define FOF_MULTIDESTFILES 0x0001u
#define FOF_CONFIRMMOUSE 0x0002u
#define FOF_SILENT 0x0004u
#define FOF_RENAMEONCOLLISION 0x0008u
#define FOF_NOCONFIRMATION 0x0010u
#define FOF_WANTMAPPINGHANDLE 0x0020u
#define FOF_ALLOWUNDO 0x0040u
#define FOF_FILESONLY 0x0080u
#define FOF_SIMPLEPROGRESS 0x0100u
#define FOF_NOCONFIRMMKDIR 0x0200u
#define FOF_NOERRORUI 0x0400u

typedef WORD FILEOP_FLAGS;

struct SHFILEOPSTRUCTA
{
    HWND hwnd;                  // owner of the shell's questions and messages
    UINT wFunc;                 // FO_DELETE
    LPCSTR pFrom;               // names, each zero-terminated, the list ending with an empty name
    LPCSTR pTo;                 // unused by FO_DELETE
    FILEOP_FLAGS fFlags;        // FOF_*
    BOOL fAnyOperationsAborted; // set when the user declined
    LPVOID hNameMappings;       // unused
    LPCSTR lpszProgressTitle;   // unused: no progress window is shown
};
typedef SHFILEOPSTRUCTA* LPSHFILEOPSTRUCTA;

// The path of a special folder, in Windows form without a trailing
// backslash, into `path` (MAX_PATH characters). Only CSIDL_APPDATA is known
// here; other folders, and a folder that cannot be made or whose path does
// not fit, answer FALSE. The owner window and `create` change nothing.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);

// The shell's file operation; only FO_DELETE is offered (ERROR_NOT_SUPPORTED
// for the others). Every name of pFrom is a file or a folder (deleted with
// its contents), taken literally. Before anything is deleted:
// - every name must exist, else the answer is ERROR_FILE_NOT_FOUND (with an
//   error message to the owner unless FOF_NOERRORUI is set);
// - unless FOF_NOCONFIRMATION is set, the user is asked (a Yes/No message
//   box owned by hwnd); No deletes nothing, sets fAnyOperationsAborted and
//   answers 0.
// FOF_ALLOWUNDO moves the names into the recycle bin instead of deleting
// them (deleting them when they cannot be moved there). FOF_SILENT and
// FOF_SIMPLEPROGRESS are accepted: no progress window is ever shown; the
// other flags are accepted and change nothing. The names are handled in
// order; the first failure ends the operation with its error code (with an
// error message unless FOF_NOERRORUI), what was done before stays done.
// 0 on success.
int SHFileOperationA(LPSHFILEOPSTRUCTA fileOp);

// ---- Opening documents and running programs --------------------------------
//
// ShellExecute "open" hands a target to the desktop's opener, xdg-open, with
// an argument vector (never through a shell), detached from this process. Only
// these targets are opened: http, https and mailto addresses, and an existing
// regular local .html or .htm file (a path; the help pages). A target may be
// enclosed in one pair of double quotes, as a path with blanks is given;
// quotes anywhere else are part of the name. Anything else,
// parameters, or a verb other than "open", answers SE_ERR_NOASSOC (31) and
// runs nothing. An answer above 32 means the opener was started.

#define SE_ERR_FNF 2
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

struct SHELLEXECUTEINFOA
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp; // the ShellExecute answer
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
typedef SHELLEXECUTEINFOA* LPSHELLEXECUTEINFOA;

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);
// TRUE when the opener was started; otherwise FALSE with the last error set
// (ERROR_NO_ASSOCIATION, or ERROR_INVALID_PARAMETER for a bad cbSize).
BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info);

// Runs a command line, split into arguments as the platform splits them
// (blanks separate, double quotes group, a backslash before a quote escapes
// it), the first naming the program (looked up in PATH); never through a
// shell. Above 31 when it started; ERROR_FILE_NOT_FOUND (2) when the program
// is not there, 0 for an empty line.
UINT WinExec(LPCSTR commandLine, UINT show);

namespace platform
{
// Starts a program detached with an argument vector; true when it started.
// Tests install their own, which records instead of running; null puts the
// real one back. Answers the previous launcher.
typedef bool (*ProgramLauncher)(const std::vector<std::string>& arguments);
ProgramLauncher SetProgramLauncher(ProgramLauncher launcher);
// Whether ShellExecute would open the target (see above).
bool IsOpenableTarget(const std::string& target);
// A command line split as WinExec splits it.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
} // namespace platform
