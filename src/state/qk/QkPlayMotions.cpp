// The dance motions of the arrow-sequence play: each step's motion file and the pets' files by
// step, read from the step table on the data thread, the motions loaded once and cached, and the
// announced motions played when the song reaches their bar. Then who stands in front: the
// free-for-all leader, each team's leader and the family relay's turn take the front places and
// ease into them; every frame the dancers keep their idle motions and carry their name tags and
// gift pieces, and the seats' overlay rows are ordered so nearer dancers' tags draw over farther.
#include <algorithm>
#include <cstdio>

#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "modes/QkMode.h"
#include "modes/QkModeVariants.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "scene/QKDancer.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/InstanceMgr.h"
#include "system/LittleEndian.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "store/MonsterHuntMgr.h"

namespace {

// The monster-hunting manager's actor state of a monster's dance.
constexpr int QK_MONSTER_DANCE = 28;

// Indexed by the preset number, which callers check against PRESETS first. Class 3 pets use the
// same files, so a change here moves dancer and pet alike.
const char* const kQkDancerPresets[CStateGamePlay_QK::PRESETS] = {"w_001975.mot", "w_003131.mot", "w_003168.mot"};

// One row serves a run of pet ids with both ends included. The preset file answers a preset
// number, and slow or fast is chosen by the step's key count.
struct QkClass1PetRow {
    int32_t first, last;
    const char* preset;
    const char* slow;  // steps of fewer than six keys
    const char* fast;
};
// Searched from the top with the first matching row winning, so the rows need no id order but
// their ranges must not overlap. Pets 1000128 to 1000131 share one row, and the two tiger rows
// give the same file for every tempo.
const QkClass1PetRow kQkClass1Pets[] = {
    {1000120, 1000120, "001_1_Game_320.mot", "001_1_Game_80.mot", "001_1_Game_160.mot"},
    {1000121, 1000121, "002_1_Game_320.mot", "002_1_Game_80.mot", "002_1_Game_160.mot"},
    {1000122, 1000122, "003_1_Game_320.mot", "003_1_Game_80.mot", "003_1_Game_160.mot"},
    {1000123, 1000123, "004_1_Game_320.mot", "004_1_Game_80.mot", "004_1_Game_160.mot"},
    {1000124, 1000124, "liumangtu_320.mot", "liumangtu_80.mot", "liumangtu_160.mot"},
    {1000125, 1000125, "piyoz_320.mot", "piyoz_80.mot", "piyoz_160.mot"},
    {1000126, 1000126, "noonoo_320.mot", "noonoo_80.mot", "noonoo_160.mot"},
    {1000127, 1000127, "yangmeimei_320.mot", "yangmeimei_80.mot", "yangmeimei_160.mot"},
    {1000128, 1000131, "pdance320_ddung.mot", "pdance80_ddung.mot", "pdance160_ddung.mot"},
    {1000169, 1000169, "pdance320_ddung.mot", "pdance80_ddung.mot", "pdance160_ddung.mot"},
    {1000132, 1000132, "pdance320_snowman.mot", "pdance80_snowman.mot", "pdance160_snowman.mot"},
    {1000137, 1000137, "pdance320_bianfu.mot", "pdance80_bianfu.mot", "pdance160_bianfu.mot"},
    {1000138, 1000138, "pdance320_tangfs.mot", "pdance80_tangfs.mot", "pdance160_tangfs.mot"},
    {1000139, 1000139, "pdance320tsxiong.mot", "pdance80tsxiong.mot", "pdance160tsxiong.mot"},
    {1000140, 1000140, "pdance320_hudie1.mot", "pdance80_hudie1.mot", "pdance160_hudie1.mot"},
    {1000168, 1000168, "pdance320_xxunlu.mot", "pdance80_xxunlu.mot", "pdance160_xxunlu.mot"},
    {1000170, 1000170, "pdance001_mtiger.mot", "pdance001_mtiger.mot", "pdance001_mtiger.mot"},
    {1000171, 1000171, "pdance001_wtiger.mot", "pdance001_wtiger.mot", "pdance001_wtiger.mot"},
    {1000172, 1000172, "pdance320_kkaola.mot", "pdance80_kkaola.mot", "pdance160_kkaola.mot"},
    {1000173, 1000173, "pdance320_xxiong.mot", "pdance80_xxiong.mot", "pdance160_xxiong.mot"},
};

// The hunted monsters that came home as pets dance their own one file.
constexpr int32_t kQkFirstMonsterPet = 1000145, kQkLastMonsterPet = 1000167;
bool QkIsMonsterPet(int32_t petId) { return petId >= kQkFirstMonsterPet && petId <= kQkLastMonsterPet; }

// Reads a fixed-width text slot. The STRING_SLOT limit ends the scan when the text fills its slot
// without a terminator. The caller must have checked that the row is long enough to hold the slot.
std::string QkRowText(const uint8_t* row, uint32_t offset) {
    const char* text = reinterpret_cast<const char*>(row + offset);
    size_t length = 0;
    while (length < CDomTable::STRING_SLOT && text[length] != '\0') ++length;
    return std::string(text, length);
}

}  // namespace

