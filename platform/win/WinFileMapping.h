// File mappings of the stand-in platform: a mapping object of a fixed size
// over an open file, and views of it mapped into memory (shared mmap).
#pragma once

#include "WinFile.h"
#include "WinMemory.h"
#include "WinTypes.h"

#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

// Views start at multiples of this many bytes.
#define FILE_MAP_GRANULARITY 65536u

// A mapping of `file` of maximumSizeHigh:maximumSizeLow bytes (0: the file's
// size), PAGE_READWRITE or PAGE_READONLY. A size beyond the file's end grows
// the file (its disk space is claimed now, so writing through a view cannot
// fail later). The mapping keeps the file open of its own, so the file
// handle may be closed first. Unnamed mappings of files only: a name or
// INVALID_HANDLE_VALUE is refused. NULL on failure (ERROR_FILE_INVALID for
// an empty file and size 0, ERROR_ACCESS_DENIED when the file's access does
// not allow the protection, ERROR_DISK_FULL).
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);

// Maps `bytes` bytes of the mapping from the offset (0: to the mapping's
// end). FILE_MAP_WRITE gives a writable view, FILE_MAP_READ a read-only one.
// The offset must be a multiple of FILE_MAP_GRANULARITY
// (ERROR_MAPPED_ALIGNMENT) and the range must lie inside the mapping
// (ERROR_ACCESS_DENIED). A view stays valid after its mapping handle is
// closed. NULL on failure.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytes);

// Unmaps a view given by its base address; ERROR_INVALID_ADDRESS for
// anything else.
BOOL UnmapViewOfFile(LPCVOID baseAddress);
