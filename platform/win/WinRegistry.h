// The stand-in registry: the registry functions the system calls, with the
// semantics of the Windows registry, kept in readable text stores under
// platform::PlatformRoot() ("registry/HKEY_CURRENT_USER.txt" and
// "registry/HKEY_LOCAL_MACHINE.txt").
//
// - Key and value names are compared without regard to ASCII case; a key
//   keeps the spelling it was created with.
// - A null or empty sub-key name opens the key itself; RegCreateKeyExA
//   creates every missing key of a path. Sub-key paths are separated by
//   backslashes; an empty path component is refused (ERROR_BAD_PATHNAME).
// - Every change is saved at once: the store is written to a new file that is
//   then renamed over the old one, so a crash never leaves a half-written
//   store. Another process's changes are picked up at the next call.
// - A store that cannot be read or parsed is reported once on standard error
//   and kept as it is: calls on that hive answer ERROR_REGISTRY_CORRUPT until
//   the file is repaired or removed; it is never overwritten.
// - HKEY_LOCAL_MACHINE behaves as for a user without administrator rights:
//   reading works, but opening for writing, creating keys and changing values
//   answer ERROR_ACCESS_DENIED unless the machine store is marked writable
//   (SetMachineRegistryWritable).
// - A handle allows what it was opened for: querying needs KEY_QUERY_VALUE,
//   changing values KEY_SET_VALUE, creating sub-keys KEY_CREATE_SUB_KEY.
// - Only non-volatile keys are offered.
//
// All functions are thread-safe and keep working during static destruction.
#pragma once

#include "WinError.h"
#include "WinTypes.h"

#include <string>

typedef LONG LSTATUS;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;
typedef HKEY* PHKEY;

// Predefined keys, with the values (sign-extended) of the 64-bit platform.
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
// The file classes: the user's (HKEY_CURRENT_USER\Software\Classes) over
// the machine's (HKEY_LOCAL_MACHINE\Software\Classes). Opening looks in the
// user's first; creating and writing go to the user's.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

// Key options and creation dispositions.
#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

// Standard access rights.
#ifndef DELETE
#define DELETE 0x00010000L
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000L
#endif
#ifndef WRITE_DAC
#define WRITE_DAC 0x00040000L
#endif
#ifndef WRITE_OWNER
#define WRITE_OWNER 0x00080000L
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000L
#endif
#ifndef STANDARD_RIGHTS_READ
#define STANDARD_RIGHTS_READ READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_WRITE
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_ALL
#define STANDARD_RIGHTS_ALL 0x001F0000L
#endif
#ifndef MAXIMUM_ALLOWED
#define MAXIMUM_ALLOWED 0x02000000L
#endif

// Registry key access rights.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_WOW64_RES 0x0300
#define KEY_READ                                                                                             \
    ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & (~SYNCHRONIZE))
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & (~SYNCHRONIZE))
#define KEY_EXECUTE ((KEY_READ) & (~SYNCHRONIZE))
#define KEY_ALL_ACCESS                                                                                       \
    ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |  \
      KEY_NOTIFY | KEY_CREATE_LINK) &                                                                        \
     (~SYNCHRONIZE))

// Opens an existing key. With a null or empty sub-key a predefined key
// answers itself, any other key a new handle to the same key.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// Opens a key, creating it and every missing key on its path first.
// lpClass and lpSecurityAttributes are ignored; dwOptions must be
// REG_OPTION_NON_VOLATILE. lpdwDisposition (optional) receives
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition);

// Reads a value (a null or empty name is the key's default value). lpType,
// lpData and lpcbData are optional; with lpData null the size alone is
// answered. A buffer that is too small answers ERROR_MORE_DATA with the size
// needed in *lpcbData and leaves the buffer untouched. String data comes back
// exactly as stored: no terminating zero is added.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData);

// Creates or replaces a value with cbData bytes of type dwType.
// The default value (REG_SZ) of a sub-key, into `value` of *size bytes
// (the bytes needed, terminator included, come back in *size); an empty
// text when the key has no default value. A null value asks for the size.
LSTATUS RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR value, PLONG size);
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                       DWORD cbData);

// Removes a value; ERROR_FILE_NOT_FOUND when there is none.
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// Closes a handle. Closing a predefined key succeeds and changes nothing.
LSTATUS RegCloseKey(HKEY hKey);

namespace platform
{
// A batch of registry changes that reaches the stores in one write: while
// the object lives, the stores' lock is held (other processes wait), and
// each hive changed meanwhile is saved once, when the batch is committed or
// destroyed. Another process thus sees all of the batch's changes or none.
// Batches nest; the outermost one saves. Changes made meanwhile by other
// threads of the process join the batch.
class CRegistryWriteBatch
{
  public:
    CRegistryWriteBatch();
    ~CRegistryWriteBatch();
    CRegistryWriteBatch(const CRegistryWriteBatch&) = delete;
    CRegistryWriteBatch& operator=(const CRegistryWriteBatch&) = delete;

    // Ends the batch now: ERROR_SUCCESS when every changed hive was saved
    // (always, for a nested batch), else the first failure (the failed
    // hive is read back from its store).
    LSTATUS Commit();

  private:
    bool m_done = false;
};

// The text store that holds a predefined key's hive (empty for any other key,
// and when the platform has no root folder).
std::string RegistryStorePath(HKEY hive);

// Marks the machine store writable (as for an administrator) or read-only
// (the default); true when the marker is as asked afterwards.
bool SetMachineRegistryWritable(bool writable);
} // namespace platform
