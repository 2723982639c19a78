// The mode passes of a loaded chart: drum pads, the move-up trim and numbering, gem colours, item
// and pet notes, the special note sets and the per-measure lane shuffle. Each pass writes its
// marks into the packages' value arrays and the note records that judgement and drawing read.
#include <algorithm>
#include <cmath>

#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "platform/core/Rand.h"
#include "system/RuntimeLog.h"

namespace {

// Fits a loaded chart to the room's mode by editing packages in a flat table, where a slot is
// measure * CHART_CHANNELS + channel and lanes start at channel 2. AdaptPackage rewrites one
// package, while RunModePasses chooses the table-wide passes from key type, play mode and lane
// option and runs them in a fixed order. Marks go into a package's Value arrays, and some passes
// also set a byte in the note record found through NoteIndex. Trimming precedes the item and pet
// picks, and the measure shuffle comes last and carries marked packages along.
constexpr int32_t kModesSlotsPerWindow = 272;  // eight measures of the table
// A draw that keeps missing gives up; the passes check first that a note qualifies at all.
constexpr int32_t kModesMaxDraws = 1000000;

bool ModesPlainNote(uint32_t e) { return e != 0 && NoteEventKind(e) == 0; }

}  // namespace

void CNewNote::AdaptPackage(NotePackage& p, uint16_t fileChannel, LaneLoader loader) const {
    if (loader == LaneLoader::Gn || p.count == 0) return;
    const int32_t key = m_room.keyType;
    if (key == 4 && loader == LaneLoader::Room && fileChannel == 2) {
        for (size_t j = 0; j < p.count; ++j) {
            const uint32_t e = p.events[j];
            if (e == 0) continue;
            int32_t pad = 0, big = 0;
            switch (NoteEventKind(e)) {
            case 2: {
                const int32_t id = int32_t(NoteEventId(e));
                // Ids from 507 up set the big flag and count pads from 508, smaller ones count
                // from 504 with 505 folded onto pad 0. So 510 gives pad 2 and big, 506 gives pad 2
                // and not big, and 505 gives 1, then 0.
                if (id >= 507) {
                    big = 1;
                    pad = id % 500 - 8;
                } else {
                    const int32_t v = id % 500 - 4;
                    pad = v == 1 ? 0 : v;
                }
                break;
            }
            case 3: break;
            default: pad = int32_t(e % 500u) - 1; break;
            }
            p.Value(NoteValue::DrumPad, j) = pad;
            p.Value(NoteValue::DrumBig, j) = big;
        }
    }
    if (key == 3 && fileChannel >= 2 && fileChannel <= m_laneLimit) {
        // Only the first three quarters of a measure carry notes; the step lane keeps them all.
        for (size_t j = 0; j < p.count; ++j) {
            if (p.events[j] == 0) continue;
            const int32_t position = int32_t(j) * p.Spacing();
            // A kept event loses its top eight bits. With a spacing of 12, place 11 is at tick 132
            // and stays, while place 12 is at 144 and is emptied unless the channel is 8.
            if (position < 144 || fileChannel == 8) p.events[j] &= 0x00FFFFFFu;
            else p.events[j] = 0;
        }
    }
}

void CNewNote::RunModePasses(LaneLoader loader) {
    const int32_t key = m_room.keyType;
    if (loader == LaneLoader::Gn) return;
    if (loader == LaneLoader::Room) {
        plat::srand(unsigned(m_gemSeed));
        if (m_room.playMode == 8) DealGemColours();
    }
    // Goes before the item and pet passes because it deletes packages; an item or pet mark placed
    // earlier could vanish with its measure.
    if (key == 3) NumberMoveUpNotes();
    if (loader == LaneLoader::Room) {
        // Gems, items and pets share the ItemValue array, which works because playMode selects at
        // most one of the three passes.
        if (m_room.playMode == 5) PlaceItemNotes();
        if (m_room.playMode == 6) PlacePetNotes();
    }
    if (key == 2) PrepareReversedKeys();
    if (loader == LaneLoader::Room) {
        for (auto& slots : m_specialSlots) slots.clear();
        if (key != 3 && key != 4) {
            for (int set = 0; set < 3; ++set) {
                if (m_room.specialCounts[size_t(set)] <= 0) continue;
                // Seeded from the clock, so picks can differ between loads, unlike the gem deal,
                // which repeats for the same seed and chart.
                plat::srand(unsigned(NoteClockNow(m_clock)));
                if (!PickSpecialSet(set)) LOG_INFO("CNewNote::LoadNote", "special notes: no note left to pick");
            }
        }
        const bool dOnRoom = key == 0 && (m_room.playMode == 0 || m_room.playMode == 11) && m_room.showTime == 0 &&
                             m_room.roomClass == 0 && m_room.eventByte == 0;
        if (m_room.settingsValue == 3 && m_room.specialD != 0 && (dOnRoom || m_room.playMode == 2)) {
            plat::srand(unsigned(NoteClockNow(m_clock)));
            PickSpecialD();
        }
    }
    if (m_room.laneOption == 256) ShuffleMeasures(loader);
}

