// The dance motions of the arrow-sequence play: each step's motion file and the pets' files by
// step, read from the step table on the data thread, the motions loaded once and cached, and the
// announced motions played when the song reaches their bar.
#include <algorithm>
#include <cstdio>

#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "modes/QkMode.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "scene/QKDancer.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/LittleEndian.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"

namespace {

const char* const kQkDancerPresets[CStateGamePlay_QK::PRESETS] = {"w_001975.mot", "w_003131.mot", "w_003168.mot"};

struct QkClass1PetRow {
    int32_t first, last;
    const char* slow;  // steps of fewer than six keys
    const char* fast;
};
const QkClass1PetRow kQkClass1Pets[] = {
    {1000120, 1000120, "001_1_Game_80.mot", "001_1_Game_160.mot"},
    {1000121, 1000121, "002_1_Game_80.mot", "002_1_Game_160.mot"},
    {1000122, 1000122, "003_1_Game_80.mot", "003_1_Game_160.mot"},
    {1000123, 1000123, "004_1_Game_80.mot", "004_1_Game_160.mot"},
    {1000124, 1000124, "liumangtu_80.mot", "liumangtu_160.mot"},
    {1000125, 1000125, "piyoz_80.mot", "piyoz_160.mot"},
    {1000126, 1000126, "noonoo_80.mot", "noonoo_160.mot"},
    {1000127, 1000127, "yangmeimei_80.mot", "yangmeimei_160.mot"},
    {1000128, 1000131, "pdance80_ddung.mot", "pdance160_ddung.mot"},
    {1000169, 1000169, "pdance80_ddung.mot", "pdance160_ddung.mot"},
    {1000132, 1000132, "pdance80_snowman.mot", "pdance160_snowman.mot"},
    {1000137, 1000137, "pdance80_bianfu.mot", "pdance160_bianfu.mot"},
    {1000138, 1000138, "pdance80_tangfs.mot", "pdance160_tangfs.mot"},
    {1000139, 1000139, "pdance80tsxiong.mot", "pdance160tsxiong.mot"},
    {1000140, 1000140, "pdance80_hudie1.mot", "pdance160_hudie1.mot"},
    {1000168, 1000168, "pdance80_xxunlu.mot", "pdance160_xxunlu.mot"},
    {1000170, 1000170, "pdance001_mtiger.mot", "pdance001_mtiger.mot"},
    {1000171, 1000171, "pdance001_wtiger.mot", "pdance001_wtiger.mot"},
    {1000172, 1000172, "pdance80_kkaola.mot", "pdance160_kkaola.mot"},
    {1000173, 1000173, "pdance80_xxiong.mot", "pdance160_xxiong.mot"},
};

std::string QkRowText(const uint8_t* row, uint32_t offset) {
    const char* text = reinterpret_cast<const char*>(row + offset);
    size_t length = 0;
    while (length < CDomTable::STRING_SLOT && text[length] != '\0') ++length;
    return std::string(text, length);
}

}  // namespace

QkMotionNames CStateGamePlay_QK::BuildMotionNames(const CDomTable* steps) {
    QkMotionNames names;
    if (!steps) return names;
    int32_t shortCounter = 0, longCounter = 21;
    for (size_t id = 0; id < steps->GetRowCount(); ++id) {
        const uint8_t* row = steps->GetRow(id);
        if (!row || steps->GetRowSize(id) < StepRow::SIZE) continue;
        const int32_t key = static_cast<int32_t>(id);
        const int32_t keys = static_cast<int32_t>(LoadLe32(row + StepRow::LENGTH));
        names.step[key] = QkRowText(row, StepRow::NAME2) + ".mot";
        names.keyCount[key] = keys;
        int32_t& counter = keys < 6 ? shortCounter : longCounter;
        if (keys < 6 && counter > 20) counter = 0;
        if (keys >= 6 && counter > 50) counter = 21;
        for (int n = 0; n < 4; ++n) {
            const std::vector<std::string>& list = steps->GetMotionNames(n + 1);
            if (static_cast<size_t>(counter) < list.size()) names.class2Pet[static_cast<size_t>(n)][key] = list[static_cast<size_t>(counter)];
        }
        ++counter;
    }
    return names;
}

