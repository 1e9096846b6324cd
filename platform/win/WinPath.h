// File paths between the Windows form that the system's code handles and the
// POSIX form of the machine.
//
// On this platform a Windows path is the POSIX path with every '/' written as
// '\' (no drive letter): "/opt/orbryn/Languages_x64/OB_EN_x64.dll" is
// "\opt\orbryn\Languages_x64\OB_EN_x64.dll". The services that take a path
// accept either separator; those that return one return the Windows form, so
// code that cuts a path at its last backslash works unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform
{
std::string ToPosixPath(std::string_view windowsPath);
std::string ToWindowsPath(std::string_view posixPath);

// The last component of a path in either form ("a\b/c.dll" -> "c.dll").
std::string_view PathFileName(std::string_view path);
} // namespace platform
