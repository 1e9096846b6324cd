#include "WinFileMapping.h"

#include "WinError.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A mapping object: its own descriptor of the file, its size and whether it
// may be written.
class CMappingObject : public platform::CDescriptorObject
{
  public:
    CMappingObject(int descriptor, uint64_t size, bool writable) noexcept
        : CDescriptorObject(descriptor), m_size(size), m_writable(writable)
    {
    }

    const uint64_t m_size;
    const bool m_writable;
};

struct ViewTable
{
    std::mutex mutex;
    std::map<uintptr_t, size_t> views; // base address -> length
};

// The process-wide table of mapped views, built on first use.
ViewTable& Views()
{
    static ViewTable table;
    return table;
}

// Makes the file at least `size` bytes long, with its blocks allocated where
// the file system can do that.
bool GrowFile(int fd, uint64_t size)
{
    int err = posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (err == 0)
        return true;
    if (err == EOPNOTSUPP || err == EINVAL)
    {
        if (ftruncate(fd, static_cast<off_t>(size)) == 0)
            return true;
        err = errno;
    }
    SetLastError(platform::ErrorFromErrno(err));
    return false;
}
} // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES /*attributes*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name)
{
    if (name)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (protect != PAGE_READWRITE && protect != PAGE_READONLY)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<platform::CFileObject> f = platform::FindKernelObjectAs<platform::CFileObject>(file);
    if (!f || f->Descriptor() < 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool writable = protect == PAGE_READWRITE;
    if (!f->IsReadable() || (writable && !f->IsWritable()))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (platform::TakeInjectedFailure(platform::MemoryCall::CreateFileMapping))
        return nullptr;
    struct stat st;
    if (fstat(f->Descriptor(), &st) != 0)
    {
        platform::SetLastErrorFromErrno();
        return nullptr;
    }
    uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    if (size == 0)
    {
        if (fileSize == 0)
        {
            SetLastError(ERROR_FILE_INVALID);
            return nullptr;
        }
        size = fileSize;
    }
    if (size > fileSize)
    {
        if (!writable)
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        if (!GrowFile(f->Descriptor(), size))
            return nullptr;
    }
    int fd = fcntl(f->Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
    {
        platform::SetLastErrorFromErrno();
        return nullptr;
    }
    std::shared_ptr<CMappingObject> mapping;
    try
    {
        mapping = std::make_shared<CMappingObject>(fd, size, writable);
    }
    catch (const std::bad_alloc&)
    {
        ::close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE handle = platform::RegisterKernelObject(mapping);
    if (handle)
        SetLastError(ERROR_SUCCESS);
    return handle;
}

LPVOID MapViewOfFile(HANDLE mappingHandle, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytes)
{
    std::shared_ptr<CMappingObject> mapping = platform::FindKernelObjectAs<CMappingObject>(mappingHandle);
    if (!mapping || mapping->Descriptor() < 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    if (!write && !(desiredAccess & FILE_MAP_READ))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (write && !mapping->m_writable)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
    if (offset % FILE_MAP_GRANULARITY != 0)
    {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    if (offset >= mapping->m_size || bytes > mapping->m_size - offset)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    size_t length = bytes ? bytes : static_cast<size_t>(mapping->m_size - offset);
    if (platform::TakeInjectedFailure(platform::MemoryCall::MapViewOfFile))
        return nullptr;
    int prot = PROT_READ | (write ? PROT_WRITE : 0);
    void* view = mmap(nullptr, length, prot, MAP_SHARED, mapping->Descriptor(), static_cast<off_t>(offset));
    if (view == MAP_FAILED)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ViewTable& t = Views();
    try
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.views.emplace(reinterpret_cast<uintptr_t>(view), length);
    }
    catch (const std::bad_alloc&)
    {
        munmap(view, length);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    if (platform::TakeInjectedFailure(platform::MemoryCall::UnmapViewOfFile))
        return FALSE;
    ViewTable& t = Views();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.views.find(reinterpret_cast<uintptr_t>(baseAddress));
    if (it == t.views.end())
    {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    if (munmap(const_cast<void*>(baseAddress), it->second) != 0)
    {
        platform::SetLastErrorFromErrno();
        return FALSE;
    }
    t.views.erase(it);
    return TRUE;
}
