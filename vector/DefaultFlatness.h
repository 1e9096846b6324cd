// The process-wide default flatness: the tolerance with which path sinks turn
// curves into lines (a squared distance, see IsQuadFlat).
//
// One unguarded double, 0.05 at start-up. The flattening filter replaces it
// while it flattens a curve, so flattening runs on one thread at a time.
#pragma once

constexpr double kInitialDefaultFlatness = 0.05;

double GetDefaultFlatness();
// Stores the new default and answers the previous one.
double SetDefaultFlatness(double flatness);