void CNewNote::DealGemColours() {
    plat::srand(unsigned(m_gemSeed));
    // One plain note in g gets a colour, and q spaces out the bombs. With 480 notes at difficulty
    // 1, g = 12, per = 40 and q = 10, so the chosen notes 10, 20, 30 and 40 become bombs.
    const int32_t g = m_difficulty == 1 ? 12 : m_difficulty == 2 ? 24 : 6;
    const int32_t per = GetNoteCount() / g;
    const int32_t q = per / 4;
    const int32_t phase = plat::rand() % g;
    int32_t c = 0, k = 0;
    int32_t cnt[4] = {};
    for (int32_t m = 0; m <= m_lastMeasure; ++m) {
        for (int32_t ch = 2; ch <= int32_t(m_laneLimit); ++ch) {
            NotePackage* p = m_measureTable[size_t(m) * CHART_CHANNELS + size_t(ch)].get();
            if (!p) continue;
            for (size_t j = 0; j < p->count; ++j) {
                if (!ModesPlainNote(p->events[j])) continue;
                // Plain notes are counted from 1: with g = 6 and phase = 2 the 2nd, 8th and 14th
                // are chosen, and phase 0 takes the 6th and 12th.
                if (++c % g != phase) continue;
                ++k;
                // Drawn ahead of the bomb test, so a bomb uses up a random number too; moving the
                // draw would change later colours for a given seed.
                int32_t r = plat::rand() % 3;
                int32_t colour = 0;
                // Too few notes for a bomb rhythm (q = 0): no bombs at all.
                if (q > 0 && k % q == 0) {
                    colour = 4;
                } else {
                    // Redraws until the colour is among the least used, which keeps colours 1 to 3
                    // evenly spread. With counts 1, 0, 1 the loop accepts just r = 1, colour 2.
                    const int32_t least = std::min({10000, cnt[1], cnt[2], cnt[3]});
                    while (cnt[r + 1] != least) r = plat::rand() % 3;
                    colour = r + 1;
                    ++cnt[colour];
                }
                p->Value(NoteValue::ItemValue, j) = colour;
                const int32_t index = p->Value(NoteValue::NoteIndex, j);
                if (index >= 0 && size_t(index) < m_noteRecords.size()) m_noteRecords[size_t(index)].bytes[9] = uint8_t(colour);
            }
        }
    }
}

// Keeps a measure's lanes when channel 8 has a note at three quarters of the measure, drops them
// otherwise, and numbers the remaining notes from 0 in slot order, then place order.
void CNewNote::NumberMoveUpNotes() {
    int32_t next = 0;
    for (size_t slot = 0; slot < m_measureTable.size(); ++slot) {
        NotePackage* p = m_measureTable[slot].get();
        const size_t ch = slot % CHART_CHANNELS;
        if (!p || p->count == 0 || ch < 2 || ch > m_laneLimit) continue;
        const NotePackage* step = m_measureTable[slot - ch + 8].get();
        // With 16 places this reads place 12. AdaptPackage empties that point in the other lanes
        // and spares it in channel 8, which is why the test looks there.
        const bool stepped = step && step->count > 0 && step->events[size_t(3 * step->count / 4)] != 0;
        if (!stepped) {
            m_measureTable[slot].reset();
            // The lane table has no entries for channels 0 and 1, so the index is rebuilt from
            // measure and channel - 2. Dropping both packages keeps the two tables in step.
            auto& track = m_laneMeasureTable[slot / CHART_CHANNELS * CHART_LANES + ch - 2];
            track.reset();
            continue;
        }
        for (size_t j = 0; j < p->count; ++j)
            if (p->events[j] != 0 && next < CHART_MAX_NOTES) p->Value(NoteValue::NoteIndex, j) = next++;
    }
}

