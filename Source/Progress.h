// Progress and cancel for long operations.
//
// One CProgress per level of work: a root with a range of 100 (a percentage)
// and, for each phase, a child that covers the parent's current part. Work
// loops step their object once per row; the object calls its report or
// cancel-poll callback at most once every 0.2 seconds, so stepping is cheap.
// A non-zero answer means "cancel": the loop stops and its operation returns
// CORE_CANCELLED.
#pragma once

#include <cstdint>

class CProgress
{
  public:
    // Shows the position (report) or asks for a cancel (poll); non-zero
    // answers cancel.
    typedef int (*Callback)(CProgress* progress);

    // A child for the parent's current part, or a root without a parent.
    explicit CProgress(CProgress* parent = nullptr);
    // Moves the parent on to its next part.
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // Makes the object a root of range 100 with one part of 100 steps and no
    // callbacks; owner, child link and last callback time are kept.
    void InitRoot();
    void SetReportCallback(Callback report) { m_report = report; }
    void SetCancelPoll(Callback poll) { m_cancelPoll = poll; }
    void SetOwner(void* owner) { m_owner = owner; }

    // Splits the range into n parts, one child each.
    void SetPartCount(int32_t n);
    // Steps of the current part.
    void SetTotalSteps(int32_t n) { m_totalSteps = n; }

    // The position within the root's range; also stored as the last position.
    int32_t GetPosition();
    // Adds n steps, then calls back when 0.2 seconds have passed; non-zero
    // asks to cancel.
    int Step(int32_t n);
    // Sets the steps done to n, but only when 0.2 seconds have passed since
    // the last callback (otherwise nothing changes); then as Step.
    int SetDone(int32_t n);

    void* Owner() const { return m_owner; }
    CProgress* Parent() const { return m_parent; }
    CProgress* Child() const { return m_child; }
    double LastCallbackTime() const { return m_lastCallbackTime; }
    double Scale() const { return m_scale; }
    int32_t LastPosition() const { return m_lastPosition; }
    int32_t Range() const { return m_range; }
    int32_t PartsDone() const { return m_partsDone; }
    int32_t StepsDone() const { return m_stepsDone; }
    int32_t TotalSteps() const { return m_totalSteps; }
    int32_t Base() const { return m_base; }
    int32_t PartCount() const { return m_partCount; }

  private:
    // The common tail of Step and SetDone; `done` is stored as the steps done
    // when the call passes the throttle and `setDone` is true.
    int Throttled(bool setDone, int32_t done);

    void* m_owner = nullptr;
    CProgress* m_parent = nullptr;
    CProgress* m_child = nullptr;
    double m_lastCallbackTime = 0.0;
    double m_scale = 100.0;
    int32_t m_lastPosition = 0;
    int32_t m_range = 100;
    int32_t m_partsDone = 0;
    int32_t m_stepsDone = 0;
    int32_t m_totalSteps = 100;
    int32_t m_base = 0;
    int32_t m_partCount = 1;
    Callback m_report = nullptr;
    Callback m_cancelPoll = nullptr;
};

// The dialog's progress hook: reports nothing and never cancels.
int SafeProgressSetDone(CProgress* progress, int32_t n);
