#include "WinEventLog.h"

#include "WinError.h"
#include "WinHandle.h"

#include <memory>
#include <new>

namespace
{
class CEventSource : public platform::CKernelObject
{
  public:
    explicit CEventSource(std::wstring name) : m_name(std::move(name)) {}
    bool Close() override { return true; }
    const std::wstring& Name() const { return m_name; }

  private:
    std::wstring m_name;
};
} // namespace

HANDLE RegisterEventSourceW(LPCWSTR serverName, LPCWSTR sourceName)
{
    if (serverName)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!sourceName || !*sourceName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try
    {
        return platform::RegisterKernelObject(std::make_shared<CEventSource>(sourceName));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL DeregisterEventSource(HANDLE eventLog)
{
    if (!platform::FindKernelObjectAs<CEventSource>(eventLog))
        return FALSE;
    return CloseHandle(eventLog);
}

namespace platform
{
std::wstring EventSourceName(HANDLE eventLog)
{
    std::shared_ptr<CEventSource> source =
        std::dynamic_pointer_cast<CEventSource>(FindKernelObject(eventLog));
    return source ? source->Name() : std::wstring();
}
} // namespace platform
