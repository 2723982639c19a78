// The report of each finished routine segment: the share of good judgements turns into the
// dance time the player earns two segments later, the counts go to the server, and every dancer
// and pet moves on to its next routine segment.
#include <algorithm>
#include <array>
#include <string>

#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteMgr.h"
#include "platform/d3dx/D3DX.h"
#include "platform/net/NetHandler.h"
#include "replay/ReplayRecord.h"
#include "scene/3DEft.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kDrumSpecialStartEvent = 22;

enum class ReportTail : uint8_t { None, Trail, Grade, MoveUpZero };

// The forms of the report: whether the second field is the earned time (float) or a plain
// word, and what follows the common 28 bytes.
struct ReportFormRow {
    GameplayReportForm form;
    bool floatValue;
    ReportTail tail;
};

constexpr ReportFormRow kReportForms[] = {
    {GameplayReportForm::Segment, true, ReportTail::None},
    {GameplayReportForm::Energy, true, ReportTail::Trail},
    {GameplayReportForm::Checkpoint, false, ReportTail::Grade},
    {GameplayReportForm::KnockOut, false, ReportTail::MoveUpZero},
};

const ReportFormRow& ReportFormOf(GameplayReportForm form) {
    for (const ReportFormRow& row : kReportForms)
        if (row.form == form) return row;
    return kReportForms[0];
}

uint32_t ReportFloatBits(float value) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    __builtin_memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool ReportLinkUp() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::INetHandler* net = instances ? instances->GetNetHandler() : nullptr;
    return net && net->IsConnected();
}

// Another player's announced special dance shows as the star on its dancer from its first segment
// up to, not including, its end segment; then the slot's special is over.
void SegmentStepPeerSpecials(GameplayReplyState& r, const std::array<CDancer*, CStateGameplay::SEATS>& dancers,
                             uint8_t ownSlot, uint32_t segment, uint32_t now) {
    for (size_t slot = 0; slot < dancers.size(); ++slot) {
        if (slot == ownSlot || r.peerSpecialLevel[slot] == 255) continue;
        CDancer* dancer = dancers[slot];
        if (segment >= r.peerSpecialTo[slot]) {
            if (dancer && r.peerSpecialStart[slot] != 0) dancer->HideBodyStar();
            r.peerSpecialStart[slot] = 0;
            r.peerSpecialLevel[slot] = 255;
        } else if (segment >= r.peerSpecialFrom[slot] && r.peerSpecialStart[slot] == 0) {
            r.peerSpecialStart[slot] = now != 0 ? now : 1;  // 0 means not yet
            if (dancer) dancer->ShowBodyStar();
        }
    }
}

}  // namespace

float GameplayGoodRatio(const std::array<uint16_t, 4>& counts) {
    const uint32_t sum = uint32_t{counts[0]} + counts[1] + counts[2] + counts[3];
    if (sum == 0) return 1.0f;
    return static_cast<float>(uint32_t{counts[0]} + counts[1]) / static_cast<float>(sum);
}

GameplayComboReport GameplayComboReportFor(int32_t before) {
    GameplayComboReport report;
    const int32_t now = before + 1;
    if (now % 100 == 0 && before > 1) report.comboEffect = std::min(now, 500) / 100 - 1;
    static constexpr int32_t kExpressionCombos[] = {50, 150, 350, 550, 800};
    for (int32_t i = 0; i < 5; ++i)
        if (now == kExpressionCombos[i]) report.expression = 4 + i;
    return report;
}

float GameplayRatioFactor(float ratio) {
    if (ratio == 1.0f) return 1.0f;
    return ratio >= 0.9f ? 0.9f : 0.0f;
}

uint16_t GameplayReportId(uint8_t roomKind) {
    return roomKind == 2 ? CStateGameplay::MSG_SEGMENT_SCORE2_REQ : CStateGameplay::MSG_SEGMENT_SCORE_REQ;
}

