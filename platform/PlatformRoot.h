// The folder that holds all per-user and machine state of the stand-in
// platform (registry stores, the roaming application-data folder, ...).
// ORBRYN_PLATFORM_ROOT overrides it; otherwise it is
// $XDG_CONFIG_HOME/orbryn-platform (or ~/.config/orbryn-platform).
#pragma once

#include <string>

namespace platform
{
// The root folder, without a trailing slash. Read from the environment at
// every call, so tests can point it at a fresh folder.
std::string PlatformRoot();

// Creates a folder and every missing parent; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
} // namespace platform
