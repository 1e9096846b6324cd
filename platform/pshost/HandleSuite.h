// The host's handle suite: relocatable blocks of memory that the host owns
// and keeps across calls (the filter's data word holds one; scripting
// descriptors are handles too).
//
// A handle is opaque to the filter except through these procedures: it is
// the address of a master pointer, and the block that the master pointer
// addresses may move while the handle is not locked. Lock gives the block's
// current address and pins it until the matching unlock.
#pragma once

#include <cstdint>

#pragma pack(push, 4)

typedef char** HostHandle;

// A new handle of `size` bytes (zero-filled), or null when there is no
// memory.
typedef HostHandle (*NewHandleProc)(int32_t size);
// Frees a handle and its block; a null handle is ignored.
typedef void (*DisposeHandleProc)(HostHandle handle);
// The block's size in bytes (0 for a null handle).
typedef int32_t (*GetHandleSizeProc)(HostHandle handle);
// Resizes the block, keeping its first bytes (OSErr: 0, memFullErr,
// nilHandleErr). Fails while the handle is locked.
typedef int16_t (*SetHandleSizeProc)(HostHandle handle, int32_t size);
// Pins the block and answers its address (null for a null handle).
// moveHigh non-zero lets the host move it out of the way first.
typedef char* (*LockHandleProc)(HostHandle handle, uint8_t moveHigh);
// Undoes one lock.
typedef void (*UnlockHandleProc)(HostHandle handle);
// Asks the host to free up to `size` bytes of its caches.
typedef void (*RecoverSpaceProc)(int32_t size);
// Frees a handle that was allocated outside the suite (by the platform's own
// memory functions).
typedef void (*DisposeRegularHandleProc)(HostHandle handle);

// The suite version that filters of this interface know.
constexpr int16_t kHandleProcsVersion = 1;
// Procedures in a complete suite.
constexpr int16_t kHandleProcsCount = 8;

struct HostHandleProcs
{
    int16_t handleProcsVersion; // kHandleProcsVersion
    int16_t numHandleProcs;     // procedures that follow and are valid
    NewHandleProc newProc;
    DisposeHandleProc disposeProc;
    GetHandleSizeProc getSizeProc;
    SetHandleSizeProc setSizeProc;
    LockHandleProc lockProc;
    UnlockHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
    DisposeRegularHandleProc disposeRegularHandleProc;
};

#pragma pack(pop)

static_assert(sizeof(HostHandleProcs) == 4 + 8 * sizeof(void*), "packed to 4 bytes");
