// The drum keys' special dance: every 50 hits the following routine segments are danced as the
// special and the server is told which (4072); the special ends when the segment index reaches
// its last segment, with two flames on the playfield while it runs. Other players' specials
// (echoed as 4072) end the same way.
#include <numbers>

#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "2DControl/CtlBase.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "replay/ReplayRecord.h"
#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "system/LocalClock.h"

namespace {

// Starts a dance special from the number of notes hit and ends it by segment index.
// StepDrumSpecial drives the rest: it compares the song's hit count with the count at the last
// start, calls StartDrumSpecial, and in the same call goes on to the checks that stop the note
// flash and close the special. The span of a special lives in m_replies, indexed by dancer slot,
// while m_drum keeps the hit mark, the flash timing and the hold flags. Other dancers' spans are
// only read and cleared here.
constexpr uint16_t kDrumSpecialReq = 4072;
constexpr int32_t kDrumHitsPerSpecial = 50;
constexpr uint32_t kDrumSpecialTargetMs = 12000;
constexpr int kDrumSpecialSound = 199;
constexpr int32_t kDrumFlameEffect = 61;
constexpr int32_t kDrumSpecialEndEvent = 23;
constexpr uint32_t kDrumFlashSlackMs = 20;
constexpr int32_t kDrumFlameTexStage = 0;
constexpr int32_t kDrumFlameTexWrap = 0;
constexpr int32_t kDrumFlameTexClamp = 2;

// A missing manager or note counts as not over. State 5 is also what StepKnockOuts sets when the
// game-over picture starts, so no special begins after that.
bool DrumSongOver(const CNoteMgr* notes) {
    const CNewNote* note = notes ? notes->Note() : nullptr;
    return note && note->m_state == 5;
}

}  // namespace

// The addressing belongs to the shared effect manager rather than to a flame, so the end of the
// own special has to switch it back.
void GameplayDrumFlameAddressing(bool flames) {
    if (g_p3DEftMgr) g_p3DEftMgr->SetTexAddress(kDrumFlameTexStage, flames ? kDrumFlameTexClamp : kDrumFlameTexWrap);
}

// Returns without a trace when there is no routine or the span has no length. The caller moves its
// hit mark on either way, so such a try still uses up its 50 hits.
void CStateGameplay::StartDrumSpecial() {
    if (!m_pRoutine) return;
    const GameplaySpecialReach reach = GameplaySpecialSpan(*m_pRoutine, m_nSegmentIndex, m_nSegmentUnitMs, kDrumSpecialTargetMs);
    if (reach.ms == 0) return;
    m_drum.specialMs = reach.ms;
    CMsg request(kDrumSpecialReq);
    // The index goes out as its low byte plus one, and the next value counts the segments with
    // both ends included. At index 7 with last segment 10 the message carries 8 and 4.
    CMsgWriteU32(request, (m_nSegmentIndex & 0xFF) + 1);
    CMsgWriteU8(request, reach.lastSegment - m_nSegmentIndex + 1);
    SendToServer(request, 0);
    if (CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr) {
        note->BeginDrumSpecial();
        note->Playfield().m_flashingNotes = 1;
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        sound->PlayEffect(kDrumSpecialSound);
        // The notes flash for as long as this sound lasts; StepDrumSpecial adds a slack of 20 ms
        // before it stops them.
        m_drum.flashMs = static_cast<uint32_t>(sound->GetLastEffectLength());
    }
    m_drum.flashStart = LocalTimeNow();
    const uint8_t s = SeatToSlot(CRoomInfo::Instance() ? CRoomInfo::Instance()->ownSeat : NONE);
    if (s < SEATS) {
        m_replies.specialActive[s] = 1;
        // The dance begins with the segment after the current one, so index 7 gives a first
        // segment of 8.
        m_replies.specialFirstSegment[s] = m_nSegmentIndex + 1;
        m_replies.specialLastSegment[s] = reach.lastSegment;
    }
    if (Ctl2D::CCtlBase* space = FindControl("DrumSpace")) space->Show(true);
    // Two flames on the playfield, the second turned over, drawn through the overlay camera.
    plat::D3DXMATRIX view, projection;
    GameplayOverlayView(false, view, projection);
    // The flames reuse the first two item effects, so whatever those were showing is stopped
    // before they are played again.
    StopItemEffects();
    for (int i = 0; i < 2; ++i) {
        C3DEft& flame = m_song.itemEffects[static_cast<size_t>(i)];
        GameplayDrumFlameAddressing(true);
        flame.Play(kDrumFlameEffect, 2, 2, 1, &view, &projection);
        const float turn = i == 0 ? 0.0f : std::numbers::pi_v<float>;
        flame.SetTransform(59, i == 0 ? -250.0f : -130.0f, 0, 0, turn, turn, 44, 40, 40);
    }
}

