#include "OrbrynApp.h"

#include "CmdOrbryn.h"
#include "EventLog.h"
#include "PluginHandles.h"
#include "PluginInterface.h"
#include "ProductIdentity.h"
#include "ScriptingDescriptor.h"
#include "WinMessageBox.h"

#include <type_traits>

namespace
{
// The source the plug-in registers with the event log.
constexpr char kEventSourceName[] = "Orbryn2Zent.dll";

constexpr char kUnsupportedCaption[] = "Image has a non-supported format !";
constexpr char kUnsupportedText[] =
    "Image has a non-supported format.\n"
    "Program requires RGB and GreyScale image with or without transparency (8 or "
    "16 bit\\chanel).";

void NoGlobalsInitializer(PluginGlobals*) {}

template <class T> T Value(const CParameterSet& set, const char* name, T fallback)
{
    T value = fallback;
    if (const CGenericParameter* p = set.FindByName(name))
    {
        if constexpr (std::is_same_v<T, int>)
            p->GetInt(value);
        else if constexpr (std::is_same_v<T, float>)
            p->GetFloat(value);
        else
            p->GetBool(value);
    }
    return value;
}
// The record takes the current values of the command's parameters.
void TakeParameterValues(const CParameterSet& set, ScriptedValues& values)
{
    values.Radius = Value(set, "Radius", values.Radius);
    values.EdgeSharpness = Value(set, "EdgeSharpness", values.EdgeSharpness);
    values.LineContrast = Value(set, "LineContrast", values.LineContrast);
    values.NoiseFactor = Value(set, "NoiseFactor", values.NoiseFactor);
    values.NoiseLevel = Value(set, "NoiseLevel", values.NoiseLevel);
    values.PreventNoiseAmplification =
        Value(set, "PreventNoiseAmplification", values.PreventNoiseAmplification);
    values.RemoveJPEG = Value(set, "RemoveJPEG", values.RemoveJPEG);
}
} // namespace

CPluginApp* CreateOrbrynApp()
{
    return new COrbrynApp;
}

COrbrynApp::COrbrynApp() : CPluginApp("Orbryn2Zent")
{
    m_pszExeName = "Orbryn2Zent";
    m_productKey = "Orbryn Zent";
    m_version = "2.3";
    m_defaultLibrary = "OB_EN_x64.dll";
    SetProductIdentity(CProductIdentity{m_productKey, m_version});
}

COrbrynApp::~COrbrynApp()
{
    m_command.reset();
    FreeResourceDll();
}

BOOL COrbrynApp::InitInstance()
{
    CEventLog::Instance().RegisterSource(kEventSourceName);
    CPluginApp::InitInstance();
    m_command = CreateCommand();
    if (!m_command)
        return FALSE;
    // The scripted record starts from the parameters as loaded, so that a
    // descriptor lacking some keys leaves those parameters as they are
    // instead of applying zeros nobody chose.
    TakeParameterValues(m_command->m_parameters, GetScriptedValues());
    return TRUE;
}

std::unique_ptr<CCmdOrbryn> COrbrynApp::CreateCommand()
{
    return std::make_unique<CCmdOrbryn>();
}

bool COrbrynApp::CheckImageMode(FilterRecord* record, void*)
{
    switch (record->imageMode)
    {
    case HOST_MODE_GRAYSCALE:
    case HOST_MODE_RGB:
    case HOST_MODE_GRAY16:
    case HOST_MODE_RGB48:
        return true;
    default:
        MessageBoxA(nullptr, kUnsupportedText, kUnsupportedCaption, MB_OK);
        return false;
    }
}

int16_t COrbrynApp::OnPrepare(FilterRecord* record, intptr_t* data)
{
    int16_t status = 0;
    PluginGlobals* globals = AcquirePluginGlobals(&status, record, record->handleProcs, sizeof(PluginGlobals),
                                                  data, NoGlobalsInitializer);
    if (!globals)
        return noErr;
    ScriptedValues& values = GetScriptedValues();
    ShowDialog = ReadScriptingDescriptor(globals, values) ? 1 : 0;
    m_runPrepared = true;
    if (values.Radius > 0 && m_command)
    {
        CParameterSet& set = m_command->m_parameters;
        auto apply = [&set](const char* name, auto&& setter)
        {
            if (CGenericParameter* p = set.FindByName(name))
                setter(*p);
        };
        apply("Radius", [&](CGenericParameter& p) { p.SetInt(values.Radius); });
        apply("EdgeSharpness", [&](CGenericParameter& p) { p.SetInt(values.EdgeSharpness); });
        apply("LineContrast", [&](CGenericParameter& p) { p.SetInt(values.LineContrast); });
        apply("NoiseFactor", [&](CGenericParameter& p) { p.SetInt(values.NoiseFactor); });
        apply("NoiseLevel", [&](CGenericParameter& p) { p.SetFloat(values.NoiseLevel); });
        apply("PreventNoiseAmplification",
              [&](CGenericParameter& p) { p.SetBool(values.PreventNoiseAmplification); });
        apply("RemoveJPEG", [&](CGenericParameter& p) { p.SetBool(values.RemoveJPEG); });
        set.Save();
    }
    return noErr;
}

int16_t COrbrynApp::OnFinish(FilterRecord* record, intptr_t* data)
{
    int16_t status = 0;
    PluginGlobals* globals = AcquirePluginGlobals(&status, record, record->handleProcs, sizeof(PluginGlobals),
                                                  data, NoGlobalsInitializer);
    if (!globals || !m_command)
        return noErr;
    // After a run the step's values are the parameters as that run used
    // them: another process may have saved other values meanwhile. Without
    // a run the parameters are the ones last saved.
    if (!m_runPrepared)
        m_command->m_parameters.Load();
    m_runPrepared = false;
    ScriptedValues& values = GetScriptedValues();
    TakeParameterValues(m_command->m_parameters, values);
    WriteScriptingDescriptor(globals, values);
    return noErr;
}