// Builds the lookups in one pass over the step rows and touches no member state. Two running
// counters hand out the class 2 pet files: short steps cycle through list positions 0 to 20, long
// ones through 21 to 50. A null table gives empty maps, so later lookups find nothing.
QkMotionNames CStateGamePlay_QK::BuildMotionNames(const CDomTable* steps) {
    QkMotionNames names;
    if (!steps) return names;
    int32_t shortCounter = 0, longCounter = 21;
    for (size_t id = 0; id < steps->GetRowCount(); ++id) {
        const uint8_t* row = steps->GetRow(id);
        // A missing or short row leaves its id out of every map and does not advance a counter, so
        // the next valid step takes the position this one would have had.
        if (!row || steps->GetRowSize(id) < StepRow::SIZE) continue;
        const int32_t key = static_cast<int32_t>(id);
        const int32_t keys = static_cast<int32_t>(LoadLe32(row + StepRow::LENGTH));
        names.step[key] = QkRowText(row, StepRow::NAME2) + ".mot";
        names.keyCount[key] = keys;
        // A reference, so the wrap below and the increment at the end act on whichever counter
        // this step uses. The 22nd short step arrives with 21, wraps to 0 and reuses the first
        // file.
        int32_t& counter = keys < 6 ? shortCounter : longCounter;
        if (keys < 6 && counter > 20) counter = 0;
        if (keys >= 6 && counter > 50) counter = 21;
        for (int n = 0; n < 4; ++n) {
            // Lists 1 to 4 fill slots 0 to 3, which StepPetFile reads as pets 1000120 to 1000123.
            // A list too short for the position leaves that pet without a file for this step.
            const std::vector<std::string>& list = steps->GetMotionNames(n + 1);
            if (static_cast<size_t>(counter) < list.size()) names.class2Pet[static_cast<size_t>(n)][key] = list[static_cast<size_t>(counter)];
        }
        // Advances even when no list had an entry, which keeps the four pets at the same list
        // position for the same step.
        ++counter;
    }
    return names;
}

// Picks a file from the key count: fewer than six keys takes the slow one. Classes outside 1 to 3
// rotate through three generic files by step id, so step 7 with 4 keys gives 7 % 3 + 1 = 2 and
// "000_Game_80_02.mot".
std::string CStateGamePlay_QK::PetStepFile(uint8_t petClass, int32_t petId, int32_t stepId, int32_t keys) {
    if (petClass != 1 && petClass != 2 && petClass != 3) {
        char name[32];
        std::snprintf(name, sizeof name, keys < 6 ? "000_Game_80_0%d.mot" : "000_Game_160_0%d.mot", stepId % 3 + 1);
        return name;
    }
    // Classes 2 and 3 get an empty name here because StepPetFile answers them from the step table
    // before it would call this.
    if (petClass != 1) return {};
    // Must come before the table search: no row covers the monster pets' ids, so they would
    // otherwise end with an empty name.
    if (QkIsMonsterPet(petId)) return CMonsterHuntMgr::GetMotionFile(QK_MONSTER_DANCE, petId);
    for (const QkClass1PetRow& row : kQkClass1Pets)
        if (petId >= row.first && petId <= row.last) return keys < 6 ? row.slow : row.fast;
    return {};
}