namespace {

// The first plain note of a lane package in `slot` for which `ok` holds; -1 when none.
template <typename Ok>
int32_t ModesFirstNote(const std::vector<std::unique_ptr<NotePackage>>& table, size_t slot, uint8_t laneLimit, Ok ok) {
    // The item windows are laid out by item number and can reach past the end of a short chart, so
    // a slot beyond the table is an expected argument.
    if (slot >= table.size()) return -1;
    const NotePackage* p = table[slot].get();
    const size_t ch = slot % CHART_CHANNELS;
    if (!p || p->count == 0 || ch < 2 || ch > laneLimit) return -1;
    for (size_t j = 0; j < p->count; ++j)
        if (ModesPlainNote(p->events[j]) && ok(*p, j)) return int32_t(j);
    return -1;
}

}  // namespace

// Item k draws from its own window of 272 slots and writes k + 1: for k = 2 that is slots 544 to
// 815 and the value 3. A draw picks a slot and takes the first plain note of its package, so later
// notes there are not candidates.
void CNewNote::PlaceItemNotes() {
    auto any = [](const NotePackage&, size_t) { return true; };
    plat::srand(unsigned(NoteClockNow(m_clock)));
    for (int32_t k = 0; k < m_room.itemCount; ++k) {
        const size_t base = size_t(k) * kModesSlotsPerWindow;
        bool found = false;
        for (size_t s = base; s < base + kModesSlotsPerWindow && !found; ++s)
            found = ModesFirstNote(m_measureTable, s, m_laneLimit, any) >= 0;
        if (!found) continue;
        for (int32_t draw = 0; draw < kModesMaxDraws; ++draw) {
            const size_t slot = size_t(plat::rand() % kModesSlotsPerWindow) + base;
            const int32_t j = ModesFirstNote(m_measureTable, slot, m_laneLimit, any);
            if (j < 0) continue;
            m_measureTable[slot]->Value(NoteValue::ItemValue, size_t(j)) = k + 1;
            break;
        }
    }
}

void CNewNote::PlacePetNotes() {
    auto any = [](const NotePackage&, size_t) { return true; };
    plat::srand(unsigned(NoteClockNow(m_clock)));
    // One search serves the whole pass, since eligibility depends on the events and marking leaves
    // those alone. It also guards the modulo below: an empty table returns before slots could be
    // zero.
    bool found = false;
    for (size_t s = 0; s < m_measureTable.size() && !found; ++s)
        found = ModesFirstNote(m_measureTable, s, m_laneLimit, any) >= 0;
    if (!found) return;
    const int32_t slots = int32_t(m_measureTable.size());
    for (int32_t n = 1; n <= m_room.petCount; ++n) {
        for (int32_t draw = 0; draw < kModesMaxDraws; ++draw) {
            const size_t slot = size_t(plat::rand() % slots);
            const int32_t j = ModesFirstNote(m_measureTable, slot, m_laneLimit, any);
            if (j < 0) continue;
            m_measureTable[slot]->Value(NoteValue::ItemValue, size_t(j)) = n;
            break;
        }
    }
}

namespace {

// Record bytes a special set leaves alone: A byte 2; B 2, 3; C 2..5; the extra note 2..5.
constexpr int kModesExcludedUpTo[4] = {2, 3, 5, 5};
constexpr NoteValue kModesSetValue[3] = {NoteValue::SpecialA, NoteValue::SpecialB, NoteValue::SpecialC};

}  // namespace