std::vector<uint8_t> GameplayPackTrail(const std::vector<uint8_t>& trail) {
    std::vector<uint8_t> bytes((trail.size() + 3) / 4, 0);
    for (size_t i = 0; i < trail.size(); ++i) bytes[i / 4] = static_cast<uint8_t>(bytes[i / 4] | (trail[i] & 3u) << (2 * (i % 4)));
    return bytes;
}

plat::CMsg GameplayEncodeReport(const GameplayReport& report, uint16_t id) {
    const ReportFormRow& row = ReportFormOf(report.form);
    plat::CMsg msg(id);
    CMsgWriteU32(msg, report.first);
    CMsgWriteU32(msg, row.floatValue ? ReportFloatBits(report.value) : report.passed);
    for (uint16_t count : report.counts) CMsgWriteU16(msg, count);
    CMsgWriteU32(msg, static_cast<uint32_t>(report.combo));
    CMsgWriteU32(msg, static_cast<uint32_t>(report.life));
    CMsgWriteU32(msg, static_cast<uint32_t>(report.score));
    switch (row.tail) {
        case ReportTail::Trail: {
            CMsgWriteU32(msg, static_cast<uint32_t>(report.trail.size()));
            const std::vector<uint8_t> packed = GameplayPackTrail(report.trail);
            msg.WriteData(packed.data(), packed.size());
            break;
        }
        case ReportTail::Grade:
            CMsgWriteU8(msg, report.grade);
            break;
        case ReportTail::MoveUpZero:
            if (report.keyType == 3) CMsgWriteU32(msg, 0);
            break;
        case ReportTail::None:
            break;
    }
    return msg;
}

void CStateGameplay::SendReport(const GameplayReport& report) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const plat::CMsg msg = GameplayEncodeReport(report, GameplayReportId(room ? room->roomKind : 0));
    if (!ReportLinkUp()) {
        LOG_WARNING("CStateGameplay::SendReport", ("link down, report of segment " + std::to_string(report.first) + " dropped").c_str());
        return;
    }
    SendToServer(msg, 0);
}

void CStateGameplay::AdoptRoutine(CDanceRoutine* routine) {
    delete m_pRoutine;
    m_pRoutine = routine;
}

void CStateGameplay::AdoptNoteMgr(CNoteMgr* notes) {
    delete m_pNoteMgr;
    m_pNoteMgr = notes;
}

void CStateGameplay::AdoptReplay(CReplayRecord* replay) {
    delete m_pReplay;
    m_pReplay = replay;
}

