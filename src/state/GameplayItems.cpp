// Items that hit the own player in the item battle and the free mode: after a 2000 ms warning
// (the notes blink) the effect runs on the note engine for a time set by the two players' item
// classes, with two timer bars; the 20-second kinds run on their own clock.
#include "ControlLookup.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "data/RoomInfo.h"
#include "note/NoteMgr.h"
#include "state/StateGameplay.h"
#include "system/LocalClock.h"

namespace {

constexpr uint32_t kItemWarningMs = 2000;
constexpr uint32_t kItemLabelMs = 2000;
constexpr uint32_t kItemLongMs = 20000;

void ItemsSetBars(uint32_t range, uint32_t left) {
    for (const char* name : {"itemtimer_progress", "itemtimer_progress1"})
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) {
            // A range of 0 means only the position moves, which is how the running effects call
            // this every frame.
            if (range) bar->SetRange(0, static_cast<int32_t>(range));
            bar->SetPos(static_cast<int32_t>(left));
        }
}

}  // namespace

// A negative class stands for an unknown player and gives the common 6000 ms. Only equal classes
// differ: 0 against 0 lasts 10000 ms, 1 against 1 lasts 4000 ms.
uint32_t GameplayItemDuration(int userClass, int ownClass) {
    if (userClass < 0 || ownClass < 0) return 6000;
    if (userClass == 0) return ownClass == 0 ? 10000 : 6000;
    if (userClass == 1) return ownClass == 1 ? 4000 : 6000;
    return 6000;
}

void CStateGameplay::StepItemEffects() {
    if (m_nPhase != 5 || (m_modes.playMode != 5 && m_modes.playMode != 11) || m_bIsSpectator) return;
    const uint8_t own = m_byOwnSlot;
    if (own >= SEATS) return;
    GameplayScoreState& s = m_score;
    GameplayReplyState& r = m_replies;
    const uint32_t now = LocalTimeNow();
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t ownSeat = room ? room->ownSeat : NONE;
    // Classes are looked up by room seat, while the item kinds below are indexed by the own dance
    // slot; the two indexes must not be mixed.
    const int userClass = s.itemUserSeat < SEATS && room && room->seatPlayers[s.itemUserSeat] ? r.itemClass[s.itemUserSeat] : -1;
    const int ownClass = ownSeat < SEATS && room && room->seatPlayers[ownSeat] ? r.itemClass[ownSeat] : -1;
    const uint32_t d = GameplayItemDuration(userClass, ownClass);
    auto* score = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("AddPerScore"));

    // A stamp of 0 means no warning is running. The unsigned difference stays right when the clock
    // wraps.
    if (s.itemPending && s.itemStamp && now - s.itemStamp >= kItemWarningMs) {
        if (m_pNoteMgr) {
            m_pNoteMgr->StopNoteBlink();
            m_pNoteMgr->BeginItemEffect(s.itemPending);
        }
        if (score) {
            s.addScore = 0;
            score->Show(true);
        }
        r.itemEffectStart = now;
        r.itemKind[own] = s.itemPending;
        // The duration is fixed here, since d is worked out anew each frame and falls back to 6000
        // once itemUserSeat is cleared.
        r.itemDuration = d;
        ItemsSetBars(d, d);
        s.itemPending = 0;
        s.itemStamp = 0;
        s.itemRunning = 1;
    }
    if (r.itemKind[own] && r.itemEffectStart) {
        const uint32_t elapsed = now - r.itemEffectStart;
        if (elapsed < r.itemDuration) {
            // While a 20-second kind runs as well, the bars belong to it and are moved further
            // down.
            if (!r.itemKind2[own]) ItemsSetBars(0, r.itemDuration - elapsed);
        } else {
            if (m_pNoteMgr) m_pNoteMgr->EndItemEffect(r.itemKind[own]);
            s.itemUserSeat = NONE;
            r.itemKind[own] = 0;
            // The start time is stamped again rather than cleared: with the kind now 0, the branch
            // below uses it to time the score label's last 2000 ms.
            r.itemEffectStart = now;
            s.itemRunning = 0;
        }
    } else if (r.itemEffectStart && now - r.itemEffectStart >= kItemLabelMs) {
        // Clearing the stamp makes this branch run once, so the label is rolled back and hidden a
        // single time.
        r.itemEffectStart = 0;
        if (score) {
            s.addScore = 0;
            score->RollTo(0);
            score->Show(false);
        }
    }
    if (r.itemKind2[own] && r.itemLongStart) {
        const uint32_t elapsed = now - r.itemLongStart;
        if (elapsed < kItemLongMs) {
            ItemsSetBars(0, kItemLongMs - elapsed);
        } else {
            // Kind 15 is the only long kind that the note engine has to be told about when it
            // ends; the others just run out here.
            if (r.itemKind2[own] == 15 && m_pNoteMgr) m_pNoteMgr->EndItemEffect(15);
            r.itemKind2[own] = 0;
            r.itemLongStart = 0;
        }
    }
}