// The preset counterpart of StepPetFile; an empty result means the pet has no motion for this
// preset. It needs no step table, so it works before the names are loaded.
std::string CStateGamePlay_QK::PresetPetFile(uint8_t petClass, int32_t petId, uint16_t index) {
    if (index >= PRESETS) return {};
    if (petClass == 3) return kQkDancerPresets[index];
    if (petClass == 2) {
        if (petId < 1000120 || petId > 1000123) return {};
        char name[32];
        // The pet id becomes a three-digit prefix counted from 1, and only index 1 takes the
        // second file. Pet 1000121 with index 1 gives "002_2_game_102.mot"; with index 0 or 2 it
        // gives "002_2_game_101.mot".
        std::snprintf(name, sizeof name, "%03d_2_game_%d.mot", petId - 1000119, index == 1 ? 102 : 101);
        return name;
    }
    if (petClass != 1) return "000_Game_320_0.mot";
    if (QkIsMonsterPet(petId)) return CMonsterHuntMgr::GetMotionFile(QK_MONSTER_DANCE, petId);
    for (const QkClass1PetRow& row : kQkClass1Pets)
        if (petId >= row.first && petId <= row.last) return row.preset;
    return {};
}

// Class 3 pets dance the dancer's own step file and the four known class 2 pets use their
// counter-assigned lists. The rest are derived from the step's key count by PetStepFile.
std::string CStateGamePlay_QK::StepPetFile(uint8_t petClass, int32_t petId, int32_t stepId) const {
    const std::map<int32_t, std::string>* names = nullptr;
    if (petClass == 3) names = &m_motionNames.step;
    else if (petClass == 2 && petId >= 1000120 && petId <= 1000123)
        names = &m_motionNames.class2Pet[static_cast<size_t>(petId - 1000120)];
    if (names) {
        auto it = names->find(stepId);
        return it == names->end() ? std::string() : it->second;
    }
    // A class 2 pet outside the four known ids stops here; going on would only look up a key count
    // that PetStepFile ignores for this class.
    if (petClass == 2) return {};
    auto keys = m_motionNames.keyCount.find(stepId);
    // A step missing from the table gives no file even for the generic pets, since the key count
    // decides between slow and fast.
    if (keys == m_motionNames.keyCount.end()) return {};
    return PetStepFile(petClass, petId, stepId, keys->second);
}

// Null means the player has no pet, the pet has no file for this preset, or the file could not be
// loaded. The name is logged before loading, so m_playedMotions records the request rather than
// its success.
CMotionResource* CStateGamePlay_QK::GetPresetPetMotion(const CPlayerInfo& player, uint16_t index) {
    const CPetInfo* pet = player.currentPet;
    const std::string file = pet ? PresetPetFile(pet->petByteB, pet->petValueA, index) : std::string();
    if (file.empty()) return nullptr;
    m_playedMotions.push_back("pet " + file);
    return CachedMotion(file);
}

// Works like GetPresetPetMotion but takes a step id, so it depends on the names built by
// LoadDanceMotions.
CMotionResource* CStateGamePlay_QK::GetStepPetMotion(const CPlayerInfo& player, uint16_t stepId) {
    const CPetInfo* pet = player.currentPet;
    const std::string file = pet ? StepPetFile(pet->petByteB, pet->petValueA, stepId) : std::string();
    if (file.empty()) return nullptr;
    m_playedMotions.push_back("pet " + file);
    return CachedMotion(file);
}

// Replaces all the name maps at once. With no table they end up empty, and PlayDancerMotion then
// plays presets only.
void CStateGamePlay_QK::LoadDanceMotions() { m_motionNames = BuildMotionNames(GetDomTable(2)); }

CMotionResource* CStateGamePlay_QK::CachedMotion(const std::string& file) {
    // A reference to the map slot, created as null on first request, so the assignment below
    // stores the result for the next caller. The pointer stays the cache's to release; callers
    // only borrow it.
    CMotionResource*& motion = m_motionCache[file];
    // A motion that could not be loaded is tried again at its next request.
    if (!motion && g_pResourceMgr) {
        // The pack selection is shared state, so it is set just for this load and reset straight
        // after. Without the reset, later loads elsewhere would run with the dance pack still
        // selected.
        SelectPack("Datas\\QKMotion.bin");
        motion = g_pResourceMgr->GetMotion(file);
        ResetPack();
    }
    return motion;
}

