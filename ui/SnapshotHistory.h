// The main dialog's undo history of parameter-set snapshots: a ring of 100
// snapshots with the current, oldest and end positions, and a byte budget
// that the oldest snapshots give way to. The history owns its snapshots.
//
// The dialog keeps one, but nothing enables it, so no snapshot is ever
// taken: the ring stays empty.
#pragma once

#include <cstddef>
#include <cstdint>

class CParameterSet;

class CSnapshotHistory
{
  public:
    static constexpr int kCapacity = 100;

    CSnapshotHistory() = default;
    ~CSnapshotHistory();
    CSnapshotHistory(const CSnapshotHistory&) = delete;
    CSnapshotHistory& operator=(const CSnapshotHistory&) = delete;

    // Frees every snapshot; with a first snapshot (taken over), it is the
    // only and the current one.
    void Reset(CParameterSet* first = nullptr, int64_t bytes = 0);
    // The ring position after a position.
    static int Advance(int position) { return (position + 1) % kCapacity; }
    // Takes a snapshot over as the new current one: the snapshots after the
    // current one (the redo side) are freed; then the oldest give way while
    // the ring is full or the budget is exceeded (the new one always stays).
    void Push(CParameterSet* snapshot, int64_t bytes);
    // Frees the oldest snapshot; false when the history is empty.
    bool EvictOldest();
    // The snapshot after the current one, which becomes current; null when
    // there is none.
    CParameterSet* TakeRedo();

    int Count() const { return m_count; }
    CParameterSet* Current() const { return m_count ? m_ring[m_current].set : nullptr; }
    int64_t Bytes() const { return m_bytes; }
    int64_t Budget() const { return m_budget; }
    double PageFileFraction() const { return m_pageFileFraction; }

  private:
    struct CEntry
    {
        CParameterSet* set = nullptr;
        int64_t bytes = 0;
    };
    // Frees the entry at a position.
    void Free(int position);

    CEntry m_ring[kCapacity];
    int m_current = 0;
    int m_oldest = 0;
    // The position after the newest snapshot.
    int m_end = 0;
    int m_count = 0;
    int64_t m_bytes = 0;
    int64_t m_budget = 1000000000;
    double m_pageFileFraction = 1.0;
};
