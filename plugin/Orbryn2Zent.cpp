// The plug-in module Orbryn2Zent.8bf: its start-up when the host loads it
// and its shutdown when the host unloads it. The entry point and everything
// behind it come from the host frame's library.
//
// Start-up runs from the module's constructor function, once the module's
// static objects exist; shutdown from its destructor function, which an
// unload runs before any of the module's static objects are destroyed.
//
// At the process's exit the order is the other way round: the static
// objects are destroyed first, and a module still loaded then gets its
// destructor function last. Shutdown is skipped then: it would run on
// destroyed objects, and nothing it does outlives the process (the run
// already saved the parameters it confirmed). An exit handler registered at
// start-up marks the exit; an unload runs the destructor function before any
// of the module's exit handlers, so it never sees the mark.
#include "OrbrynApp.h"
#include "PluginEntry.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace
{
// Plain data, so that nothing destroys it before the destructor function
// reads it.
bool g_processExiting = false;

void MarkProcessExiting()
{
    g_processExiting = true;
}

// The module's own file, where the languages folder is found.
std::string OwnFile()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&MarkProcessExiting), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

__attribute__((constructor)) void LoadPlugin()
{
    PluginModuleLoad(CreateOrbrynApp, OwnFile());
    std::atexit(MarkProcessExiting);
}

__attribute__((destructor)) void UnloadPlugin()
{
    if (!g_processExiting)
        PluginModuleUnload();
}
} // namespace
