#include "DialogParameters.h"

CIntegerParameter* AddIntegerParameter(CParameterSet& set, int id, const char* name, int minimum, int maximum,
                                       int def, int value)
{
    auto* p = new CIntegerParameter;
    p->Name = name;
    p->Minimum = minimum;
    p->Maximum = maximum;
    p->Default = def;
    p->Value = value;
    set.Add(id, name, p);
    return p;
}

CColorParameter* AddColorParameter(CParameterSet& set, int id, const char* name, COLORREF maximum,
                                   COLORREF def)
{
    auto* p = new CColorParameter;
    p->Name = name;
    p->Minimum = 0;
    p->Maximum = maximum;
    p->Default = def;
    p->Value = def;
    set.Add(id, name, p);
    return p;
}
