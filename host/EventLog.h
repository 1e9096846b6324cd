// The plug-in as a source of the Application event log.
//
// Start-up registers the source (the registry key of the Application log
// with the message files and the supported types and categories) and opens
// it. Nothing is ever logged: the registration only makes the source known.
// Registration needs write access to HKEY_LOCAL_MACHINE; without it nothing
// is registered, the source is opened all the same and start-up goes on.
#pragma once

#include "WinTypes.h"

// The registry key of a source, below HKEY_LOCAL_MACHINE; %s is the name.
inline constexpr char kEventLogSourceKeyFormat[] =
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\%s";

class CEventLog
{
  public:
    // The one instance, created on first use (its handle empty) and kept
    // for the life of the process.
    static CEventLog& Instance();

    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;

    // The open event source, or null.
    HANDLE GetHandle() const noexcept { return m_source; }

    // Writes the source's key and values, then opens the source and keeps
    // its handle (replacing any held before, which is closed). Every
    // failure is ignored, an exception included.
    void RegisterSource(const char* sourceName) noexcept;

  private:
    CEventLog() = default;
    // The handle is never closed here: the source stays open until the
    // process ends.
    ~CEventLog() = default;

    HANDLE m_source = nullptr;
};

// Writes HKEY_LOCAL_MACHINE \ kEventLogSourceKeyFormat with the name, in
// this order, each only when the one before was written: "EventMessageFile"
// (REG_EXPAND_SZ, the host executable's full path), "TypesSupported"
// (REG_DWORD 7), "CategoryMessageFile" (REG_EXPAND_SZ, the same path),
// "CategoryCount" (REG_DWORD 3). Answers how many values were written (0
// when the key cannot be created).
int WriteEventSourceRegistration(const char* sourceName);
