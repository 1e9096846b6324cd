#include "DefaultFlatness.h"

namespace
{
// The process-wide default flatness; see DefaultFlatness.h. Plain static
// storage initialised before any code of the layer runs.
double g_defaultFlatness = kInitialDefaultFlatness;
} // namespace

double GetDefaultFlatness()
{
    return g_defaultFlatness;
}

double SetDefaultFlatness(double flatness)
{
    const double previous = g_defaultFlatness;
    g_defaultFlatness = flatness;
    return previous;
}
