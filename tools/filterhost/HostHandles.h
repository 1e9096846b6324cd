// The host's handle suite: relocatable blocks behind master pointers that
// the host owns and keeps across calls (a plug-in's data word holds one;
// descriptors are handles too).
//
// Every handle the suite makes is registered, so a procedure handed a null
// handle or one this host never made answers an error (or does nothing)
// instead of touching it. The host frees what is left when it shuts down.
#pragma once

#include "PluginInterface.h"
#include "WinTypes.h"

#include <cstddef>
#include <vector>

// The suite a filter record points to (version 1, all eight procedures).
HostHandleProcs* HostHandleSuite();

// The host's own use of its handles.
HostHandle NewHostHandle(size_t size);
void DisposeHostHandle(HostHandle handle);
bool IsHostHandle(HostHandle handle);
// A number that no other handle of the process has had, for telling a handle
// from a later one at the same address; 0 for a handle the host does not
// know.
uint64_t HostHandleSerial(HostHandle handle);
// The block's bytes (empty for a handle the host does not know).
std::vector<BYTE> HostHandleBytes(HostHandle handle);
// A new handle holding the bytes; null when there is no memory.
HostHandle HostHandleFromBytes(const std::vector<BYTE>& bytes);

// Handles alive, and freeing all of them (at shutdown, after the plug-ins
// are unloaded).
size_t LiveHostHandles();
void DisposeAllHostHandles();
