// Global memory and virtual memory of the stand-in platform.
//
// Global memory: movable blocks behind opaque handles (malloc underneath).
// A handle is looked up in a process-wide table, so a freed or made-up
// handle is reported (GMEM_INVALID_HANDLE, ERROR_INVALID_HANDLE) instead of
// being dereferenced; handle numbers are never reused. Fixed blocks
// (GMEM_FIXED, where the handle is the address) are not offered: nothing in
// the system asks for them.
//
// Virtual memory: regions reserved and committed with mmap, released whole.
#pragma once

#include "WinTypes.h"

// Global-memory flags.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_LOCKCOUNT 0x00FFu
#define GMEM_DISCARDED 0x4000u
#define GMEM_INVALID_HANDLE 0x8000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// A new movable block of `bytes` bytes (cleared with GMEM_ZEROINIT), or NULL.
// A block of 0 bytes is made in the discarded state: it has a handle but no
// memory, and GlobalLock gives NULL.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Resizes a block; the handle stays the same. The block may move, also when
// it is locked (GMEM_MOVEABLE in `flags`; without it a locked block is not
// moved and the call fails). GMEM_ZEROINIT clears the grown tail. 0 bytes
// discards an unlocked block. GMEM_MODIFY changes nothing but flags. NULL on
// failure, and the block is unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags);
// Frees a block (also a locked one): NULL on success, else the handle.
HGLOBAL GlobalFree(HGLOBAL handle);
// The block's address, counting one lock; NULL for a discarded or invalid
// handle.
LPVOID GlobalLock(HGLOBAL handle);
// Drops one lock: TRUE while locks remain; FALSE with last error NO_ERROR
// when the last lock went; FALSE with ERROR_NOT_LOCKED when the block was
// not locked, or ERROR_INVALID_HANDLE.
BOOL GlobalUnlock(HGLOBAL handle);
// The block's size in bytes; 0 for a discarded or invalid handle.
SIZE_T GlobalSize(HGLOBAL handle);
// The lock count (low byte, at most 255) plus GMEM_DISCARDED; exactly
// GMEM_INVALID_HANDLE for a handle that is not a live block.
UINT GlobalFlags(HGLOBAL handle);

// Virtual-memory allocation types and page protections.
#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_DECOMMIT 0x00004000u
#define MEM_RELEASE 0x00008000u
#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u

// With a null address: reserves a new region of `size` bytes (rounded up to
// whole pages), committed and zeroed too with MEM_COMMIT (MEM_COMMIT alone
// does both). With an address inside a reserved region and MEM_COMMIT:
// commits those pages (already committed pages keep their bytes). NULL on
// failure (size 0, a bad protection, no memory, an address outside every
// region).
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
// MEM_RELEASE (size 0, the region's base address): frees the whole region.
// MEM_DECOMMIT: discards the pages of a range of a region (size 0 at the
// base: the whole region), which stays reserved. FALSE with ERROR_INVALID_PARAMETER or ERROR_INVALID_ADDRESS
// on misuse.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);

namespace platform
{
// The memory services whose failures tests can provoke.
enum class MemoryCall
{
    GlobalAlloc,
    GlobalReAlloc,
    GlobalLock,
    VirtualAlloc,
    VirtualFree,
    CreateFileMapping,
    MapViewOfFile,
    UnmapViewOfFile,
    Count
};

// Test hook: the next `count` calls of the service fail as if memory (or
// address space) were exhausted, with ERROR_NOT_ENOUGH_MEMORY. A count of 0
// ends the injection.
void FailNextCalls(MemoryCall call, int count);

// Used by the services themselves: true (and one injected failure used up,
// the last error set) when the call is to fail.
bool TakeInjectedFailure(MemoryCall call);
} // namespace platform