// The segment step: once per segment interval while the song dances.
void CStateGameplay::StepSegment() {
    if (m_pResultDlg || !m_pRoutine) return;
    GameplayScoreState& s = m_score;
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint32_t count = m_pRoutine->GetSegmentCount();
    const bool drum = m_modes.keyType == 4;
    const bool energy = !drum && m_modes.subMode == 1;
    const bool pets = !drum && !energy && m_modes.playMode == 6;
    const float ratio = GameplayGoodRatio(s.segmentCounts);
    CDancer* own = m_bIsSpectator ? nullptr : m_pOwnDancer;
    const bool reporting = own && own->stageState == 0;
    if (reporting) {
        if (pets)
            for (size_t slot = 0; slot < SEATS; ++slot)
                if (const CDanceRoutine* petRoutine = m_petRoutines[slot];
                    petRoutine && s.petSegment[slot] + 2 >= petRoutine->GetSegmentCount()) {
                    s.petSegment[slot] = 0;
                    ++s.petWrapped[slot];
                }
        GameplayReport report;
        report.form = energy ? GameplayReportForm::Energy : GameplayReportForm::Segment;
        if (m_nSegmentIndex + 2 < count) {
            report.first = m_nSegmentIndex;
            // While the own drum special runs, its length is the time earned.
            const bool special = drum && m_byOwnSlot < SEATS && m_replies.specialActive[m_byOwnSlot];
            const float seconds = special ? static_cast<float>(m_drum.specialMs / 1000.0)
                                          : m_pRoutine->GetSegmentDuration(m_nSegmentIndex + 2);
            report.value = seconds * GameplayRatioFactor(ratio);
        } else {
            report.first = count;
        }
        report.counts = s.segmentCounts;
        report.combo = static_cast<int32_t>(own->maxCombo);
        report.life = energy ? own->power : (room && room->roomKind == 4 && !drum ? 0 : own->life);
        report.score = s.score;
        if (energy) report.trail = s.gradeTrail;
        SendReport(report);
        for (size_t i = 0; i < 4; ++i) s.sentTotals[i] += s.segmentCounts[i];
    }
    // The energy report carries the trail: it is emptied only once sent, so the judgements of
    // segments without a report reach the next one. No other report reads it.
    if (!energy || reporting) s.gradeTrail.clear();
    ++m_nSegmentIndex;
    for (uint32_t& petSegment : s.petSegment) ++petSegment;
    if (m_nSegmentIndex < count) m_nSegmentInterval = m_pRoutine->GetSegmentValue(m_nSegmentIndex) * m_nSegmentUnitMs;
    if (energy) {
        StartEnergySpecial();
        SegmentStepPeerSpecials(m_replies, m_dancers, m_byOwnSlot, m_nSegmentIndex, LocalTimeNow());
    }
    // Once the song has ended the finish motions hold the stage: the reports go on, the routine
    // hands out nothing more.
    const bool dancing = !m_song.songEndHandled;
    if (dancing && pets) MoveOtherPets();
    if (dancing) MoveOtherDancers();
    if (!reporting) return;
    if (m_nSegmentIndex < count) {
        float t = m_pRoutine->GetSegmentDuration(m_nSegmentIndex);
        if (m_nSegmentIndex >= 2) {
            const float factor = GameplayRatioFactor(m_fLastSegmentRatio);
            t *= factor;
            if (drum && factor != 1.0f) m_drum.specialMs = factor > 0 ? static_cast<uint32_t>(m_drum.specialMs * 0.9) : 0;
        }
        // A drum special holds the own routine while it runs.
        const bool held = drum && StepOwnDrumSpecial();
        if (!held && dancing && !(energy && m_nSegmentIndex >= 2 && s.specialPending)) {
            own->SetRoutine(m_pRoutine->GetSegment(m_nSegmentIndex), t);
            own->StepRoutine();
        }
        m_fLastSegmentRatio = ratio;
        if (dancing && pets && m_byOwnSlot < SEATS) MoveOwnPet(t);
    } else if (dancing && pets && m_byOwnSlot < SEATS) {
        MoveOwnPet(0);
    }
    s.segmentCounts = {};
}

// A chart may end before its routine's last segment does: judgements not yet reported go out in
// one more segment report before the result, so the server counts every judged note.
void CStateGameplay::ReportPendingJudgements() {
    const std::array<uint16_t, 4>& c = m_score.segmentCounts;
    if (uint32_t{c[0]} + c[1] + c[2] + c[3] == 0) return;
    StepSegment();
}

void CStateGameplay::MoveOwnPet(float t) {
    const CDanceRoutine* petRoutine = m_petRoutines[m_byOwnSlot];
    const uint32_t petSegment = m_score.petSegment[m_byOwnSlot];
    if (!petRoutine || !m_pOwnDancer->companion || petSegment >= petRoutine->GetSegmentCount()) return;
    const float seconds = petSegment < 2 ? m_pRoutine->GetSegmentDuration(m_nSegmentIndex) : t;
    m_pOwnDancer->SetCompanionRoutine(petRoutine->GetSegment(petSegment), seconds);
    m_pOwnDancer->StepCompanionRoutine();
}

