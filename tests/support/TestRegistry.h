// Registry helpers shared by the test programs.
#pragma once

#include "WinRegistry.h"

#include <string>

namespace testsupport
{
// Removes every registry store under the test's platform root, so that the
// next registry call sees an empty registry.
void ClearRegistry();
// Replaces a hive's store the way another process would: a new file renamed
// over the old one.
void WriteRegistryStore(HKEY hive, const std::string& text);
// The whole content of a file ("" when it cannot be read).
std::string ReadTextFile(const std::string& path);
} // namespace testsupport
