#include "MemBlock.h"

#include "WinError.h"
#include "WinFileMapping.h"
#include "WinMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
DWORD HighHalf(uint64_t value)
{
    return static_cast<DWORD>(value >> 32);
}

DWORD LowHalf(uint64_t value)
{
    return static_cast<DWORD>(value & 0xFFFFFFFFu);
}
} // namespace

bool CMemBlock::Unlock()
{
    if (m_lockCount == 0)
        return false;
    --m_lockCount;
    return true;
}

// ---------------------------------------------------------------------------
// Kind 1: global memory

void* CGlobalMemBlock::Alloc(uint64_t size, bool zeroFill)
{
    m_handle = GlobalAlloc(GMEM_MOVEABLE | (zeroFill ? GMEM_ZEROINIT : 0), static_cast<SIZE_T>(size));
    return m_handle;
}

bool CGlobalMemBlock::Realloc(uint64_t /*oldSize*/, uint64_t newSize, bool zeroFill)
{
    HGLOBAL h =
        GlobalReAlloc(m_handle, static_cast<SIZE_T>(newSize), GMEM_MOVEABLE | (zeroFill ? GMEM_ZEROINIT : 0));
    if (!h)
        return false;
    m_handle = h;
    return true;
}

int CGlobalMemBlock::Free()
{
    // A block whose handle was handed over has nothing left to free.
    if (!m_handle)
        return 0;
    if (GlobalFree(m_handle) != nullptr)
        return 1;
    m_handle = nullptr;
    return 0;
}

void* CGlobalMemBlock::Lock(uint64_t offset)
{
    BYTE* p = static_cast<BYTE*>(GlobalLock(m_handle));
    if (!p)
        return nullptr;
    ++m_lockCount;
    return p + offset;
}

bool CGlobalMemBlock::Unlock()
{
    if (m_lockCount == 0)
        return false;
    // GlobalUnlock answers FALSE also for the last lock; only a recorded
    // error tells a failure apart.
    SetLastError(NO_ERROR);
    if (!GlobalUnlock(m_handle) && GetLastError() != NO_ERROR)
        return false;
    return CMemBlock::Unlock();
}

// ---------------------------------------------------------------------------
// Kind 2: heap array

void* CHeapMemBlock::Alloc(uint64_t size, bool zeroFill)
{
    m_data = new (std::nothrow) BYTE[static_cast<size_t>(size)];
    if (!m_data)
        return nullptr;
    if (zeroFill)
        std::memset(m_data, 0, static_cast<size_t>(size));
    return m_data;
}

bool CHeapMemBlock::Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill)
{
    BYTE* data = new (std::nothrow) BYTE[static_cast<size_t>(newSize)];
    if (!data)
        return false;
    uint64_t kept = std::min(oldSize, newSize);
    if (m_data && kept)
        std::memcpy(data, m_data, static_cast<size_t>(kept));
    if (zeroFill && newSize > kept)
        std::memset(data + kept, 0, static_cast<size_t>(newSize - kept));
    delete[] m_data;
    m_data = data;
    return true;
}

int CHeapMemBlock::Free()
{
    delete[] m_data;
    m_data = nullptr;
    return 0;
}

void* CHeapMemBlock::Lock(uint64_t offset)
{
    return CountedLock(m_data, offset);
}

// ---------------------------------------------------------------------------
// Kind 3: virtual memory

void* CVirtualMemBlock::Alloc(uint64_t size, bool zeroFill)
{
    m_base = static_cast<BYTE*>(
        VirtualAlloc(nullptr, static_cast<SIZE_T>(size), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!m_base)
        return nullptr;
    if (zeroFill)
    {
        void* p = Lock(0);
        std::memset(p, 0, static_cast<size_t>(size));
        Unlock();
    }
    return m_base;
}

bool CVirtualMemBlock::Realloc(uint64_t oldSize, uint64_t newSize, bool /*zeroFill*/)
{
    // Fresh pages read 0, so a grown tail needs no clearing.
    BYTE* base = static_cast<BYTE*>(
        VirtualAlloc(nullptr, static_cast<SIZE_T>(newSize), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!base)
        return false;
    uint64_t kept = std::min(oldSize, newSize);
    if (m_base && kept)
        std::memcpy(base, m_base, static_cast<size_t>(kept));
    if (m_base && !VirtualFree(m_base, 0, MEM_RELEASE))
    {
        VirtualFree(base, 0, MEM_RELEASE);
        return false;
    }
    m_base = base;
    return true;
}

int CVirtualMemBlock::Free()
{
    if (!m_base)
        return 0;
    if (!VirtualFree(m_base, 0, MEM_RELEASE))
        return 1;
    m_base = nullptr;
    return 0;
}

void* CVirtualMemBlock::Lock(uint64_t offset)
{
    return CountedLock(m_base, offset);
}

// ---------------------------------------------------------------------------
// Kind 4: temporary file mapping

HANDLE CFileMapMemBlock::CreateMapping(uint64_t size) const
{
    if (size > UINT64_MAX - (kMappingGranularity - 1))
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    uint64_t rounded = (size + kMappingGranularity - 1) & ~(kMappingGranularity - 1);
    return CreateFileMappingA(m_file, nullptr, PAGE_READWRITE, HighHalf(rounded), LowHalf(rounded), nullptr);
}

bool CFileMapMemBlock::ClearRange(HANDLE mapping, uint64_t from, uint64_t to)
{
    uint64_t start = from & ~(kMappingGranularity - 1);
    BYTE* view = static_cast<BYTE*>(
        MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, HighHalf(start), LowHalf(start), 0));
    if (!view)
        return false;
    std::memset(view + (from - start), 0, static_cast<size_t>(to - from));
    UnmapViewOfFile(view);
    return true;
}

void CFileMapMemBlock::Discard()
{
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_file)
        CloseHandle(m_file);
    if (m_path[0] && !m_fileDeleted)
        DeleteFileA(m_path);
    m_mapping = nullptr;
    m_file = nullptr;
    m_fileDeleted = false;
    m_path[0] = '\0';
}

