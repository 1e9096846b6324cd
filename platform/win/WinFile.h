// Files of the stand-in platform: the temporary folder, temporary file
// names, opening and deleting files. File handles are kernel handles (see
// WinHandle.h) over POSIX file descriptors.
//
// Share modes are accepted and not enforced; on this platform a file can be
// deleted while it is open (as with FILE_SHARE_DELETE), and it stays usable
// through its handles and mappings until they are closed.
#pragma once

#include "WinHandle.h"
#include "WinTypes.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u

// The folder for temporary files, with a trailing '/': $TMPDIR, else /tmp.
// Returns the length written (without the terminator), or the buffer size
// needed (with the terminator) when the buffer is too small.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

// Builds "<path>/<prefix><hex number>.TMP" into `tempFileName` (a buffer of
// MAX_PATH characters) and returns the number. With `unique` 0 a free
// number is chosen and the file is created, new and exclusively (an existing
// file or link of that name is never opened), readable and writable by its
// owner only; otherwise the name is only built. 0 on failure:
// ERROR_BUFFER_OVERFLOW when the name does not fit MAX_PATH, ERROR_DIRECTORY
// for a missing folder.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName);

// Opens or creates a file. GENERIC_READ and GENERIC_WRITE select the access;
// the dispositions behave as documented for Windows (OPEN_ALWAYS and
// CREATE_ALWAYS leave ERROR_ALREADY_EXISTS as the last error when the file
// existed). New files get the usual permissions (0666 less the umask).
// Folders cannot be opened. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Deletes a file (not a folder), also one that is still open.
BOOL DeleteFileA(LPCSTR fileName);

namespace platform
{
// A kernel object over a POSIX file descriptor of its own, closed with the
// handle (or, at the latest, with the object).
class CDescriptorObject : public CKernelObject
{
  public:
    explicit CDescriptorObject(int descriptor) noexcept : m_fd(descriptor) {}
    ~CDescriptorObject() override;
    bool Close() override;

    int Descriptor() const noexcept { return m_fd; }

  private:
    int m_fd;
};

// An open file behind a file handle.
class CFileObject : public CDescriptorObject
{
  public:
    CFileObject(int descriptor, bool readable, bool writable) noexcept
        : CDescriptorObject(descriptor), m_readable(readable), m_writable(writable)
    {
    }

    bool IsReadable() const noexcept { return m_readable; }
    bool IsWritable() const noexcept { return m_writable; }

  private:
    bool m_readable;
    bool m_writable;
};
} // namespace platform
