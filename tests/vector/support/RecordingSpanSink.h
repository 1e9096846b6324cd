// A span sink for tests: records every call it receives and keeps the
// coverage it was given per pixel.
#pragma once

#include "SpanSink.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vectortest
{
// One call that reached the sink: "span" (x, y, one value, length), "runs"
// (x, y, the values) or "fill" (x, y, width, height, one value).
struct SpanCall
{
    std::string op;
    int32_t x = 0;
    int32_t y = 0;
    int32_t length = 0; // span length, run count or fill width
    int32_t height = 0; // fill height
    int coverage = 0;   // span and fill value
    std::vector<BYTE> values;
    friend bool operator==(const SpanCall&, const SpanCall&) = default;
};

// Records calls and the coverage grid. With keepRuns clear (the default is
// set), SpansFromRuns and FillRows go through the VSpanSink defaults, so that
// only their Span calls are recorded.
class CRecordingSpanSink : public VSpanSink
{
  public:
    explicit CRecordingSpanSink(bool keepRuns = true) : m_keepRuns(keepRuns) {}

    void Span(int32_t x, int32_t y, BYTE coverage, int32_t length) override
    {
        m_calls.push_back({"span", x, y, length, 0, coverage, {}});
        for (int32_t i = 0; i < length; ++i)
            Put(x + i, y, coverage);
    }
    void SpansFromRuns(int32_t x, int32_t y, const BYTE* coverage, int32_t length) override
    {
        if (!m_keepRuns)
            return VSpanSink::SpansFromRuns(x, y, coverage, length);
        m_calls.push_back({"runs", x, y, length, 0, 0, std::vector<BYTE>(coverage, coverage + length)});
        for (int32_t i = 0; i < length; ++i)
            Put(x + i, y, coverage[i]);
    }
    void FillRows(int32_t x, int32_t y, int32_t width, int32_t height, BYTE coverage) override
    {
        if (!m_keepRuns)
            return VSpanSink::FillRows(x, y, width, height, coverage);
        m_calls.push_back({"fill", x, y, width, height, coverage, {}});
        for (int32_t j = 0; j < height; ++j)
            for (int32_t i = 0; i < width; ++i)
                Put(x + i, y + j, coverage);
    }

    // The coverage last given to a pixel (0 when none was).
    int At(int32_t x, int32_t y) const
    {
        const auto it = m_grid.find({x, y});
        return it == m_grid.end() ? 0 : it->second;
    }
    // How often a pixel was given a value.
    int WritesAt(int32_t x, int32_t y) const
    {
        const auto it = m_writes.find({x, y});
        return it == m_writes.end() ? 0 : it->second;
    }
    // Pixels given a non-zero value.
    int CoveredCount() const
    {
        int n = 0;
        for (const auto& [pixel, value] : m_grid)
            n += value != 0;
        return n;
    }
    // The grid's values over a rectangle, one text row per pixel row (values
    // separated by spaces), for messages.
    std::string Dump(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
    {
        std::string out;
        for (int32_t y = y0; y < y1; ++y)
        {
            for (int32_t x = x0; x < x1; ++x)
                out += std::to_string(At(x, y)) + (x + 1 < x1 ? " " : "");
            out += "\n";
        }
        return out;
    }
    void Clear()
    {
        m_calls.clear();
        m_grid.clear();
        m_writes.clear();
    }

    std::vector<SpanCall> m_calls;
    std::map<std::pair<int32_t, int32_t>, int> m_grid;
    std::map<std::pair<int32_t, int32_t>, int> m_writes;
    bool m_keepRuns;

  private:
    void Put(int32_t x, int32_t y, int value)
    {
        m_grid[{x, y}] = value;
        ++m_writes[{x, y}];
    }
};
} // namespace vectortest
