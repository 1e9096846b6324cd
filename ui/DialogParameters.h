// Parameters that the dialogs register in their own sets (view preferences,
// brush settings): named after their registry values, with limits, a
// default and a first value.
#pragma once

#include "ParameterSet.h"

// Adds an integer parameter under the id (the set owns it).
CIntegerParameter* AddIntegerParameter(CParameterSet& set, int id, const char* name, int minimum, int maximum,
                                       int def, int value);
inline CIntegerParameter* AddIntegerParameter(CParameterSet& set, int id, const char* name, int minimum,
                                              int maximum, int def)
{
    return AddIntegerParameter(set, id, name, minimum, maximum, def, def);
}
// Adds a colour parameter from 0 to the maximum, its value the default.
CColorParameter* AddColorParameter(CParameterSet& set, int id, const char* name, COLORREF maximum,
                                   COLORREF def);
