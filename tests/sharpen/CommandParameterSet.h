// The sharpening command's parameter set as the command registers it (seven
// parameters, ids 0 to 6, named "Orbryn Zent\\2.3"), with small helpers to
// read values and the preset text, for the tests of the parameter model.
#pragma once

#include "ParameterSet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace testsets
{
inline CIntegerParameter* AddInteger(CParameterSet& set, int id, const char* name, int minimum, int maximum,
                                     int def)
{
    auto* p = new CIntegerParameter;
    p->Name = name;
    p->Minimum = minimum;
    p->Maximum = maximum;
    p->Default = def;
    p->Value = def;
    set.Add(id, name, p);
    return p;
}

// The sharpening command's seven parameters, as the command registers them.
inline CParameterSet CommandSet()
{
    CParameterSet set;
    set.Name = "Orbryn Zent\\2.3";
    AddInteger(set, 0, "Radius", 0, 10, 2);
    AddInteger(set, 1, "EdgeSharpness", 0, 100, 30);
    AddInteger(set, 2, "LineContrast", 0, 500, 100);
    auto* noise = new CFloatParameter;
    noise->Name = "NoiseLevel";
    noise->Minimum = 0.0f;
    noise->Maximum = 50.0f;
    set.Add(3, "NoiseLevel", noise);
    AddInteger(set, 4, "NoiseFactor", 0, 300, 100);
    for (int id : {5, 6})
    {
        auto* b = new CBooleanParameter;
        b->Name = id == 5 ? "PreventNoiseAmplification" : "RemoveJPEG";
        b->Default = b->Value = id == 5;
        set.Add(id, b->Name, b);
    }
    return set;
}

inline int GetInt(const CParameterSet& set, int id)
{
    int v = -1000;
    set.FindById(id)->GetInt(v);
    return v;
}

inline float GetFloat(const CParameterSet& set, int id)
{
    float v = -1000;
    set.FindById(id)->GetFloat(v);
    return v;
}

inline std::string Text(const CParameterSet& set)
{
    std::ostringstream out;
    EXPECT_EQ(set.WriteText(out), 0);
    return out.str();
}

inline constexpr char kDefaultText[] = "Orbryn Zent\\2.3\n"
                                       "\tRadius : 2\n"
                                       "\tEdgeSharpness : 30\n"
                                       "\tLineContrast : 100\n"
                                       "\tNoiseLevel : 0\n"
                                       "\tNoiseFactor : 100\n"
                                       "\tPreventNoiseAmplification : True\n"
                                       "\tRemoveJPEG : False\n";
} // namespace testsets
