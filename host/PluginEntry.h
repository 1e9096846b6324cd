// The plug-in module's face: the exported entry point, and the start-up and
// shutdown that loading and unloading the module run.
//
// Loading creates the one application object and runs its start-up. A
// start-up that fails (or throws) leaves no application: every selector
// from About to Finish is then answered with the start-up's error code
// (-108 when it ran out of memory, else -128) and nothing else happens.
// Nothing thrown inside the plug-in crosses the entry point: an exception
// becomes -108 when it reports a lack of memory, else -128.
#pragma once

#include "FilterRecord.h"
#include "PluginApp.h"

#include <cstdint>
#include <string>

// The host's entry point, exported by name (the registration resource
// names it).
extern "C" __attribute__((visibility("default"))) void ENTRYPOINT(int16_t selector, FilterRecord* record,
                                                                  intptr_t* data, int16_t* result);

typedef CPluginApp* (*PluginAppFactory)();

// Creates the application with the factory and runs its start-up. The
// module's own file (Windows or POSIX form) names the application's module
// and its languages folder; empty leaves the application's own lookup.
// True when the plug-in started; a module already loaded is unloaded first.
bool PluginModuleLoad(PluginAppFactory factory, const std::string& modulePath);
// Runs the application's shutdown and destroys it. Nothing when no
// application exists.
void PluginModuleUnload();

// The application of the loaded module, or null (not loaded, or the
// start-up failed).
CPluginApp* PluginModuleApp();
// 0 after a successful start-up, else the code every selector answers.
int16_t PluginModuleStartupFailure();