void CStateGameplay::StepDrumSpecial() {
    if (m_nPhase != 5 || m_modes.keyType != 4 || m_modes.subMode != 0 || m_bIsSpectator) return;
    // Without this reset a new song would be measured against the hit mark of the one before it.
    if (m_song.noteCount == 0) m_drum.lastCheck = 0;
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t ownSeat = room ? room->ownSeat : NONE;
    const uint8_t s = SeatToSlot(ownSeat);
    const bool own = s < SEATS;
    // Hits made during a special still count towards the next. If one starts at 50 hits and ends
    // at 120, the next check finds 70 and starts another at once, with the mark moved to 120.
    if (m_song.noteCount - m_drum.lastCheck >= kDrumHitsPerSpecial && !DrumSongOver(m_pNoteMgr) &&
        !(own && m_replies.specialActive[s])) {
        StartDrumSpecial();
        m_drum.lastCheck = m_song.noteCount;
    }
    if (own && m_replies.specialActive[s]) {
        if (!m_drum.hold[s]) m_drum.hold[s] = m_drum.started[s] = 1;
        // The flash runs on its own clock and can end well before the special; a zero flashMs
        // means there is no flash left to stop.
        if (m_drum.flashMs && LocalTimeNow() - m_drum.flashStart > m_drum.flashMs + kDrumFlashSlackMs) {
            if (CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr) note->Playfield().m_flashingNotes = 0;
            m_drum.flashMs = m_drum.flashStart = 0;
        }
        if (m_nSegmentIndex >= m_replies.specialLastSegment[s]) {
            if (CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr) note->EndDrumSpecial();
            m_replies.specialActive[s] = 0;
            m_drum.hold[s] = 0;
            m_drum.specialMs = 0;
            // The effects are left playing once the song is over: StepKnockOuts sets that state
            // just before it plays the game-over sound.
            if (!DrumSongOver(m_pNoteMgr))
                if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopEffects(1);
            if (Ctl2D::CCtlBase* space = FindControl("DrumSpace")) space->Show(false);
            StopItemEffects();
            GameplayDrumFlameAddressing(false);
            if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), ownSeat, kDrumSpecialEndEvent, 0, 0, 0, 0);
        }
    }
    // Players and replay events go by seat but the special's state goes by slot, so both numbers
    // are needed. The own seat is skipped because the branch above has handled it.
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        const uint8_t p = SeatToSlot(seat);
        if (seat == ownSeat || p >= SEATS || !room || !room->seatPlayers[seat] || !m_dancers[p] || !m_replies.specialActive[p])
            continue;
        // The hold is taken only near the start of the span: with a first segment of 8, index 11
        // still sets it and index 12 does not.
        if (!m_drum.hold[p] && !m_drum.started[p] && m_nSegmentIndex - m_replies.specialFirstSegment[p] < 4)
            m_drum.hold[p] = m_drum.started[p] = 1;
        if (m_nSegmentIndex >= m_replies.specialLastSegment[p]) {
            m_replies.specialActive[p] = 0;
            m_drum.hold[p] = 0;
            if (m_pReplay) m_pReplay->AddEvent(0, seat, kDrumSpecialEndEvent, 0, 0, 0, 0);
            m_replies.peerSpecialMs[p] = 0;
        }
    }
}