// Other players' pets take the times the server reported for them, segment by segment.
void CStateGameplay::MoveOtherPets() {
    GameplayScoreState& s = m_score;
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) {
        CDancer* dancer = m_dancers[static_cast<size_t>(slot)];
        const CDanceRoutine* petRoutine = m_petRoutines[static_cast<size_t>(slot)];
        if (slot == m_byOwnSlot || !dancer) continue;
        const uint32_t p = s.petSegment[static_cast<size_t>(slot)];
        if (p < 2) {
            if (dancer->companion && petRoutine) {
                dancer->SetCompanionRoutine(petRoutine->GetSegment(p), m_pRoutine->GetSegmentDuration(m_nSegmentIndex));
                dancer->StepCompanionRoutine();
            }
            continue;
        }
        if (dancer->petRoutinePending != 1) continue;
        auto& queue = s.pendingPetRoutines[static_cast<size_t>(slot)];
        int32_t& wrapped = s.petWrapped[static_cast<size_t>(slot)];
        while (!queue.empty()) {
            if (wrapped) {
                if (queue.front().segment > p) {
                    queue.pop_front();
                    continue;
                }
                wrapped = 0;
            }
            if (queue.front().segment < p) {
                queue.pop_front();
                continue;
            }
            break;
        }
        if (!queue.empty() && queue.front().segment == p) {
            if (dancer->companion && petRoutine) {
                dancer->SetCompanionRoutine(petRoutine->GetSegment(p), queue.front().seconds);
                dancer->StepCompanionRoutine();
            }
            queue.pop_front();
        }
        if (queue.empty()) dancer->petRoutinePending = 0;
    }
}

// Other players dance their first two segments at full time, then the times the server
// reported for them.
void CStateGameplay::MoveOtherDancers() {
    GameplayScoreState& s = m_score;
    const bool drum = m_modes.keyType == 4;
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) {
        CDancer* dancer = m_dancers[static_cast<size_t>(slot)];
        if (slot == m_byOwnSlot || !dancer) continue;
        if (m_nSegmentIndex < 2) {
            dancer->SetRoutine(m_pRoutine->GetSegment(m_nSegmentIndex), m_pRoutine->GetSegmentDuration(m_nSegmentIndex));
            dancer->StepRoutine();
            continue;
        }
        if (dancer->routinePending != 1) continue;
        auto& queue = s.pendingRoutines[static_cast<size_t>(slot)];
        while (!queue.empty() && queue.front().segment < m_nSegmentIndex) queue.pop_front();
        if (!queue.empty() && queue.front().segment == m_nSegmentIndex) {
            // Another drummer's special holds its routine as the own one does.
            if (!(drum && StepPeerDrumSpecial(slot, queue.front().seconds))) {
                dancer->SetRoutine(m_pRoutine->GetSegment(m_nSegmentIndex), queue.front().seconds);
                dancer->StepRoutine();
            }
            queue.pop_front();
        }
        if (queue.empty()) dancer->routinePending = 0;
    }
}

// A drum special starts at the segment after its start and holds the routine until it ends; the
// replay notes where it began (no special routine of the dancer's own is danced meanwhile).
// True when the own routine is not stepped this segment.
bool CStateGameplay::StepOwnDrumSpecial() {
    const uint8_t slot = m_byOwnSlot;
    if (slot >= SEATS) return false;
    if (m_drum.started[slot]) {
        m_drum.started[slot] = 0;
        const CRoomInfo* room = CRoomInfo::Instance();
        if (m_pReplay && room)
            m_pReplay->AddEventEx(GetPlayTime(), room->ownSeat, kDrumSpecialStartEvent, 0, 0,
                                  static_cast<int32_t>(m_drum.specialMs), 0, 0, 0);
        return true;
    }
    return m_drum.hold[slot] != 0;
}

// The same for another player's special, with the time the server reported for the segment.
bool CStateGameplay::StepPeerDrumSpecial(int slot, float seconds) {
    const size_t i = static_cast<size_t>(slot);
    if (m_drum.started[i]) {
        m_drum.started[i] = 0;
        if (m_pReplay)
            m_pReplay->AddEventEx(GetPlayTime(), SeatOfDancer(m_dancers[i]), kDrumSpecialStartEvent, 0, 0,
                                  static_cast<int32_t>(seconds * 1000.0f), 0, 0, 0);
        return true;
    }
    return m_drum.hold[i] != 0;
}

