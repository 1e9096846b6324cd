#include "ScriptedValues.h"

ScriptedValues& GetScriptedValues()
{
    static ScriptedValues values;
    return values;
}
