#include "PluginEntry.h"

#include "WorkerPool.h"

#include "CoreResult.h"
#include "PluginInterface.h"
#include "WinPath.h"

#include <new>

namespace
{
struct CModuleState
{
    CPluginApp* app = nullptr;
    int16_t startupFailure = 0;
};

CModuleState& State()
{
    static CModuleState state;
    return state;
}

// The host's code for an exception that reached the entry point or the
// start-up.
int16_t CodeOfCurrentException()
{
    try
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return memFullErr;
    }
    catch (const CCoreError& error)
    {
        return error.Code() == CORE_OUT_OF_MEMORY ? memFullErr : userCanceledErr;
    }
    catch (...)
    {
        return userCanceledErr;
    }
}

// The file name without folder and extension ("Orbryn2Zent").
std::string ModuleName(const std::string& path)
{
    std::string name(platform::PathFileName(path));
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
// The application's shutdown and destruction; whatever they throw stays here.
void ShutDown(CPluginApp* app)
{
    try
    {
        app->ExitInstance();
    }
    catch (...)
    {
    }
    try
    {
        delete app;
    }
    catch (...)
    {
    }
}
} // namespace

bool PluginModuleLoad(PluginAppFactory factory, const std::string& modulePath)
{
    PluginModuleUnload();
    CModuleState& state = State();
    state.startupFailure = 0;
    CPluginApp* app = nullptr;
    try
    {
        app = factory();
        if (!modulePath.empty())
        {
            app->SetModulePath(platform::ToWindowsPath(platform::ToPosixPath(modulePath)));
            app->m_pszExeName = ModuleName(modulePath);
        }
        if (!app->InitInstance())
            state.startupFailure = userCanceledErr;
    }
    catch (...)
    {
        state.startupFailure = CodeOfCurrentException();
    }
    if (state.startupFailure == 0 && app)
    {
        state.app = app;
        return true;
    }
    if (!app)
        return false;
    // A failed start-up is undone: the imaging library is shut down and the
    // application destroyed.
    ShutDown(app);
    return false;
}

void PluginModuleUnload()
{
    CModuleState& state = State();
    CPluginApp* app = state.app;
    if (app)
    {
        state.app = nullptr;
        ShutDown(app);
    }
    // The workers run the module's code: they end before it is unmapped.
    ShutdownWorkerPool();
}

CPluginApp* PluginModuleApp()
{
    return State().app;
}

int16_t PluginModuleStartupFailure()
{
    return State().startupFailure;
}

extern "C" void ENTRYPOINT(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result)
{
    if (!result || selector < HOST_SELECTOR_ABOUT || selector > HOST_SELECTOR_FINISH)
        return;
    CModuleState& state = State();
    if (!state.app)
    {
        *result = state.startupFailure ? state.startupFailure : userCanceledErr;
        return;
    }
    if (!record && selector != HOST_SELECTOR_ABOUT)
    {
        *result = paramErr;
        return;
    }
    try
    {
        state.app->Dispatch(selector, record, data, result);
    }
    catch (...)
    {
        *result = CodeOfCurrentException();
    }
}
