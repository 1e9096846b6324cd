#include "Progress.h"

#include "TimerSeconds.h"

namespace
{
// Callbacks are called at most this often per object.
constexpr double kCallbackInterval = 0.2;
} // namespace

CProgress::CProgress(CProgress* parent)
{
    if (!parent)
    {
        InitRoot();
        return;
    }
    m_parent = parent;
    m_range = static_cast<int32_t>(parent->m_scale);
    m_scale = m_range;
    m_owner = parent->m_owner;
    m_report = parent->m_report;
    m_cancelPoll = parent->m_cancelPoll;
    m_base = parent->m_base;
    m_lastPosition = parent->m_lastPosition;
    m_totalSteps = parent->m_totalSteps;
    parent->m_child = this;
}

CProgress::~CProgress()
{
    // A root is its own parent; advancing it here is harmless because a
    // destroyed root is not used again.
    CProgress* parent = m_parent;
    if (!parent)
        return;
    int32_t before = parent->m_partsDone;
    int32_t after = before + 1;
    // Each part boundary is truncated on its own, so the base never drifts
    // however many parts there are.
    parent->m_base = parent->m_base - static_cast<int32_t>(before * parent->m_scale) +
                     static_cast<int32_t>(after * parent->m_scale);
    parent->m_partsDone = after;
    parent->m_stepsDone = 0;
    parent->m_child = nullptr;
}

void CProgress::InitRoot()
{
    m_parent = this;
    m_range = 100;
    m_scale = 100.0;
    m_partCount = 1;
    m_totalSteps = 100;
    m_base = 0;
    m_partsDone = 0;
    m_stepsDone = 0;
    m_lastPosition = 0;
    m_report = nullptr;
    m_cancelPoll = nullptr;
}

void CProgress::SetPartCount(int32_t n)
{
    m_partCount = n;
    m_scale = static_cast<double>(m_range) / n;
}

int32_t CProgress::GetPosition()
{
    if (m_totalSteps == 0)
        return 0;
    int64_t span = static_cast<int32_t>(m_scale);
    m_lastPosition = static_cast<int32_t>(span * m_stepsDone / m_totalSteps + m_base);
    return m_lastPosition;
}

int CProgress::Step(int32_t n)
{
    m_stepsDone += n;
    return Throttled(false, 0);
}

int CProgress::SetDone(int32_t n)
{
    return Throttled(true, n);
}

int CProgress::Throttled(bool setDone, int32_t done)
{
    double now = TimerSeconds(nullptr);
    if (now < m_lastCallbackTime + kCallbackInterval)
        return 0;
    m_lastCallbackTime = now;
    if (setDone)
        m_stepsDone = done;
    if (m_report)
    {
        int32_t previous = m_lastPosition;
        if (GetPosition() != previous)
            return m_report(this);
    }
    if (m_cancelPoll)
        return m_cancelPoll(this) != 0 ? 1 : 0;
    return 0;
}

int SafeProgressSetDone(CProgress* /*progress*/, int32_t /*n*/)
{
    return 0;
}