// Releases each loaded file once, however many dancers played it, because the cache holds one
// entry per name. The name maps go too, so step motions find nothing until LoadDanceMotions runs
// again.
void CStateGamePlay_QK::ReleaseMotions() {
    for (auto& [file, motion] : m_motionCache)
        if (motion && g_pResourceMgr) g_pResourceMgr->Release(motion);
    m_motionCache.clear();
    m_motionNames = QkMotionNames{};
}

// With preset set, number is an index into the preset files; otherwise it is a step id. For steps,
// companionMode 1 moves only the pet, 2 moves dancer and pet, and other values only the dancer.
// startMs is how far into the motion to begin, which lets a late start stay on the beat.
void CStateGamePlay_QK::PlayDancerMotion(uint8_t index, uint16_t number, uint8_t preset, uint32_t startMs,
                                         uint8_t companionMode) {
    if (index >= SEATS || !m_dancers[index]) return;
    CQKDancer* dancer = m_dancers[index];
    const CRoomInfo* room = CRoomInfo::Instance();
    // Dancers are stored by dancer index but players by seat, so the index has to be turned back
    // into a seat before the room is asked.
    const uint8_t seat = GetSeatOfDancer(index);
    const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
    if (!player) return;
    const float speed = MotionSpeed(m_mode ? m_mode->GetBpm() : 120.0f);
    if (preset) {
        // Guards the direct index into kQkDancerPresets below.
        if (number >= PRESETS) return;
        // A preset ignores companionMode: in sub-modes 7 and 8 the pet always joins if it has a
        // file, and the dancer plays in any case.
        if (m_subMode == 7 || m_subMode == 8)
            if (CMotionResource* motion = GetPresetPetMotion(*player, number)) dancer->PlayPetMotionFrom(*player, motion, startMs, speed);
        m_playedMotions.push_back(kQkDancerPresets[number]);
        dancer->PlayMotionFrom(CachedMotion(kQkDancerPresets[number]), startMs, speed);
        return;
    }
    auto it = m_motionNames.step.find(number);
    // An unknown step stops here for the pet as well, whatever companionMode says.
    if (it == m_motionNames.step.end()) return;
    if (companionMode != 1) {
        m_playedMotions.push_back(it->second);
        dancer->PlayMotionFrom(CachedMotion(it->second), startMs, speed);
    }
    // A pet the tables do not cover dances nothing.
    if (companionMode == 1 || companionMode == 2)
        if (CMotionResource* motion = GetStepPetMotion(*player, number)) dancer->PlayPetMotionFrom(*player, motion, startMs, speed);
}

// Tells whether an announced motion is due and how many milliseconds of it have already passed.
// False means not yet: offset is left untouched and the caller asks again on a later frame.
bool CStateGamePlay_QK::ScheduledStartOffset(int32_t bar, int32_t halfBar, float fraction, float barMs, int32_t startBar,
                                              float startFraction, uint32_t& offset, bool clampPastBar) {
    if (halfBar < startBar) return false;
    // While bar and half bar agree the position is taken as 1 - fraction, otherwise as fraction
    // itself.
    const float f = bar == halfBar ? 1.0f - fraction : fraction;
    // The start lies a tenth of a bar after startFraction. With bar equal to halfBar, fraction
    // 0.3, startFraction 0.25 and a 2000 ms bar, f is 0.7, u is 0.35 and the offset about 700 ms.
    const float u = f - startFraction - 0.1f;
    if (u < 0.0f) return false;
    offset = clampPastBar && u >= 1.0f ? 0 : static_cast<uint32_t>(barMs * u);
    return true;
}

