// Folders of the stand-in platform: creating one, and listing the entries
// of a folder that match a file-name pattern.
//
// Paths take either separator ('\' or '/', WinPath.h). A pattern is a folder
// path followed by a name in which '*' stands for any run of characters
// (also none) and '?' for exactly one; "*.*" matches every name, as on
// Windows. Wildcards are matched without regard to ASCII case, as the
// Windows file system compares names ("*.dll" finds "X.DLL"); a name without
// wildcards is looked up as it is, so it finds exactly the file that opening
// that name would open. A pattern with wildcards in its folder part is
// refused (ERROR_INVALID_NAME).
//
// Entries come in sorted order: by their names in upper case, then by their
// bytes, so a listing is the same on every machine. "." and ".." are listed
// when the pattern matches them ("*" does), as Windows lists them. Names that
// hold a backslash cannot be written as Windows names and are never listed.
// A search takes its entries when it starts; entries added or removed later
// do not change it.
#pragma once

#include "WinFile.h"
#include "WinTypes.h"

#include <string_view>

#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18L
#endif

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u

// A point in time: 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// Creates one folder; its parent must exist (else ERROR_PATH_NOT_FOUND). An
// existing file or folder of that name gives ERROR_ALREADY_EXISTS. The
// security attributes are ignored. A trailing separator is allowed.
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes);

// Starts a search and fills `data` with the first entry. INVALID_HANDLE_VALUE
// on failure: ERROR_FILE_NOT_FOUND when nothing matches (also for a path
// that ends in a separator), ERROR_PATH_NOT_FOUND when the folder is missing,
// ERROR_INVALID_NAME for wildcards in the folder part.
// Attributes: FILE_ATTRIBUTE_DIRECTORY for folders, FILE_ATTRIBUTE_READONLY
// when the owner may not write, FILE_ATTRIBUTE_NORMAL when neither applies.
// The creation time is the status-change time (the file system keeps no
// other); cAlternateFileName is empty.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA data);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA data);
// Ends a search; FALSE with ERROR_INVALID_HANDLE for anything that is not an
// open search handle.
BOOL FindClose(HANDLE findFile);

namespace platform
{
// Whether a file name matches a pattern of '*' and '?' (see above).
bool MatchFileNamePattern(std::string_view pattern, std::string_view name);
} // namespace platform
