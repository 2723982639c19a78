// Items that hit the own player in the item battle and the free mode: after a 2000 ms warning
// (the notes blink) the effect runs on the note engine for a time set by the two players' item
// classes, with two timer bars; the 20-second kinds run on their own clock. Also the own
// player's item slots fired with Enter: at the neighbours in the standings or on the own dancer.
#include <algorithm>
#include <array>

#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteItemSlots.h"
#include "note/NoteMgr.h"
#include "scene/3DEft.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayControls.h"
#include "state/play/ItemBattleLooks.h"
#include "state/play/StateGameplay.h"
#include "system/AnimPlayer.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kItemWarningMs = 2000;
constexpr uint32_t kItemLabelMs = 2000;
constexpr uint32_t kItemLongMs = 20000;
constexpr uint16_t kItemDefenceReq = 4054;
constexpr int kItemMotionGroup = 34;

// The defence kinds (12 to 14) shield their carrier from the others' items.
bool ItemsShielded(uint8_t longKind) { return longKind >= 12 && longKind <= 14; }

void ItemsSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

void ItemsSetBars(uint32_t range, uint32_t left) {
    for (const char* name : {"itemtimer_progress", "itemtimer_progress1"})
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) {
            if (range) bar->SetRange(0, static_cast<int32_t>(range));
            bar->SetPos(static_cast<int32_t>(left));
        }
}

}  // namespace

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
    const int userClass = s.itemUserSeat < SEATS && room && room->seatPlayers[s.itemUserSeat] ? r.itemClass[s.itemUserSeat] : -1;
    const int ownClass = ownSeat < SEATS && room && room->seatPlayers[ownSeat] ? r.itemClass[ownSeat] : -1;
    const uint32_t d = GameplayItemDuration(userClass, ownClass);
    auto* score = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("AddPerScore"));
    // The item window shows while a hit target's view still plays its item motion.
    if (m_modes.playMode == 5) {
        HideControl("itemavtar");
        for (int seat = 0; seat < SEATS; ++seat) {
            auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(GameplayControlName("avttarget%d", seat)));
            if (!view) continue;
            const bool playing = view->GetAvatar() && (view->GetAvatar()->GetMotionFlags() & ANIM_PLAYING) != 0;
            view->Show(playing);
            if (playing) ShowControl("itemavtar", true);
        }
    }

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
        r.itemDuration = d;
        ItemsSetBars(d, d);
        s.itemPending = 0;
        s.itemStamp = 0;
        s.itemRunning = 1;
    }
    if (r.itemKind[own] && r.itemEffectStart) {
        const uint32_t elapsed = now - r.itemEffectStart;
        if (elapsed < r.itemDuration) {
            if (!r.itemKind2[own]) ItemsSetBars(0, r.itemDuration - elapsed);
        } else {
            if (m_pNoteMgr) m_pNoteMgr->EndItemEffect(r.itemKind[own]);
            s.itemUserSeat = NONE;
            if (m_modes.playMode == 5) ShowRowItemPicture(own);
            r.itemKind[own] = 0;
            r.itemEffectStart = now;
            s.itemRunning = 0;
        }
    } else if (r.itemEffectStart && now - r.itemEffectStart >= kItemLabelMs) {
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
            if (r.itemKind2[own] == 15 && m_pNoteMgr) m_pNoteMgr->EndItemEffect(15);
            StopItemEffects();
            if (m_modes.playMode == 5) ShowRowItemPicture(own);
            r.itemKind2[own] = 0;
            r.itemLongStart = 0;
        }
    }
}

// Slot 0 fires at the player ranked just above, slot 2 at the one just below, slot 1 on the
// own dancer. True when the slot's item went out.
bool CStateGameplay::UseItemSlot(int slot) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    const uint8_t own = m_byOwnSlot;
    if (m_nPhase != 5 || !room || !note || own >= SEATS || !m_pOwnDancer || slot < 0 || slot > 2) return false;
    const uint8_t ownSeat = room->ownSeat;
    uint8_t targetSeat = ownSeat;
    if (slot != 1) {
        const int32_t wanted = m_score.rankOfSlot[own] + (slot == 0 ? -1 : 1);
        uint8_t targetSlot = NONE;
        for (int j = 0; j < std::min(m_nDancerCount, static_cast<int>(SEATS)); ++j)
            if (m_dancers[static_cast<size_t>(j)] && m_score.rankOfSlot[static_cast<size_t>(j)] == wanted) targetSlot = static_cast<uint8_t>(j);
        if (targetSlot < SEATS && ItemsShielded(m_replies.itemKind2[targetSlot])) {
            ItemsSound(94);
            return false;
        }
        targetSeat = targetSlot < SEATS ? SeatOfDancer(m_dancers[targetSlot]) : NONE;
    } else if (m_replies.itemKind2[own] || m_replies.itemKind[own]) {
        return false;
    }
    if (targetSeat >= SEATS) return false;
    const int32_t item = note->Items().Take(slot);
    if (item <= 0 || item > 255) return false;
    if (slot == 1 && m_score.itemPending >= 12 && m_score.itemPending <= 14) {
        SendToServer(CMsg(kItemDefenceReq), 0);
        m_score.itemPending = 0;
        m_score.itemStamp = 0;
    }
    CMsg use(MSG_ITEM_USE_REQ);
    for (uint8_t field : {ownSeat, targetSeat, static_cast<uint8_t>(item), uint8_t{0}}) CMsgWriteU8(use, field);
    SendToServer(use, 0);
    ItemsSound(slot == 0 ? 91 : slot == 2 ? 93 : 92);
    if (slot == 1) {
        if (item >= 12) {
            m_replies.itemKind2[own] = static_cast<uint8_t>(item);
            m_replies.itemLongStart = LocalTimeNow();
        } else {
            m_replies.itemKind[own] = static_cast<uint8_t>(item);
        }
        CDancerMotionPort& port = DancerMotions();
        if (m_pOwnDancer->avatar)
            if (CMotionResource* motion = port.Motion(kItemMotionGroup, static_cast<uint32_t>(item), m_pOwnDancer->male))
                port.Play(m_pOwnDancer->avatar, motion, 0, 1, 0, 0, -1, -1);
        ShowRowItemPicture(own);
        // The own seat's marker: its view with the item's look.
        ShowItemTargetView(ownSeat, static_cast<uint8_t>(item));
        // The item's effects follow the own dancer.
        const std::array<int32_t, 4> ids = ItemSelfEffects(static_cast<uint8_t>(item));
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] >= 0) m_song.itemEffects[i].Play(ids[i], 0, 2, 0, nullptr, nullptr, m_pOwnDancer->avatar);
    }
    return true;
}

void CStateGameplay::OnItemMark(uint32_t mark) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    const uint8_t own = m_byOwnSlot;
    if (m_modes.playMode != 5 || m_bIsSpectator || !room || !note || own >= SEATS) return;
    // The table's row is the own place in the standings; none before the first standings.
    const int32_t row = m_score.rankOfSlot[own];
    uint8_t entry = 0;
    // A mark past the row's columns would read the next row.
    if (row < 0 || mark >= room->startData.gridCols || !room->startData.ItemEntry(-1, row, static_cast<int32_t>(mark), entry)) {
        LOG_WARNING("CStateGameplay::OnItemMark", "item mark outside the room's item table dropped");
        return;
    }
    note->GrantItem(row, static_cast<int32_t>(mark));
}

void CStateGameplay::StopItemEffects() {
    for (C3DEft& effect : m_song.itemEffects) effect.Stop();
}
