// The folder that holds all per-user and machine state of the stand-in
// platform (registry stores, the roaming application-data folder, ...).
// ORBRYN_PLATFORM_ROOT overrides it; otherwise it is
// $XDG_CONFIG_HOME/orbryn-platform (when that is an absolute path), else
// ~/.config/orbryn-platform with the home folder from HOME or, without
// HOME, from the password database. With no usable home folder there is no
// root: PlatformRoot() is empty, and nothing is stored.
#pragma once

#include <string>

namespace platform
{
// The root folder, without a trailing slash (empty when there is none).
// Read from the environment at every call, so tests can point it at a
// fresh folder.
std::string PlatformRoot();

// Creates a folder and every missing parent; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
} // namespace platform
