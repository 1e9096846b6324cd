#include "SpanSink.h"

void VSpanSink::SpansFromRuns(int32_t x, int32_t y, const BYTE* coverage, int32_t length)
{
    int32_t i = 0;
    while (i < length)
    {
        const BYTE value = coverage[i];
        int32_t end = i + 1;
        while (end < length && coverage[end] == value)
            ++end;
        if (value != 0)
            Span(x + i, y, value, end - i);
        i = end;
    }
}

void VSpanSink::FillRows(int32_t x, int32_t y, int32_t width, int32_t height, BYTE coverage)
{
    for (int32_t i = 0; i < height; ++i)
        Span(x, y + i, coverage, width);
}
