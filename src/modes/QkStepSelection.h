// The steps of "Step_Info.dom" that one arrow-sequence play may offer: chosen by the room's
// sub-mode, the song's dance section and the game seed, so that every client of the room selects
// the same steps in the same order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Rand.h"

class CDomTable;
class CArrowSongEntry;

// Rows of the selection that made it, in the order chosen; a row may stand in it more than once.
// Valid while that selection lives.
using QkSelectedSteps = std::vector<const uint8_t*>;

class CQkStepSelection {
public:
    static constexpr int LENGTH_LISTS = 12;  // lengths 0..11
    static constexpr int32_t DEFAULT_SECTION_START = 10;
    static constexpr int32_t DEFAULT_SECTION_END = 80;

    // The play's selection: "Step_Info.dom", the room's arrow song, sub-mode and game seed. `rand`
    // is the play's deal generator; it is seeded with the game seed here and every later draw of
    // the play continues from it.
    explicit CQkStepSelection(plat::CRandState& rand);
    // The same from given inputs: no song takes the default section.
    CQkStepSelection(const CDomTable* steps, const CArrowSongEntry* song, int32_t subMode, uint32_t seed,
                     plat::CRandState& rand);
    CQkStepSelection(const CQkStepSelection&) = delete;
    CQkStepSelection& operator=(const CQkStepSelection&) = delete;

    const QkSelectedSteps& GetSelectedSteps() const { return m_selected; }
    int32_t GetSectionStart() const { return m_nSectionStart; }
    int32_t GetSectionEnd() const { return m_nSectionEnd; }

    // How many rows the sub-modes pick: a drives the second stage of the sync, pet and family
    // modes (none when a <= 0), n its rows per length, m the crazy modes' rows per length.
    struct Counts {
        int32_t a;
        int32_t n;
        int32_t m;
    };
    static Counts CountsFor(int32_t sectionStart, int32_t sectionEnd);

private:
    using RowList = std::vector<const uint8_t*>;
    using Group = std::array<RowList, LENGTH_LISTS>;

    void Select(const CDomTable* steps, const CArrowSongEntry* song, int32_t subMode, uint32_t seed);
    void CopyRows(const CDomTable* steps);
    void AppendAll(const Group& group, int from, int to);
    void PickFixed();
    void PickUpTo(const Group& group, int from, int to, int32_t count);
    // k distinct positions of the list, drawn by the deal generator, appended as drawn.
    void PickDistinct(const RowList& list, int32_t k);

    plat::CRandState& m_rand;
    std::vector<uint8_t> m_rows;  // every row, STEP_ROW bytes each, in table order
    int32_t m_nSectionStart = 0;
    int32_t m_nSectionEnd = 0;
    Group m_fourByLength;
    Group m_eightByLength;
    Group m_allByLength;
    QkSelectedSteps m_selected;
};