// The three seats of the family team that holds the seat (none when it is in neither team).
std::array<uint8_t, 3> CStateGamePlay_QK::FamilyTeamOf(uint8_t seat) {
    std::array<uint8_t, 3> team{NONE, NONE, NONE};
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return team;
    // The list holds six entries, side 0 in 0 to 2 and side 1 in 3 to 5. A seat found at entry 4
    // returns entries 3 to 5, so the result includes the seat that was asked about.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i)
            if (room->teamSeatLists[side * 3 + i] == seat)
                for (int k = 0; k < 3; ++k) team[static_cast<size_t>(k)] = room->teamSeatLists[side * 3 + k];
    return team;
}

// Started entries are flagged rather than removed, because FindDuplicateMotions still reads their
// bars to see whether a whole bar has begun.
void CStateGamePlay_QK::UpdateScheduledMotions() {
    if (!m_mode) return;
    const bool pet = m_subMode == 7 || m_subMode == 8;
    for (size_t i = 0; i < m_scheduledMotions.size(); ++i) {
        QkScheduledMotion& motion = m_scheduledMotions[i];
        if (motion.started) continue;
        uint32_t offset = 0;
        if (!ScheduledStartOffset(m_mode->GetBar(), m_mode->GetHalfBar(), m_mode->GetFraction(), m_mode->GetBarMs(),
                                  motion.startBar, motion.startFraction, offset))
            continue;
        // Set before playing, so an entry is tried once even if its dancer is gone, and so the
        // duplicate check below already counts this one as started.
        motion.started = 1;
        // Copies: the queue may not be touched below, but its entry is read after the plays.
        const QkScheduledMotion m = motion;
        const uint8_t dancer = GetDancerIndex(m.seat);
        if (pet) {
            // In the pet modes synchronised is passed as the preset flag and source as
            // companionMode.
            PlayDancerMotion(dancer, m.motionId, m.synchronised, offset, m.source);
        } else if (m_subMode == 9) {
            // In the family mode the flag chooses who dances instead: set, only the entry's own
            // seat; clear, all seated members of its team. The preset argument is 0 either way, so
            // motionId is a step id here.
            if (m.synchronised) {
                PlayDancerMotion(dancer, m.motionId, 0, offset, 0);
            } else {
                for (uint8_t member : FamilyTeamOf(m.seat))
                    if (member < SEATS && GetDancerIndex(member) != NONE) PlayDancerMotion(GetDancerIndex(member), m.motionId, 0, offset, 0);
                FindDuplicateMotions();
            }
        } else {
            PlayDancerMotion(dancer, m.motionId, m.synchronised, offset, 0);
        }
    }
}

// Looks for two judgements of the same bar, one entry per index across three parallel lists, and
// settles the first such pair. A tie produces no reaction.
void CStateGamePlay_QK::FindDuplicateMotions() {
    const size_t n = std::min({m_judgeBars.size(), m_judgeKinds.size(), m_judgeSeats.size()});
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (m_judgeBars[i] != m_judgeBars[j]) continue;
            const int32_t bar = m_judgeBars[i];
            // While any motion of that bar is still waiting the pair is left in the lists, so a
            // reaction cannot be overplayed by a dance that starts later in the same bar.
            for (const QkScheduledMotion& motion : m_scheduledMotions)
                if (motion.startBar == bar && !motion.started) return;  // checked again after the next start
            // The unsigned view makes a negative kind the largest value and so the worst: -1
            // compares as 4294967295.
            const uint32_t kindA = static_cast<uint32_t>(m_judgeKinds[i]), kindB = static_cast<uint32_t>(m_judgeKinds[j]);
            const uint8_t seatA = m_judgeSeats[i], seatB = m_judgeSeats[j];
            // Cleared before the result is used, so a pair is settled once, ties included. The
            // kinds and seats are copied first because the lists are empty from here on.
            m_judgeBars.clear();
            m_judgeKinds.clear();
            m_judgeSeats.clear();
            if (kindA == kindB) return;
            // The smaller kind is the better judgement: the other team reacts.
            const uint8_t worse = kindA > kindB ? seatA : seatB;
            CDancerMotionPort& port = DancerMotions();
            for (uint8_t member : FamilyTeamOf(worse)) {
                // The judged seat itself does not react, only its teammates; empty team places
                // fail the range test.
                if (member >= SEATS || member == worse) continue;
                const uint8_t d = GetDancerIndex(member);
                CQKDancer* dancer = d == NONE ? nullptr : m_dancers[d];
                if (!dancer || !dancer->avatar) continue;
                if (CMotionResource* reaction = port.RandomMotion(0, dancer->male)) port.Play(dancer->avatar, reaction, 0, 1, 0, 0, -1, -1);
                ++m_familyReactions;
            }
            return;
        }
}

