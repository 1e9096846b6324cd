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