// Draws up to specialCounts[set] notes. A pick writes its number into the package, a 1 into record
// byte 3 + set and its slot into m_specialSlots. False means that no note qualified any more;
// picks made before that stay.
bool CNewNote::PickSpecialSet(int set) {
    const int last = kModesExcludedUpTo[set];
    auto isFree = [this, last](const NotePackage& p, size_t j) {
        const int32_t index = p.Value(NoteValue::NoteIndex, j);
        // Notes without a record are refused because the earlier sets' marks live there, and the
        // record access after a pick relies on this check.
        if (index < 0 || size_t(index) >= m_noteRecords.size()) return false;
        const NoteRecord& r = m_noteRecords[size_t(index)];
        for (int b = 2; b <= last; ++b)
            if (r.bytes[size_t(b)] == 1) return false;
        return true;
    };
    // In the reversed-keys mode a package carrying a reversed note's number is passed over.
    auto qualifies = [this, &isFree](size_t slot) -> int32_t {
        if (m_room.keyType == 2 && m_measureTable[slot]) {
            const NotePackage& p = *m_measureTable[slot];
            for (int32_t i = 0; i < m_reverseCount && size_t(i) < m_reversePicks.size(); ++i) {
                const uint16_t pick = m_reversePicks[size_t(i)];
                if (pick >= m_noteCells.size()) continue;
                const NoteCell& cell = m_noteCells[pick];
                if (cell.channel < 2 || cell.channel > 8) continue;
                const auto it = m_tickInfo.find(cell.measure * CHART_TICKS_PER_MEASURE + cell.tick);
                const int32_t value = it == m_tickInfo.end() ? 0 : it->second.v[size_t(cell.channel + 1)];
                const size_t place = size_t(cell.tick / p.Spacing());
                // The place gives a position within a measure but not which measure, so the note's
                // number must agree too before the package is passed over.
                if (place < p.count && p.Value(NoteValue::NoteIndex, place) == value) return -1;
            }
        }
        return ModesFirstNote(m_measureTable, slot, m_laneLimit, isFree);
    };
    const int32_t slots = int32_t(m_measureTable.size());
    const int32_t count = m_room.specialCounts[size_t(set)];
    for (int32_t n = 1; n <= count; ++n) {
        bool any = false;
        // Searched again before each pick, because set C's own mark in byte 5 takes a note out of
        // the running and may leave none.
        for (size_t s = 0; s < m_measureTable.size() && !any; ++s) any = qualifies(s) >= 0;
        if (!any) return false;
        for (int32_t draw = 0; draw < kModesMaxDraws; ++draw) {
            const size_t slot = size_t(plat::rand() % slots);
            const int32_t j = qualifies(slot);
            if (j < 0) continue;
            NotePackage& p = *m_measureTable[slot];
            p.Value(kModesSetValue[set], size_t(j)) = n;
            m_noteRecords[size_t(p.Value(NoteValue::NoteIndex, size_t(j)))].bytes[size_t(3 + set)] = 1;
            m_specialSlots[size_t(set)].push_back(int32_t(slot));
            break;
        }
    }
    return true;
}

// Marks a single note. It runs after the three sets, so their record marks keep it off the notes
// they took. False means that no note was free or the draws ran out.
bool CNewNote::PickSpecialD() {
    auto isFree = [this](const NotePackage& p, size_t j) {
        const int32_t index = p.Value(NoteValue::NoteIndex, j);
        if (index < 0 || size_t(index) >= m_noteRecords.size()) return false;
        const NoteRecord& r = m_noteRecords[size_t(index)];
        return r.bytes[2] != 1 && r.bytes[3] != 1 && r.bytes[4] != 1 && r.bytes[5] != 1;
    };
    bool any = false;
    for (size_t s = 0; s < m_measureTable.size() && !any; ++s)
        any = ModesFirstNote(m_measureTable, s, m_laneLimit, isFree) >= 0;
    if (!any) return false;
    const int32_t slots = int32_t(m_measureTable.size());
    for (int32_t draw = 0; draw < kModesMaxDraws; ++draw) {
        const size_t slot = size_t(plat::rand() % slots);
        const int32_t j = ModesFirstNote(m_measureTable, slot, m_laneLimit, isFree);
        if (j < 0) continue;
        NotePackage& p = *m_measureTable[slot];
        p.Value(NoteValue::SpecialD, size_t(j)) = 2;
        m_noteRecords[size_t(p.Value(NoteValue::NoteIndex, size_t(j)))].bytes[7] = 1;
        return true;
    }
    return false;
}