namespace {

// How long movers glide before they are set exactly on their target.
constexpr uint32_t kQkFrontEaseMs = 1000;

uint32_t QkFormationNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// The relay's places: x, z and facing per team side; the front place, then the back places by
// member index.
constexpr float kQkFamilyFront[2][3] = {{-20, 20, -80}, {20, 20, -275}};
constexpr float kQkFamilyBack[2][3][3] = {
    {{-70, -25, -85}, {-60, 25, -80}, {-50, 75, -75}},
    {{70, -25, -275}, {60, 25, -280}, {50, 75, -285}},
};

}  // namespace

// Starts from the present leader and needs a strictly higher score to replace it, so a tie never
// swaps places. With seat 2 leading on 500, seat 0 at 500 changes nothing and at 501 takes over.
// Between equal challengers the lower seat wins; -1 means nobody is eligible.
int CStateGamePlay_QK::FrontLeader(int leader, const std::array<int32_t, SEATS>& scores,
                                   const std::array<bool, SEATS>& eligible) {
    // A leader who has left or is no longer eligible loses the advantage, and with top at -1 even
    // a score of 0 can then win.
    const bool held = leader >= 0 && leader < SEATS && eligible[static_cast<size_t>(leader)];
    int best = held ? leader : -1;
    int32_t top = held ? scores[static_cast<size_t>(leader)] : -1;
    for (int seat = 0; seat < SEATS; ++seat)
        if (eligible[static_cast<size_t>(seat)] && scores[static_cast<size_t>(seat)] > top) {
            best = seat;
            top = scores[static_cast<size_t>(seat)];
        }
    return best;
}

// Returns x, height 0, z and facing. The member index matters only for a back place and is clamped
// to stay inside the table.
std::array<float, 4> CStateGamePlay_QK::FamilyPlace(int side, int member, bool front) {
    const size_t s = side == 0 ? 0 : 1;
    const float* p = front ? kQkFamilyFront[s] : kQkFamilyBack[s][static_cast<size_t>(std::clamp(member, 0, 2))];
    return {p[0], 0.0f, p[1], p[2]};
}

// An insertion sort that starts from the previous order. Absent seats come first, then present
// ones from the largest value down; equal rows keep their places, so tags do not flicker. Rows 0,
// 1, 2, 3 with seat 2 absent and values 5, 9, -, 7 become 2, 1, 3, 0.
std::array<uint8_t, CStateGamePlay_QK::SEATS> CStateGamePlay_QK::SortRankRows(std::array<uint8_t, SEATS> rows,
                                                                              const std::array<bool, SEATS>& present,
                                                                              const std::array<float, SEATS>& values) {
    auto has = [&](uint8_t seat) { return seat < SEATS && present[seat]; };
    // Whether row a goes in front of row b.
    auto before = [&](uint8_t a, uint8_t b) {
        if (!has(a)) return has(b);
        return has(b) && values[a] > values[b];
    };
    for (size_t i = 1; i < rows.size(); ++i)
        for (size_t j = i; j > 0 && before(rows[j], rows[j - 1]); --j) std::swap(rows[j], rows[j - 1]);
    return rows;
}

