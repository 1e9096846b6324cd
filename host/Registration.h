// The plug-in's registration resource (PiPL 16000) and scripting
// terminology (AETE 16000), byte for byte as the module carries them. The
// build writes them into the module's resources (tools/registration); a host
// reads them from the file without running the plug-in.
#pragma once

#include "WinTypes.h"

#include <vector>

// The resources' ids (type names "PiPL" and "aete").
constexpr WORD kRegistrationResourceId = 16000;
inline constexpr char kTerminologyResourceType[] = "aete";

// The registration properties: kind filter, name "Orbryn 2 Zent...", category
// "Vantrel", interface version 4.0, entry point "ENTRYPOINT", supported-mode
// bits, terminology reference ('sdK1', 16000), enable rule, maximum size
// 2000000 x 2000000, 'flly' 0x80, and the seven filter cases.
std::vector<BYTE> BuildRegistrationResource();

// The scripting terminology: one suite 'sdK1' with one event whose
// parameters are the six recorded values (the JPEG pass, 'keyJ', is
// exchanged but not listed).
std::vector<BYTE> BuildTerminologyResource();
