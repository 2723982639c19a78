// The steps one arrow-sequence play may offer, filed by key count and direction set, with the
// step tree that the Normal mode deals from. Each generator builds its own from the play's
// selection; its MT19937 is seeded with the game seed, so every client links and picks alike.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "modes/DomTable.h"
#include "modes/QkSeqRecord.h"
#include "modes/QkStepSelection.h"

struct QkStepEntry {
    static constexpr int MAX_LINKS = 30;

    std::array<uint8_t, StepRow::SIZE> row{};
    int32_t reserved = 0;
    int32_t used = 0;  // completed in special mode
    int32_t predecessorCount = 0;
    int32_t successorCount = 0;
    int32_t predecessors[MAX_LINKS];
    int32_t successors[MAX_LINKS];

    int32_t GetId() const;
    int32_t GetLength() const;
    bool IsFourDirection() const;
    bool HasSuccessor(int32_t id) const;
};

class CQkStepTable {
public:
    static constexpr int ROW_COUNT = 12;  // lengths 0..11; row 0 stays empty
    // Direction-set arguments.
    static constexpr int32_t FOUR = 4;
    static constexpr int32_t EIGHT = 8;
    static constexpr int32_t BOTH = -1;

    CQkStepTable(const QkSelectedSteps& steps, uint32_t seed);
    ~CQkStepTable();
    CQkStepTable(const CQkStepTable&) = delete;
    CQkStepTable& operator=(const CQkStepTable&) = delete;

    int32_t GetCount() const { return m_nCount; }
    // 0 for a length outside 1..11 or another kind; BOTH sums the two sets.
    int32_t RowSize(int32_t kind, int32_t length) const;
    // Kind FOUR or EIGHT only; null past the row's end.
    QkStepEntry* StepAt(int32_t kind, int32_t length, int32_t index) const;
    // A random unused step of the row, or -1 after as many probes as the row holds.
    int32_t PickUnused(int32_t kind, int32_t length);
    bool ResetUsed(int32_t kind);
    // The step tree of the kind's rows (BOTH: four, then eight).
    bool LinkSteps(int32_t kind);
    QkStepEntry* FindStep(int32_t id) const;

private:
    using Rows = std::array<std::vector<QkStepEntry*>, ROW_COUNT>;

    const Rows* RowsOf(int32_t kind) const;
    void LinkRows(const Rows& rows);
    void LinkPredecessors(const Rows& rows);
    void LinkSuccessors(const Rows& rows);

    int32_t m_nCount = 0;
    std::map<int32_t, QkStepEntry> m_entries;
    Rows m_fourRows;
    Rows m_eightRows;
    uint32_t m_nSeed = 0;
    QkMt19937 m_rng;
};