// Only records the move; UpdateFormation does the easing. Slot 0 is the seat coming forward and
// slot 1 the one going back, with -1 for nobody. The start time is shared by all teams, so a new
// move also extends one still under way.
void CStateGamePlay_QK::MoveFront(int team, int newSeat, int oldSeat, const plat::D3DXVECTOR3& newTarget,
                                  const plat::D3DXVECTOR3& oldTarget) {
    const size_t t = static_cast<size_t>(team);
    m_frontMovers[t] = {newSeat, oldSeat};
    m_frontTarget[t] = {newTarget, oldTarget};
    m_frontMoving[t] = 1;
    m_frontMoveTime = QkFormationNow();
    if (!m_replay) return;
    for (int k = 0; k < 2; ++k) {
        const int seat = m_frontMovers[t][static_cast<size_t>(k)];
        if (seat < 0 || GetDancerIndex(seat) == NONE) continue;
        const plat::D3DXVECTOR3& to = m_frontTarget[t][static_cast<size_t>(k)];
        // The replay receives the destination once per move, not the eased positions of each
        // frame.
        m_replay->AddEvent(RecordTime(), seat, 2, to.x, to.y, to.z, 0);
    }
}

// The turn number picks the members: front is turn % 3 and back is the member before it. One step
// at the level gives turn 3, so member 0 goes forward and member 2 back; at turn 4 member 1 goes
// forward and member 0 back.
void CStateGamePlay_QK::UpdateFamilyFormation() {
    auto* family = dynamic_cast<CQkModeFamily*>(m_mode);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!family || !room) return;
    m_familyTurn = static_cast<uint8_t>(family->GetStepsAtLevel() + 2);
    m_familyTurnIndex = family->m_relayBar - 1;
    // Before the relay has begun nobody is placed.
    if (m_familyTurnIndex < -1) return;
    const int front = m_familyTurn % 3;
    const int back = (front + 2) % 3;
    const bool changed = m_familyTurn != m_familyTurnShown;
    m_familyTurnShown = m_familyTurn;
    // Moving only on a change matters: calling MoveFront every frame would restart the easing each
    // time and fill the replay with repeated events.
    if (!changed) return;
    for (int side = 0; side < 2; ++side) {
        const int frontSeat = room->teamSeatLists[side * 3 + front];
        const int backSeat = room->teamSeatLists[side * 3 + back];
        const std::array<float, 4> f = FamilyPlace(side, front, true), b = FamilyPlace(side, back, false);
        // Facing turns at once, while the position is eased afterwards. The third member is left
        // as it stands.
        for (const auto& [seat, place] : {std::pair{frontSeat, f}, std::pair{backSeat, b}})
            if (CQKDancer* dancer = DancerOfSeat(seat)) dancer->facingYaw = place[3];
        MoveFront(side, frontSeat < SEATS ? frontSeat : -1, backSeat < SEATS ? backSeat : -1,
                  plat::D3DXVECTOR3(f[0], f[1], f[2]), plat::D3DXVECTOR3(b[0], b[1], b[2]));
    }
}

