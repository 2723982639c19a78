/*
 * Copies the step table into a block of its own, files row pointers by key count and direction
 * count, and lets the sub-mode decide which lists are taken whole and which are sampled. The
 * length of the song section sets the sample sizes. Every draw comes from the shared generator,
 * seeded before the first pick, so equal inputs give the same rows in the same order. Lists taken
 * whole use no draws, so the state in which the generator is left depends on the inputs too.
 */
#include "modes/QkStepSelection.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "system/LittleEndian.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

CQkStepSelection::CQkStepSelection(plat::CRandState& rand) : m_rand(rand) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CServerConfig* config = CServerConfig::Instance();
    const CArrowSongEntry* song = nullptr;
    if (room != nullptr && config != nullptr)
        song = CServerConfig::FindSong(static_cast<uint32_t>(room->qkSongId), config->GetArrowLists().playable);
    // Without a room the sub-mode is -1, which matches no case in Select and leaves the selection
    // empty.
    Select(GetDomTable(2), song, room != nullptr ? room->qkSubMode : -1, room != nullptr ? room->GetGameSeed() : 0);
}

CQkStepSelection::CQkStepSelection(const CDomTable* steps, const CArrowSongEntry* song, int32_t subMode, uint32_t seed,
                                   plat::CRandState& rand)
    : m_rand(rand) {
    Select(steps, song, subMode, seed);
}

CQkStepSelection::Counts CQkStepSelection::CountsFor(int32_t sectionStart, int32_t sectionEnd) {
    // The section comes from the song table: wide arithmetic, so that no pair of values wraps.
    const int64_t span = int64_t{sectionEnd} - sectionStart;
    // The inner divisions truncate, so the counts grow in jumps. For the default section 10 to 80
    // the span is 70 and a is 55; n is (28 / 25) * 6 + 6 = 12 and m is (36 / 26) * 4 + 4 = 8.
    const int64_t a = span - 15;
    const int64_t n = ((a / 2 + 1) / 25) * 6 + 6;
    const int64_t m = ((span / 2 + 1) / 26) * 4 + 4;
    const auto narrow = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return Counts{narrow(a), narrow(n), narrow(m)};
}

void CQkStepSelection::Select(const CDomTable* steps, const CArrowSongEntry* song, int32_t subMode, uint32_t seed) {
    m_nSectionStart = DEFAULT_SECTION_START;
    m_nSectionEnd = DEFAULT_SECTION_END;
    CopyRows(steps);
    if (song != nullptr) {
        m_nSectionStart = static_cast<int32_t>(LoadLe32(&song->m_bytes[MusicRow::FIRST_BAR]));
        m_nSectionEnd = static_cast<int32_t>(LoadLe32(&song->m_bytes[MusicRow::LAST_BAR]));
    }
    // Seeding happens even for sub-modes that draw nothing here, as later draws of the play
    // continue from this state.
    m_rand.Seed(seed);
    const Counts c = CountsFor(m_nSectionStart, m_nSectionEnd);
    switch (subMode) {
    case 0:
    case 100:
        AppendAll(m_fourByLength, 1, 5);
        AppendAll(m_allByLength, 6, 9);
        break;
    case 1:
    case 101:
        AppendAll(m_allByLength, 6, 9);
        break;
    case 2:
    case 7:
    case 8:
    case 9:
    case 102:
        // The short steps are drawn before the long ones; swapping the two calls would hand
        // different random numbers to each and change the selection for a given seed.
        PickFixed();
        if (c.a > 0) PickUpTo(m_fourByLength, 6, 9, c.n);
        break;
    case 3:
    case 4:
    case 103:
    case 104:
        PickFixed();
        if (c.a > 0) PickUpTo(m_eightByLength, 6, 9, c.n);
        break;
    case 5:
    case 107:
        PickUpTo(m_fourByLength, 6, 11, c.m);
        break;
    case 6:
    case 108:
        PickUpTo(m_eightByLength, 6, 11, c.m);
        break;
    default:
        break;
    }
}

void CQkStepSelection::CopyRows(const CDomTable* steps) {
    const size_t count = steps != nullptr ? steps->GetRowCount() : 0;
    // The block is sized once, so the row pointers filed below stay valid.
    m_rows.assign(count * StepRow::SIZE, 0);
    for (size_t r = 0; r < count; ++r) {
        uint8_t* row = &m_rows[r * StepRow::SIZE];
        // A longer source row is cut at StepRow::SIZE and a shorter one keeps the zeros set by
        // assign, so later reads at the StepRow offsets stay inside the block.
        std::memcpy(row, steps->GetRow(r), std::min<uint32_t>(steps->GetRowSize(r), StepRow::SIZE));
        const int32_t length = static_cast<int32_t>(LoadLe32(row + StepRow::LENGTH));
        // A row with a length outside 0 to 11 remains in the block but is in no list, so it cannot
        // be selected.
        if (length < 0 || length >= LENGTH_LISTS) continue;
        m_allByLength[length].push_back(row);
        const bool four = LoadLe32(row + StepRow::DIRECTIONS) == 4;
        (four ? m_fourByLength : m_eightByLength)[length].push_back(row);
    }
}

void CQkStepSelection::AppendAll(const Group& group, int from, int to) {
    for (int length = from; length <= to; ++length)
        m_selected.insert(m_selected.end(), group[length].begin(), group[length].end());
}

// Takes as many four-direction rows as the length itself: one of length 1, up to five of length 5,
// 15 at most. A list of exactly that size still goes through PickDistinct, so its rows come in
// drawn order.
void CQkStepSelection::PickFixed() {
    for (int length = 1; length <= 5; ++length) {
        const RowList& list = m_fourByLength[length];
        if (static_cast<int32_t>(list.size()) < length)
            m_selected.insert(m_selected.end(), list.begin(), list.end());
        else
            PickDistinct(list, length);
    }
}

void CQkStepSelection::PickUpTo(const Group& group, int from, int to, int32_t count) {
    if (count < 1) return;
    for (int length = from; length <= to; ++length) {
        const RowList& list = group[length];
        // Unlike PickFixed, a list of exactly count rows is appended in table order and uses no
        // draws.
        if (count < static_cast<int32_t>(list.size()))
            PickDistinct(list, count);
        else
            m_selected.insert(m_selected.end(), list.begin(), list.end());
    }
}

void CQkStepSelection::PickDistinct(const RowList& list, int32_t k) {
    if (list.empty()) return;
    std::vector<size_t> chosen;
    const size_t size = list.size();
    // A draw reaches only the first RAND_MAX_VALUE + 1 positions of a longer list.
    k = static_cast<int32_t>(std::min<size_t>({static_cast<size_t>(k), size, plat::RAND_MAX_VALUE + 1u}));
    for (int32_t j = 0; j < k; ++j) {
        size_t p = 0;
        do {
            p = static_cast<size_t>(m_rand.Next()) % size;
        } while (std::find(chosen.begin(), chosen.end(), p) != chosen.end());
        chosen.push_back(p);
        m_selected.push_back(list[p]);
    }
}