// Finds the measures that must stay together, swaps their lane packages, then rebuilds the lane
// table and lane sounds from the result.
void CNewNote::ShuffleMeasures(LaneLoader loader) {
    if (m_lastMeasure < 0) return;
    int32_t n = 0;
    for (size_t slot = 0; slot < m_measureTable.size(); ++slot)
        if (m_measureTable[slot]) n = int32_t(slot / CHART_CHANNELS) + 1;
    // A measure that ends inside a long note or with a note at its very end moves with the next.
    std::vector<uint8_t> marked(size_t(n), 0);
    // Carried from measure to measure, so a long note marks each measure it is still open at the
    // end of, not just the one it starts in.
    uint8_t open[CHART_LANES] = {};
    for (int32_t m = 0; m < n; ++m) {
        const size_t base = size_t(m) * CHART_CHANNELS;
        int32_t length = CHART_TICKS_PER_MEASURE;
        if (const NotePackage* c0 = m_measureTable[base].get()) {
            const float f = NoteEventFloat(c0->events[0]);
            // Channel 0's first value is the measure's length as a fraction, so 0.5 gives half the
            // ticks. Zero leaves the full length.
            if (f != 0.0f) length = int32_t(std::floor(f * CHART_TICKS_PER_MEASURE + 0.5f));
        }
        for (int32_t c = 0; c < CHART_LANES; ++c) {
            NotePackage* p = m_measureTable[base + size_t(c + 2)].get();
            if (!p) continue;
            for (size_t j = 0; j < p->count; ++j) {
                const uint32_t e = p->events[j];
                if (e == 0) continue;
                const int32_t left = (length % 65536) - int32_t(j);
                if (left >= 0 && left < 6) marked[size_t(m)] = 1;
                const uint32_t kind = NoteEventKind(e);
                if (kind == 2 && !open[c]) {
                    open[c] = 1;
                } else if (kind == 3) {
                    if (open[c]) open[c] = 0;
                    else p->events[j] = 0;  // an end without its start
                }
            }
        }
        for (uint8_t o : open)
            if (o) marked[size_t(m)] = 1;
    }
    for (int32_t m = 1; m < n; ++m) {
        if (marked[size_t(m - 1)] && !marked[size_t(m)]) {
            marked[size_t(m)] = 1;
            // Steps past the measure just marked so that its mark does not spread. Marks 0 1 0 0
            // become 0 1 1 0: measures 1 and 2 share an arrangement and 3 gets its own.
            ++m;
        }
    }
    // One seed for the pass: every measure or run then gets its own arrangement.
    if (loader == LaneLoader::Room) plat::srand(unsigned(m_room.roomSeed));
    auto fresh = [this, loader](int32_t order[CHART_LANES]) {
        for (int32_t i = 0; i < CHART_LANES; ++i) order[i] = i;
        // Here the first four lanes are mixed and the others stay in place; the other branch mixes
        // seven.
        if (loader == LaneLoader::Room && m_room.keyType != 6) {
            for (int32_t j = 0; j < 4; ++j) std::swap(order[plat::rand() % 4], order[j]);
        } else {
            for (int32_t i = 0; i < CHART_LANES; ++i) std::swap(order[plat::rand() % 7], order[i]);
        }
    };
    // The order is a list of swaps done in turn, not a map of where lanes end up. Order 1, 2, 0
    // over lanes A B C gives B A C, then B C A, then A C B. Repeating the same list on a run of
    // measures moves them alike, so a long note stays in one lane.
    auto apply = [this](int32_t m, const int32_t order[CHART_LANES]) {
        const size_t base = size_t(m) * CHART_CHANNELS;
        for (int32_t c = 0; c < CHART_LANES; ++c) {
            std::swap(m_measureTable[base + size_t(c + 2)], m_measureTable[base + size_t(order[c] + 2)]);
            for (int32_t lane : {c, order[c]})
                if (NotePackage* p = m_measureTable[base + size_t(lane + 2)].get()) p->channel = uint16_t(lane + 2);
        }
    };
    int32_t order[CHART_LANES];
    for (int32_t m = 0; m < n;) {
        fresh(order);
        if (!marked[size_t(m)]) {
            apply(m++, order);
            continue;
        }
        while (m < n && marked[size_t(m)]) apply(m++, order);
    }
    // The lanes have new contents, so a lane's sound is learned afresh from its first nonzero
    // event; a lane without notes stays at 0.
    for (int32_t& sound : m_laneSound) sound = 0;
    for (int32_t m = 0; m < n && m <= m_lastMeasure; ++m) {
        for (int32_t lane = 0; lane < CHART_LANES; ++lane) {
            const NotePackage* p = m_measureTable[size_t(m) * CHART_CHANNELS + size_t(lane + 2)].get();
            auto& track = m_laneMeasureTable[size_t(m) * CHART_LANES + size_t(lane)];
            if (!p || p->count == 0) {
                track.reset();
                continue;
            }
            if (!track) track = std::make_unique<NotePackage>();
            track->Reset(m, uint16_t(lane), p->count);
            if (m_laneSound[lane] == 0) {
                for (uint32_t e : p->events)
                    if (e != 0) {
                        m_laneSound[lane] = int32_t(e);
                        break;
                    }
            }
        }
    }
}
