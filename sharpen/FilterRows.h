// The filters of the scan-line filter library that this system runs.
//
// Row functions compute row node->rowCounter of their node; samples are
// 8-bit unless said otherwise, and rows and columns outside the image come
// mirrored from the producer's ring. The builders make the composite filters
// "Noise estimates" and "Remove JPEG artefacts" as sub-graphs.
//
// BlurRow and InterpolarRow keep their current constants in process-wide
// statics, and the blur's division tables are process-wide: only one filter
// run may be active in the process at a time.
#pragma once

#include "FilterEngine.h"

// Box mean over the n x n window (n odd): T[(window sum) >> s] with the
// division table of n x n.
void BlurRow(CFilterNode* node);
// The centre value of the least-squares surface a + bx + cy + dx^2 + fy^2
// over the G x G window (G odd), in integer arithmetic, clamped to 0..255.
void InterpolarRow(CFilterNode* node);
// Input 0's row, width x element size bytes.
void CopyRow(CFilterNode* node);
// Input 0 minus input 1, as 32-bit elements.
void DifferenceRow(CFilterNode* node);
// The low 8 bits of |input| << the block's shift, from 32-bit elements.
void AbsoluteRow(CFilterNode* node);
// (input 0 + input 1) >> 1.
void AverageRow(CFilterNode* node);
// The node's channel of every pixel of an 8-bit pixel row.
void SplitChannelRow(CFilterNode* node);
// Writes input j into the channel of producer j of every pixel of the
// output pixel row; the pixels' other samples are left as they are.
void MergeChannelsRow(CFilterNode* node);

// Blur_n(|I - Blur_n(I)|): the mean absolute deviation from the local mean,
// averaged over the same window again.
void BuildNoiseEstimates(CFilterNode* node);
// (I + Interpolar_5(I)) >> 1: each sample moves halfway towards the local
// quadratic fit of its 5 x 5 neighbourhood.
void BuildRemoveJpegArtefacts(CFilterNode* node);
