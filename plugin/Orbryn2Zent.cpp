// The plug-in module Orbryn2Zent.8bf: its start-up when the host loads it
// and its shutdown when the host unloads it. The entry point and everything
// behind it come from the host frame's library.
//
// Start-up runs from the module's constructor function, once the module's
// static objects exist. Shutdown is registered with atexit from there, which
// ties it to this module: it runs when the module is unloaded, or at the
// process's exit while the module is still loaded, before the static objects
// that existed at start-up are destroyed (a destructor function would run
// after them at exit).
#include "OrbrynApp.h"
#include "PluginEntry.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace
{
void UnloadPlugin()
{
    PluginModuleUnload();
}

// The module's own file, where the languages folder is found.
std::string OwnFile()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&UnloadPlugin), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

__attribute__((constructor)) void LoadPlugin()
{
    PluginModuleLoad(CreateOrbrynApp, OwnFile());
    std::atexit(UnloadPlugin);
}
} // namespace
