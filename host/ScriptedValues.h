// The seven sharpening values as the host's scripting descriptor carries
// them: one process-wide record, never reset. It is zero until the
// application's start-up, which fills it from the command's parameters as
// loaded (so that a descriptor lacking some keys leaves those parameters as
// they are instead of applying zeros nobody chose). Prepare fills it from
// the descriptor (keys the descriptor lacks keep what the record held),
// Finish from the command's parameters; the descriptor writer hands it to
// the host.
#pragma once

#include <cstdint>

struct ScriptedValues
{
    int32_t Radius = 0;
    int32_t EdgeSharpness = 0;
    int32_t LineContrast = 0;
    bool PreventNoiseAmplification = false;
    int32_t NoiseFactor = 0;
    float NoiseLevel = 0.0f; // the descriptor key named "Sigma"
    bool RemoveJPEG = false;
};

// The process's record.
ScriptedValues& GetScriptedValues();
