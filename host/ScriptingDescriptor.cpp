#include "ScriptingDescriptor.h"

#include "PluginInterface.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
HostDescriptorParameters* Parameters(PluginGlobals* globals)
{
    return globals && globals->record ? globals->record->descriptorParameters : nullptr;
}

const HostHandleProcs* HandleProcs(PluginGlobals* globals)
{
    return globals && globals->record ? globals->record->handleProcs : nullptr;
}

// The host's descriptor goes back through the host's own suite; a handle
// the plug-in cannot free that way is left to the host.
void DisposeDescriptor(PluginGlobals* globals, HostDescriptorHandle descriptor)
{
    const HostHandleProcs* procs = HandleProcs(globals);
    if (descriptor && HandleSuiteAvailable(procs))
        DisposePluginHandle(procs, descriptor);
}

template <class P> bool AllPresent(const P* procs, int count)
{
    // The procedures follow the two 16-bit words and are all pointers.
    const auto* first = reinterpret_cast<const char*>(procs) + 4;
    for (int i = 0; i < count; ++i)
    {
        void* proc = nullptr;
        std::memcpy(&proc, first + size_t(i) * sizeof(void*), sizeof(void*));
        if (!proc)
            return false;
    }
    return true;
}
} // namespace

bool DescriptorSuitesAvailable(const HostDescriptorParameters* parameters)
{
    if (!parameters || parameters->descriptorParametersVersion != kDescriptorParametersVersion)
        return false;
    const HostReadDescriptorProcs* read = parameters->readDescriptorProcs;
    const HostWriteDescriptorProcs* write = parameters->writeDescriptorProcs;
    return read && read->readDescriptorProcsVersion == kReadDescriptorProcsVersion &&
           read->numReadDescriptorProcs >= kReadDescriptorProcsCount &&
           AllPresent(read, kReadDescriptorProcsCount) && write &&
           write->writeDescriptorProcsVersion == kWriteDescriptorProcsVersion &&
           write->numWriteDescriptorProcs >= kWriteDescriptorProcsCount &&
           AllPresent(write, kWriteDescriptorProcsCount);
}

bool PlayDialogRequested(const HostDescriptorParameters* parameters)
{
    return parameters && parameters->playInfo == HOST_DIALOG_DISPLAY;
}

bool ReadScriptingDescriptor(PluginGlobals* globals, ScriptedValues& values)
{
    HostDescriptorParameters* parameters = Parameters(globals);
    if (!DescriptorSuitesAvailable(parameters))
        return true;
    const HostReadDescriptorProcs& procs = *parameters->readDescriptorProcs;
    DescriptorKeyID keys[] = {kKeyRadius,      kKeyEdgeSharpness, kKeyLineContrast, kKeyPreventNoise,
                              kKeyNoiseFactor, kKeyNoiseLevel,    kKeyRemoveJpeg,   0};
    ReadDescriptorToken token = procs.openReadDescriptorProc(parameters->descriptor, keys);
    if (token)
    {
        DescriptorKeyID key = 0;
        DescriptorTypeID type = 0;
        int32_t flags = 0;
        while (procs.getKeyProc(token, &key, &type, &flags))
        {
            switch (key)
            {
            case kKeyRadius:
            case kKeyEdgeSharpness:
            case kKeyLineContrast:
            case kKeyNoiseFactor:
            {
                int32_t v = key == kKeyRadius ? 1 : 100;
                procs.getIntegerProc(token, &v);
                int32_t& field = key == kKeyRadius          ? values.Radius
                                 : key == kKeyEdgeSharpness ? values.EdgeSharpness
                                 : key == kKeyLineContrast  ? values.LineContrast
                                                            : values.NoiseFactor;
                field = v;
                break;
            }
            case kKeyPreventNoise:
            case kKeyRemoveJpeg:
            {
                uint8_t v = 0;
                procs.getBooleanProc(token, &v);
                (key == kKeyPreventNoise ? values.PreventNoiseAmplification : values.RemoveJPEG) = v != 0;
                break;
            }
            case kKeyNoiseLevel:
            {
                double v = 5.0;
                procs.getFloatProc(token, &v);
                // A value that no float can hold (NaN, infinity, beyond the
                // single-precision range) is treated like a missing key: the
                // field keeps what it held.
                if (std::isfinite(v) && std::fabs(v) <= FLT_MAX)
                    values.NoiseLevel = float(v);
                break;
            }
            default:
                break;
            }
        }
        CloseDescriptorReader(globals, token);
    }
    return PlayDialogRequested(parameters);
}

void CloseDescriptorReader(PluginGlobals* globals, ReadDescriptorToken& token)
{
    HostDescriptorParameters* parameters = Parameters(globals);
    if (!parameters || !parameters->readDescriptorProcs)
        return;
    const int16_t result = parameters->readDescriptorProcs->closeReadDescriptorProc(token);
    DisposeDescriptor(globals, parameters->descriptor);
    parameters->descriptor = nullptr;
    token = nullptr;
    if (result != noErr && result != errMissingParameter && globals->status)
        *globals->status = result;
}

void WriteScriptingDescriptor(PluginGlobals* globals, const ScriptedValues& values)
{
    HostDescriptorParameters* parameters = Parameters(globals);
    if (!DescriptorSuitesAvailable(parameters))
        return;
    const HostWriteDescriptorProcs& procs = *parameters->writeDescriptorProcs;
    WriteDescriptorToken token = procs.openWriteDescriptorProc();
    if (!token)
        return;
    const double noiseLevel = values.NoiseLevel;
    procs.putIntegerProc(token, kKeyRadius, values.Radius);
    procs.putIntegerProc(token, kKeyEdgeSharpness, values.EdgeSharpness);
    procs.putIntegerProc(token, kKeyLineContrast, values.LineContrast);
    procs.putBooleanProc(token, kKeyPreventNoise, values.PreventNoiseAmplification ? 1 : 0);
    procs.putIntegerProc(token, kKeyNoiseFactor, values.NoiseFactor);
    procs.putFloatProc(token, kKeyNoiseLevel, &noiseLevel);
    procs.putBooleanProc(token, kKeyRemoveJpeg, values.RemoveJPEG ? 1 : 0);
    CloseDescriptorWriter(globals, token);
}

void CloseDescriptorWriter(PluginGlobals* globals, WriteDescriptorToken& token)
{
    HostDescriptorParameters* parameters = Parameters(globals);
    if (!parameters || !parameters->writeDescriptorProcs)
        return;
    if (parameters->descriptor)
    {
        DisposeDescriptor(globals, parameters->descriptor);
        parameters->descriptor = nullptr;
    }
    HostDescriptorHandle descriptor = nullptr;
    parameters->writeDescriptorProcs->closeWriteDescriptorProc(token, &descriptor);
    parameters->descriptor = descriptor;
    parameters->recordInfo = HOST_DIALOG_DONT_DISPLAY;
    token = nullptr;
}
