// Handles for the plug-in's own data: through the host's handle suite when
// the host offers a usable one, else through local handles of the plug-in's
// making, and the plug-in globals kept in the host's data word.
#pragma once

#include "FilterRecord.h"
#include "HandleSuite.h"

#include <cstdint>

// True when the suite is there, of version exactly 1, with at least 8
// procedures, and new, dispose, getSize and setSize all present. A newer
// version counts as absent.
bool HandleSuiteAvailable(const HostHandleProcs* procs);

// A handle of `size` zero bytes from the host's suite when it is available,
// else a local handle; null when none can be had.
HostHandle NewPluginHandle(const HostHandleProcs* procs, int32_t size);
// The handle's data, locked: the suite's lock when it is available (moveHigh
// passed on), else the data pointer of a local handle. Null for a null
// handle or a suite without a lock procedure.
char* LockPluginHandle(const HostHandleProcs* procs, HostHandle handle, bool moveHigh);
// Frees the handle through the suite when it is available, else as a local
// handle.
void DisposePluginHandle(const HostHandleProcs* procs, HostHandle handle);

// A local handle: a pointer to a locked header of global memory whose first
// field points to the data block, separate global memory of `size` bytes;
// both are allocated movable and zero-filled and locked at once. Null when
// either allocation fails (nothing is left allocated then).
HostHandle NewLocalHandle(int32_t size);
// Unlocks and frees the data block, then the header; null is ignored.
void DisposeLocalHandle(HostHandle handle);

// The 16-byte block that the plug-in keeps in a handle in the host's data
// word between calls.
struct PluginGlobals
{
    // The status word of the handler that runs now (set to 0 each time the
    // block is taken); failures that do not reach the host are noted here.
    int16_t* status;
    // The filter record of the current call.
    FilterRecord* record;
};
static_assert(sizeof(PluginGlobals) == 16, "the globals are 16 bytes");

// Called once, when the block is made.
typedef void (*PluginGlobalsInitializer)(PluginGlobals* globals);

// The plug-in globals for this call. With *data 0: a new handle of `size`
// bytes (at least 16) is made and locked (move high), takes the status word
// (set to 0) and the record, runs the initialiser, and *data takes the
// handle; a handle that cannot be made or locked gives null (a handle that
// was made but cannot be locked is disposed). With a handle in *data: it is
// locked and both pointers are refreshed (status word := 0); null when it
// cannot be locked. The handle is never unlocked or disposed here.
PluginGlobals* AcquirePluginGlobals(int16_t* status, FilterRecord* record, const HostHandleProcs* procs,
                                    int32_t size, intptr_t* data, PluginGlobalsInitializer initializer);
