/*
 * Keeps the state of a gem battle, turning judged notes and attacks into matches, garbage and a
 * loss. Each gem is owned once, by m_owned; m_rows holds the pointers that matching and the row
 * limit go by, m_display those that are drawn. Cleared gems leave m_rows at once but stay in the
 * other two until Animate has shown their burst, so the lists differ for a while. Results go out
 * through Fire.
 */
#include "note/NoteGemRows.h"

#include <string>

#include "platform/core/Rand.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"

CNoteGemRows::CNoteGemRows() = default;
CNoteGemRows::~CNoteGemRows() = default;

void CNoteGemRows::Clear() {
    for (int r = 0; r < ROWS; ++r) {
        m_rows[size_t(r)].clear();
        m_display[size_t(r)].clear();
        m_received[size_t(r)].clear();
    }
    m_owned.clear();
    m_lost = 0;
}

NoteGem* CNoteGemRows::NewGem(uint8_t colour, int32_t flags, int32_t position) {
    m_owned.push_back(std::make_unique<NoteGem>());
    NoteGem* gem = m_owned.back().get();
    gem->colour = colour;
    gem->flags = flags;
    gem->position = position;
    return gem;
}

void CNoteGemRows::Fire(int32_t value) {
    for (auto& listener : m_listeners) listener(value);
}

// 516 is the resting place Animate gives the lowest gem, so these start landed. Gems already in
// the rows are kept, so a new battle needs Clear first.
void CNoteGemRows::InitRows() {
    for (int r = 0; r < ROWS; ++r) {
        NoteGem* gem = NewGem(uint8_t(plat::rand() % 3 + 1), GARBAGE, 516);
        m_rows[size_t(r)].push_back(gem);
        m_display[size_t(r)].push_back(gem);
    }
}

void CNoteGemRows::AddGarbageGem(int32_t row, int32_t colour) {
    if (row < 0 || row >= ROWS || colour < 0 || colour >= 4) return;
    std::vector<NoteGem*>& gems = m_rows[size_t(row)];
    if (gems.size() >= ROW_LIMIT) return;
    int32_t position = 0;
    // Garbage that follows garbage still near the top queues 57 above it, so the two don't
    // overlap: after one at 0 the next starts at -57, then -114.
    if (!gems.empty() && (gems.back()->flags & GARBAGE) && gems.back()->position < 57)
        position = gems.back()->position - 57;
    NoteGem* gem = NewGem(uint8_t(colour), GARBAGE, position);
    gems.push_back(gem);
    m_display[size_t(row)].push_back(gem);
    if (gems.size() >= ROW_LIMIT) {
        m_lost = 1;
        Fire(-2);
    }
}

// Only the colour is random; the gem goes to the shortest row. Sizes 3, 2, 2, 5 pick row 2.
void CNoteGemRows::AddRandomGarbage() {
    int32_t row = 0;
    for (int r = 1; r < ROWS; ++r)
        if (m_rows[size_t(r)].size() <= m_rows[size_t(row)].size()) row = r;  // ties go to the later row
    AddGarbageGem(row, plat::rand() % 3 + 1);
}

void CNoteGemRows::ReceiveGarbage(int32_t count) {
    if (m_lost || count <= 0) return;
    // A count of six gives one gem to each row, then two more, one by one, to whichever row is
    // shortest at that moment.
    for (int32_t k = 0; k < count / 4; ++k)
        for (int r = 0; r < ROWS; ++r) AddGarbageGem(r, plat::rand() % 3 + 1);
    for (int32_t k = 0; k < count % 4; ++k) AddRandomGarbage();
}

// Flood fill from a place that need not hold a gem: AddHitGem passes the index just past the row's
// last one. Neighbours are the places before and after in the row and the same place in the rows
// beside it. A MARKED gem is not entered again, which ends the recursion.
void CNoteGemRows::MarkMatches(int32_t row, int32_t position, int32_t colour) {
    static const int kDr[4] = {0, 0, -1, 1};
    static const int kDp[4] = {-1, 1, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const int32_t r = row + kDr[k], p = position + kDp[k];
        if (r < 0 || r >= ROWS || p < 0 || size_t(p) >= m_rows[size_t(r)].size()) continue;
        NoteGem* gem = m_rows[size_t(r)][size_t(p)];
        if (gem->colour != colour) {
            gem->flags |= BORDERED;
        } else if (!(gem->flags & MARKED)) {
            gem->flags |= MARKED;
            MarkMatches(r, p, colour);
        }
    }
}