void* CFileMapMemBlock::Alloc(uint64_t size, bool zeroFill)
{
    char folder[1024];
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
        return nullptr;
    // Creates the file new and exclusively, owner-only.
    if (GetTempFileNameA(folder, "~KTV", 0, m_path) == 0)
    {
        m_path[0] = '\0';
        return nullptr;
    }
    // Open exactly the file just made (never create another in its place).
    // Deleting it while open must be allowed: it leaves its folder as soon as
    // the mapping exists.
    m_file = CreateFileA(m_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
    {
        m_file = nullptr;
        Discard();
        return nullptr;
    }
    m_mapping = CreateMapping(size);
    if (!m_mapping)
    {
        Discard();
        return nullptr;
    }
    // The mapping keeps the file's data; its name is no longer needed. When
    // this fails the file is deleted on release instead.
    m_fileDeleted = DeleteFileA(m_path) != FALSE;
    m_view = nullptr;
    if (zeroFill && !ClearRange(m_mapping, 0, size))
    {
        Discard();
        return nullptr;
    }
    return m_mapping;
}

bool CFileMapMemBlock::Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill)
{
    // A view still mapped (an unmap failed) would be left stale by a remap.
    if (!m_file || m_view)
        return false;
    // The new mapping is made before the old one goes, so a failure leaves
    // the block as it was, still usable at its old size.
    HANDLE mapping = CreateMapping(newSize);
    if (!mapping)
        return false;
    // The file never shrinks: bytes beyond the old size may be left from an
    // earlier, larger size.
    if (zeroFill && newSize > oldSize && !ClearRange(mapping, oldSize, newSize))
    {
        CloseHandle(mapping);
        return false;
    }
    if (m_mapping)
        CloseHandle(m_mapping);
    m_mapping = mapping;
    return true;
}

int CFileMapMemBlock::Free()
{
    int failures = 0;
    if (m_view)
    {
        if (UnmapViewOfFile(m_view))
            m_view = nullptr;
        else
            ++failures;
    }
    // A handle is gone after CloseHandle even when closing reports an error.
    if (m_mapping)
    {
        if (!CloseHandle(m_mapping))
            ++failures;
        m_mapping = nullptr;
    }
    if (m_file)
    {
        if (!CloseHandle(m_file))
            ++failures;
        m_file = nullptr;
    }
    if (m_path[0] && !m_fileDeleted)
    {
        if (DeleteFileA(m_path))
            m_fileDeleted = true;
        else
            ++failures;
    }
    return failures;
}

void* CFileMapMemBlock::Lock(uint64_t offset)
{
    if (m_lockCount == 0)
    {
        if (!m_mapping)
            return nullptr;
        m_view = MapViewOfFile(m_mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(m_size));
        if (!m_view)
            return nullptr;
    }
    ++m_lockCount;
    return static_cast<BYTE*>(m_view) + offset;
}

bool CFileMapMemBlock::Unlock()
{
    if (m_lockCount == 0)
        return false;
    if (m_lockCount == 1)
    {
        if (!UnmapViewOfFile(m_view))
            return false;
        m_view = nullptr;
    }
    return CMemBlock::Unlock();
}

// ---------------------------------------------------------------------------
// Kind 10: attached memory

void* CAttachedMemBlock::Alloc(uint64_t size, bool /*zeroFill*/)
{
    m_base = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(size));
    return m_base;
}

bool CAttachedMemBlock::Realloc(uint64_t, uint64_t, bool)
{
    return false;
}

int CAttachedMemBlock::Free()
{
    // The memory belongs to someone else.
    m_base = nullptr;
    return 0;
}

void* CAttachedMemBlock::Lock(uint64_t offset)
{
    return CountedLock(m_base, offset);
}