// Runs in a fixed order: choose who leads, ease the movers, then update the dancers and place
// their tags, and last sort by the resulting depth. Sorting or placing tags earlier would use the
// previous frame's positions.
void CStateGamePlay_QK::UpdateFormation() {
    const CRoomInfo* room = CRoomInfo::Instance();
    std::array<int32_t, SEATS> scores{};
    std::array<bool, SEATS> present{};
    for (int seat = 0; seat < SEATS; ++seat) {
        const CQKDancer* dancer = DancerOfSeat(seat);
        present[static_cast<size_t>(seat)] = dancer != nullptr;
        scores[static_cast<size_t>(seat)] = dancer ? dancer->score : -1;
    }
    if (m_subMode == 9) {
        UpdateFamilyFormation();
    } else {
        // Team kinds 1 to 3 give each of three teams its own leader slot; otherwise all seats
        // compete for slot 0.
        const bool teams = m_teamKind >= 1 && m_teamKind <= 3;
        for (int t = 0; t < (teams ? 3 : 1); ++t) {
            std::array<bool, SEATS> eligible = present;
            if (teams)
                for (int seat = 0; seat < SEATS; ++seat)
                    eligible[static_cast<size_t>(seat)] = present[static_cast<size_t>(seat)] && DancerOfSeat(seat)->team == t + 1;
            const int leader = m_teamLeaderSeat[static_cast<size_t>(t)];
            const int next = FrontLeader(leader, scores, eligible);
            // With nobody eligible the slot keeps its old seat and no move starts.
            if (next == leader || next < 0) continue;
            CQKDancer* rising = DancerOfSeat(next);
            const plat::D3DXVECTOR3 front =
                FrontPlace(m_teamKind, room ? room->stageLayout : 0, m_dancerCount, teams ? rising->side : 0);
            m_teamLeaderSeat[static_cast<size_t>(t)] = next;
            // The displaced leader heads for the spot where the rising dancer stands now, so the
            // two change places. This has to be taken before the easing below shifts the riser.
            MoveFront(t, next, DancerOfSeat(leader) ? leader : -1, front, rising->stageOffset);
        }
    }
    const uint32_t now = QkFormationNow();
    // Unsigned subtraction keeps the elapsed time right when the clock wraps around.
    const bool easing = now - m_frontMoveTime < kQkFrontEaseMs;
    for (size_t t = 0; t < 3; ++t) {
        if (!m_frontMoving[t]) continue;
        for (size_t k = 0; k < 2; ++k) {
            CQKDancer* dancer = DancerOfSeat(m_frontMovers[t][k]);
            if (!dancer) continue;
            const plat::D3DXVECTOR3& to = m_frontTarget[t][k];
            // Each frame covers a tenth of the remaining way, so about 35% is left after ten
            // frames. The blend never quite arrives, which is why the position is set to the
            // target once the time is up.
            dancer->stageOffset = easing ? dancer->stageOffset * 0.9f + to * 0.1f : to;
        }
        if (!easing) m_frontMoving[t] = 0;
    }
    UpkeepDancers();
    SortRankList();
    // Packs the leaders to the front: slots 4, -1, 2 become 4, 2 with -1 after them.
    m_frontSeats.fill(-1);
    size_t next = 0;
    for (int seat : m_teamLeaderSeat)
        if (seat != -1) m_frontSeats[next++] = seat;
}

void CStateGamePlay_QK::UpkeepDancers() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const bool pet = m_subMode == 7 || m_subMode == 8;
    for (int seat = 0; seat < SEATS; ++seat) {
        const uint8_t d = GetDancerIndex(seat);
        CQKDancer* dancer = d == NONE ? nullptr : m_dancers[d];
        if (!dancer) continue;
        dancer->PlayIdle();
        const CPlayerInfo* player = room ? room->seatPlayers[seat] : nullptr;
        if (pet && player) dancer->PlayPetIdle(*player);
        // During the gift scene the dancers are not updated from here, though their idle motions
        // and tag positions still are.
        if (!m_giftScene) dancer->Update();
        float at[2] = {0, 0};
        dancer->GetNameTagScreenPos(at);
        // The seat's window (name tag, marker, judgement pictures) and the gift pieces ride above the dancer.
        if (Ctl2D::CCtlStatic* container = m_screen.containers[static_cast<size_t>(seat)]) {
            container->m_fX = at[0];
            container->m_fY = at[1];
        }
        // Gift containers are indexed by dancer, unlike the seat windows above, which are indexed
        // by seat.
        if (Ctl2D::CCtlStatic* gifts = m_giftScene ? m_screen.giftContainers[d] : nullptr) {
            gifts->m_fX = at[0];
            gifts->m_fY = at[1];
        }
    }
}

void CStateGamePlay_QK::SortRankList() {
    std::array<bool, SEATS> present{};
    std::array<float, SEATS> depth{};
    for (int seat = 0; seat < SEATS; ++seat) {
        const CQKDancer* dancer = DancerOfSeat(seat);
        present[static_cast<size_t>(seat)] = dancer != nullptr;
        // The 0 is only a filler; the present flags keep an absent seat out of the depth
        // comparison.
        depth[static_cast<size_t>(seat)] = dancer ? dancer->viewDepth : 0.0f;
    }
    const std::array<uint8_t, SEATS> rows = SortRankRows(m_rankRows, present, depth);
    // The windows are reordered only when the order really changes, not every frame.
    if (rows == m_rankRows) return;
    m_rankRows = rows;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    int32_t order[16];
    // Slots from SEATS upward belong to no dancer and map to themselves, so their order is
    // untouched.
    for (int i = 0; i < 16; ++i) order[i] = i < SEATS ? m_rankRows[static_cast<size_t>(i)] : i;
    ui->OrderSlotWindows(order);
}