int32_t CNoteGemRows::RemoveMarked() {
    int32_t removed = 0;
    for (auto& gems : m_rows) {
        std::vector<NoteGem*> kept;
        for (NoteGem* gem : gems) {
            if (gem->flags & MARKED) {
                ++removed;
                continue;
            }
            gem->flags &= ~BORDERED;
            kept.push_back(gem);
        }
        gems.swap(kept);
    }
    return removed;
}

int32_t CNoteGemRows::AddHitGem(int32_t row, int32_t colour) {
    if (row < 0 || row >= ROWS || colour < 0 || colour > 4) return 0;
    NoteGem* hit = NewGem(uint8_t(colour), HIT, 30);
    m_display[size_t(row)].push_back(hit);
    int32_t removed = 0;
    if (colour == 4) {
        hit->flags = BOMB;
        const std::vector<NoteGem*>& own = m_rows[size_t(row)];
        // No gem in the rows has colour 4, so a bomb on an empty row clears nothing.
        const uint8_t target = own.empty() ? uint8_t(4) : own.back()->colour;
        hit->colour = target;
        for (auto& gems : m_rows)
            for (NoteGem* gem : gems)
                if (gem->colour == target) gem->flags |= MARKED | SHOW_1;
        removed = RemoveMarked();
    } else {
        MarkMatches(row, int32_t(m_rows[size_t(row)].size()), colour);
        removed = RemoveMarked();
    }
    if (removed > 0) {
        // One cleared gem sets SHOW_3, two add SHOW_2, three or more add SHOW_1 as well.
        const int32_t show = SHOW_3 | (removed > 1 ? SHOW_2 : 0) | (removed > 2 ? SHOW_1 : 0);
        for (auto& gems : m_display)
            for (NoteGem* gem : gems)
                if (gem->flags & (MARKED | HIT | 64)) gem->flags |= show;
    }
    // The cap bounds the shift in Animate's score; the returned count is not capped.
    hit->cleared = removed > 6 ? 6 : removed;
    return removed;
}

void CNoteGemRows::OnNoteJudged(int32_t row, int32_t grade, int32_t colour) {
    if (m_lost) return;
    if (colour != 0 && (grade == 3 || grade == 4)) {
        Fire(AddHitGem(row, colour));
    } else if (colour == 0 && grade == 1) {
        AddGarbageGem(row, plat::rand() % 3 + 1);
        Fire(-1);
    }
}

bool CNoteGemRows::StoreReceivedRows(const uint8_t* data, size_t size) {
    std::array<std::vector<uint8_t>, ROWS> rows;
    size_t at = 0;
    for (int r = 0; r < ROWS; ++r) {
        if (size - at < 4) {
            LOG_ERROR("CNewNote::StoreReceivedRows", "short gem rows");
            return false;
        }
        const uint32_t n = LoadLe32(data + at);
        at += 4;
        // Tested before the rounding below, which a count near the uint32 limit would wrap.
        if (n > MAX_RECEIVED) {
            LOG_ERROR("CNewNote::StoreReceivedRows", "gem row of " + std::to_string(n) + " gems");
            return false;
        }
        const size_t bytes = (n + 3) / 4;
        if (size - at < bytes) {
            LOG_ERROR("CNewNote::StoreReceivedRows", "short gem rows");
            return false;
        }
        // The lowest bits come first: byte 0x24 unpacks to colours 1, 2, 3, 1.
        for (uint32_t k = 0; k < n; ++k) rows[size_t(r)].push_back(uint8_t((data[at + k / 4] >> (2 * (k % 4)) & 3) + 1));
        at += bytes;
    }
    m_received = std::move(rows);
    return true;
}