// The knock-out report: the segment count, no time, life at the floor.
void CStateGameplay::SendKnockOutReport() {
    if (m_bIsSpectator || !m_pOwnDancer) return;
    GameplayReport report;
    report.form = GameplayReportForm::KnockOut;
    report.first = m_pRoutine ? m_pRoutine->GetSegmentCount() : 0;
    report.counts = m_score.segmentCounts;
    report.combo = static_cast<int32_t>(m_pOwnDancer->maxCombo);
    report.life = CDancer::LIFE_FLOOR;
    report.score = m_score.score;
    report.keyType = m_modes.keyType;
    SendReport(report);
    for (size_t i = 0; i < 4; ++i) m_score.sentTotals[i] += m_score.segmentCounts[i];
    m_score.segmentCounts = {};
    // Out of the gem battle: the own rows take no more gems.
    if (m_modes.playMode == 8 && m_pNoteMgr && m_pNoteMgr->Note()) m_pNoteMgr->Note()->Gems().m_lost = 1;
}

// Key type 3 reports each checkpoint note.
void CStateGameplay::OnCheckpoint(uint32_t measure, int32_t grade) {
    if (m_bIsSpectator || !m_pOwnDancer) return;
    CDancer* own = m_pOwnDancer;
    own->checkpointHit = grade >= 3 ? 1 : 0;
    if (grade >= 3) PlayCheckpointEffect(m_energy.checkpointEffect, 53, -90, 25);
    if (grade == 5) ++own->combo;
    else own->combo = 0;
    CheckpointCompanionCheer(grade);
    ++m_score.checkpointCount;
    if (m_pResultDlg || own->stageState != 0) return;
    GameplayScoreState& s = m_score;
    const uint32_t good = uint32_t{s.segmentCounts[0]} + s.segmentCounts[1];
    const uint32_t sum = good + s.segmentCounts[2] + s.segmentCounts[3];
    // The unrounded quotient against the single-precision 0.8.
    const bool passed = sum == 0 || static_cast<double>(good) / sum >= static_cast<double>(0.8f);
    GameplayReport report;
    report.form = GameplayReportForm::Checkpoint;
    report.first = measure;
    report.passed = passed ? 1 : 0;
    report.counts = s.segmentCounts;
    report.combo = static_cast<int32_t>(own->combo);
    report.life = own->power;
    report.score = s.score;
    report.grade = static_cast<uint8_t>(grade);
    SendReport(report);
    const bool bad = s.segmentCounts[2] != 0 || s.segmentCounts[3] != 0;
    const uint8_t before = own->GetPowerLevel();
    if (own->power == m_nPowerLevelTop && bad) own->ChangePower(-100);
    else own->ChangePower(static_cast<int32_t>(good) - 15 * static_cast<int32_t>(uint32_t{s.segmentCounts[2]} + s.segmentCounts[3]));
    const uint8_t after = own->GetPowerLevel();
    if (after > before) {
        static constexpr int32_t kLevelEffects[4] = {-1, 54, 56, 57};
        PlayCheckpointEffect(m_energy.gaugeEffect, kLevelEffects[after], -250, 200);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(199);
    }
    if (CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr)
        note->m_powerLevel = static_cast<uint8_t>(own->power >= m_nPowerLevelTop ? 3 : own->power >= m_nPowerLevel2 ? 2
                                                                                  : own->power >= m_nPowerLevel1 ? 1 : 0);
    s.segmentCounts = {};
}

// The checkpoint's effects stand in screen space over the playfield.
void CStateGameplay::PlayCheckpointEffect(C3DEft& effect, int32_t id, float y, float scale) {
    effect.Stop();
    plat::D3DXMATRIX view, projection;
    GameplayOverlayView(false, view, projection);
    effect.Play(id, 2, 2, 1, &view, &projection);
    effect.SetTransform(-25, y, 0, 0, 0, 0, scale, scale, scale);
}
