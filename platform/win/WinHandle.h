// Kernel-object handles of the stand-in platform and CloseHandle.
//
// A handle is an opaque number, never a pointer: handles are looked up in a
// process-wide table, so a closed, foreign or made-up handle is reported as
// ERROR_INVALID_HANDLE instead of being dereferenced. Numbers are never
// reused within a process.
#pragma once

#include "WinTypes.h"

#include <memory>

namespace platform
{
// What a handle refers to: an open file, a file mapping, ...
class CKernelObject
{
  public:
    virtual ~CKernelObject() = default;
    // Releases what the object holds; false, with the last error set, when
    // that fails. Called once, by CloseHandle.
    virtual bool Close() = 0;
};

// Enters an object into the handle table; the new handle, or NULL (last
// error ERROR_NOT_ENOUGH_MEMORY) when it cannot be entered.
HANDLE RegisterKernelObject(std::shared_ptr<CKernelObject> object);

// The object of an open handle, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<CKernelObject> FindKernelObject(HANDLE handle);

// Sets the calling thread's last error to ERROR_INVALID_HANDLE.
void SetLastErrorInvalidHandle();

// The object of an open handle when it is of type T, else null (last error
// ERROR_INVALID_HANDLE): a mapping handle is no file handle.
template <class T> std::shared_ptr<T> FindKernelObjectAs(HANDLE handle)
{
    std::shared_ptr<T> object = std::dynamic_pointer_cast<T>(FindKernelObject(handle));
    if (!object)
        SetLastErrorInvalidHandle();
    return object;
}
} // namespace platform

// Closes an open handle: the handle is invalid afterwards, even when closing
// the object fails (then FALSE and the object's error).
BOOL CloseHandle(HANDLE handle);
