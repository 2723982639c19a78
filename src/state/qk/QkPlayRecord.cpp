// What the arrow-sequence play records for its replay: the game info and the players on the first
// frame, then the banners, the judgements of every seat, the own judgement displays, the mode
// object's notices and the end; written after the results when the player asked for it.
#include <bit>
#include <cstring>

#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/QkMode.h"
#include "modes/QkSeqGen.h"
#include "replay/ReplayRecord.h"
#include "scene/QKDancer.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/RuntimeLog.h"

// Opens the recording in a fixed order: the game info, then segment 0 with the room's song, then
// one entry for each occupied play seat. It creates m_replay, and the methods below that add
// events test that pointer, so they record nothing until this has run.
void CStateGamePlay_QK::StartRecord() {
    m_replay = std::make_unique<CReplayRecord>();
    m_replay->Begin("REPLAY000013");
    m_replay->StartRecording();
    ReplayGameInfo head;
    // The length comes from m_gameInfo, so head.bytes must be at least that large.
    std::memcpy(head.bytes.data(), m_gameInfo.data(), m_gameInfo.size());
    m_replay->SetGameInfo(head);
    const CRoomInfo* room = CRoomInfo::Instance();
    // Without a room the segment is still opened, with song 0, and the method then ends with no
    // players added.
    m_replay->NextSegment(0, room ? room->qkSongId : 0);
    if (!room) return;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        if (!player) continue;
        m_replay->AddPlayer(*player, seat, nullptr);
        // NONE means the seat has no dancer and must not be used as an index into m_dancers. Such
        // a player is still recorded, only without a stage offset.
        const uint8_t index = GetDancerIndex(seat);
        if (const CQKDancer* dancer = index == NONE ? nullptr : m_dancers[index])
            m_replay->SetPlayerValues(seat, dancer->stageOffset.x, dancer->stageOffset.y, dancer->stageOffset.z);
    }
}

uint32_t CStateGamePlay_QK::RecordTime() const {
    uint32_t t = 0;
    return GetPlayTime(t);
}

// The second clock of the record: the own seat's events are stamped with the music position, while
// banners, seat judgements and the end use RecordTime. It reads 0 while there is no mode object.
uint32_t CStateGamePlay_QK::RecordMusicTime() const { return m_mode ? m_mode->m_musicPos : 0; }

// Gives -1 without a room and for a watcher, whose seat number is SEATS or higher. Callers test
// the sign before they add an event for the own seat.
int CStateGamePlay_QK::RecordOwnSeat() const {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room && room->ownSeat < SEATS ? room->ownSeat : -1;
}

// Events are kept by seat, not by dancer index, so a dancer that maps to no seat is dropped.
void CStateGamePlay_QK::RecordSeatEvent(uint32_t time, uint8_t dancer, uint8_t first, uint8_t second) {
    const uint8_t seat = GetSeatOfDancer(dancer);
    if (m_replay && seat != NONE) m_replay->AddPlayerEvent(time, seat, 13, first, second);
}

void CStateGamePlay_QK::RecordBanner(int32_t kind, uint8_t value) {
    if (m_replay) m_replay->AddValueEvent(RecordTime(), 0, kind, value);
}

void CStateGamePlay_QK::RecordModeNotice(uint8_t sub, uint8_t value) {
    if (m_replay && RecordOwnSeat() >= 0) m_replay->AddQkEvent(RecordMusicTime(), RecordOwnSeat(), sub, value);
}

void CStateGamePlay_QK::RecordSeatJudgement(const QkRelayedJudgement& j) {
    if (!m_replay) return;
    // Sub-modes 7 and 8 pack two values into the last byte: syncLevel 3 with partnerSeat 2 gives 3
    // + 20 + 2 = 25, while syncLevel 0 leaves just the seat, 2.
    const bool pet = m_subMode == 7 || m_subMode == 8;
    // The pet plays keep the synchronised level (plus 20 when there is one) with the partner seat.
    const uint8_t last = pet ? static_cast<uint8_t>((j.syncLevel != 0 ? j.syncLevel + 20 : 0) + j.partnerSeat) : j.syncLevel;
    // startFraction goes in as its raw 32 bits, so a reader has to cast the bits back; gain is
    // converted by value instead.
    m_replay->AddEvent29(RecordTime(), j.seat, j.motionId, static_cast<int32_t>(j.gain), j.kind, j.combo, j.startBar,
                         std::bit_cast<int32_t>(j.startFraction), last);
}

// The flag only picks the event type, 30 or 34. Both carry the same values, under the own seat and
// on the music clock.
void CStateGamePlay_QK::RecordOwnJudgement(bool own, int32_t kind, uint8_t combo, uint8_t arrows, uint8_t row) {
    if (!m_replay || RecordOwnSeat() < 0) return;
    if (own) m_replay->AddEvent30(RecordMusicTime(), RecordOwnSeat(), kind, combo, arrows, row);
    else m_replay->AddEvent34(RecordMusicTime(), RecordOwnSeat(), kind, combo, arrows, row);
}

// Needs m_mode to exist already. The generator may be absent, and then only the mode's own six
// notices are bound. No earlier binding is looked for, so run it once per mode object.
void CStateGamePlay_QK::BindRecordedModeEvents() {
    if (CQkSeqGen* gen = m_mode->GetGenerator()) {
        gen->GetDirListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnDirStateEvent));
        gen->GetMarkListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnMarkStateEvent));
    }
    m_mode->m_onStage1.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage1Event));
    m_mode->m_onStage2.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage2Event));
    m_mode->m_onStage3.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage3Event));
    m_mode->m_onStage4.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage4Event));
    m_mode->m_onLevel.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnLevelEvent));
    m_mode->m_onPetMark.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnPetMarkEvent));
}

// The level with the free-style and finish flags (high and low byte) and the mode's value.
void CStateGamePlay_QK::OnLevelEvent(const uint8_t* level, const uint16_t* flags, const uint32_t* value) {
    if (!m_replay || RecordOwnSeat() < 0 || !level || !flags || !value) return;
    // The flags are split high byte first: 0x0102 is recorded as 1, then 2.
    m_replay->AddEvent31(RecordMusicTime(), RecordOwnSeat(), *level, static_cast<uint8_t>(*flags >> 8),
                         static_cast<uint8_t>(*flags & 0xFF), static_cast<int32_t>(*value));
}

void CStateGamePlay_QK::OnPetMarkEvent(const uint8_t* level, const uint8_t* turn) {
    if (!m_replay || RecordOwnSeat() < 0 || !level || !turn) return;
    m_replay->AddEvent32(RecordMusicTime(), RecordOwnSeat(), *level, *turn);
}

void CStateGamePlay_QK::RecordEnd() {
    if (m_replay) m_replay->AddEvent(RecordTime(), -1, 7, 0, 0, 0, 0);
}

// Writes nothing for a spectator, without a result dialog, or when the player did not ask for it.
// The shown and input histories belong to the mode object, so this has to run while m_mode still
// exists for them to be included.
void CStateGamePlay_QK::WriteRecord() {
    if (!m_replay || m_isSpectator || !m_resultDlg || !m_resultDlg->WantsRecordSaved()) return;
    if (m_mode) m_replay->WriteFile(&m_mode->GetShownHistory(), &m_mode->GetInputHistory());
    else m_replay->WriteFile();
}