std::string CStateGamePlay_QK::PetStepFile(uint8_t petClass, int32_t petId, int32_t stepId, int32_t keys) {
    if (petClass != 1 && petClass != 2 && petClass != 3) {
        char name[32];
        std::snprintf(name, sizeof name, keys < 6 ? "000_Game_80_0%d.mot" : "000_Game_160_0%d.mot", stepId % 3 + 1);
        return name;
    }
    if (petClass != 1) return {};
    for (const QkClass1PetRow& row : kQkClass1Pets)
        if (petId >= row.first && petId <= row.last) return keys < 6 ? row.slow : row.fast;
    return {};
}

void CStateGamePlay_QK::LoadDanceMotions() { m_motionNames = BuildMotionNames(GetDomTable(2)); }

CMotionResource* CStateGamePlay_QK::CachedMotion(const std::string& file) {
    CMotionResource*& motion = m_motionCache[file];
    // A motion that could not be loaded is tried again at its next request.
    if (!motion && g_pResourceMgr) {
        SelectPack("Datas\\QKMotion.bin");
        motion = g_pResourceMgr->GetMotion(file);
        ResetPack();
    }
    return motion;
}

void CStateGamePlay_QK::ReleaseMotions() {
    for (auto& [file, motion] : m_motionCache)
        if (motion && g_pResourceMgr) g_pResourceMgr->Release(motion);
    m_motionCache.clear();
    m_motionNames = QkMotionNames{};
}

void CStateGamePlay_QK::PlayDancerMotion(uint8_t index, uint16_t number, uint8_t preset, uint32_t startMs,
                                         uint8_t companionMode) {
    if (index >= SEATS || !m_dancers[index]) return;
    CQKDancer* dancer = m_dancers[index];
    const CRoomInfo* room = CRoomInfo::Instance();
    int seat = -1;
    for (int s = 0; s < SEATS; ++s)
        if (m_seatToDancer[static_cast<size_t>(s)] == index) seat = s;
    const CPlayerInfo* player = room && seat >= 0 ? room->seatPlayers[seat] : nullptr;
    if (!player) return;
    const float speed = MotionSpeed(m_mode ? m_mode->GetBpm() : 120.0f);
    std::string file;
    if (preset) {
        if (number >= PRESETS) return;
        file = kQkDancerPresets[number];
    } else {
        auto it = m_motionNames.step.find(number);
        if (it == m_motionNames.step.end()) return;
        file = it->second;
    }
    // The companion's dance follows the pet tables; a pet they do not cover dances nothing.
    if (!preset && companionMode == 1) return;
    m_playedMotions.push_back(file);
    dancer->PlayMotionFrom(CachedMotion(file), startMs, speed);
}

bool CStateGamePlay_QK::ScheduledStartOffset(int32_t bar, int32_t halfBar, float fraction, float barMs, int32_t startBar,
                                              float startFraction, uint32_t& offset, bool clampPastBar) {
    if (halfBar < startBar) return false;
    const float f = bar == halfBar ? 1.0f - fraction : fraction;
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
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i)
            if (room->teamSeatLists[side * 3 + i] == seat)
                for (int k = 0; k < 3; ++k) team[static_cast<size_t>(k)] = room->teamSeatLists[side * 3 + k];
    return team;
}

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
        motion.started = 1;
        // Copies: the queue may not be touched below, but its entry is read after the plays.
        const QkScheduledMotion m = motion;
        const uint8_t dancer = GetDancerIndex(m.seat);
        if (pet) {
            PlayDancerMotion(dancer, m.motionId, m.synchronised, offset, m.source);
        } else if (m_subMode == 9) {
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

void CStateGamePlay_QK::FindDuplicateMotions() {
    const size_t n = std::min({m_judgeBars.size(), m_judgeKinds.size(), m_judgeSeats.size()});
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (m_judgeBars[i] != m_judgeBars[j]) continue;
            const int32_t bar = m_judgeBars[i];
            for (const QkScheduledMotion& motion : m_scheduledMotions)
                if (motion.startBar == bar && !motion.started) return;  // checked again after the next start
            const uint32_t kindA = static_cast<uint32_t>(m_judgeKinds[i]), kindB = static_cast<uint32_t>(m_judgeKinds[j]);
            const uint8_t seatA = m_judgeSeats[i], seatB = m_judgeSeats[j];
            m_judgeBars.clear();
            m_judgeKinds.clear();
            m_judgeSeats.clear();
            if (kindA == kindB) return;
            // The smaller kind is the better judgement: the other team reacts.
            const uint8_t worse = kindA > kindB ? seatA : seatB;
            CDancerMotionPort& port = DancerMotions();
            for (uint8_t member : FamilyTeamOf(worse)) {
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
