// What the contest room shows of each player: the head overlays of the sixteen slots, the seat
// panel's marks and names, the buttons that follow the seats, and the contest's fixed song.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "state/matchroom/MatchRoomHeadTag.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Builds a control name from its family and number, for example "close%d" and 4 give "close4". The
// buffer limits the result to 63 characters.
std::string MatchSeatNumbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Where a slot's overlay stands until the slots' actors carry it: the dancers in a row, the
// onlookers in a row in front of them.
void MatchSeatOverlayPlace(int slot, int32_t& x, int32_t& y) {
    // Dancers 0 to 5 stand at x = 120 to 680 in steps of 112. Onlookers start again at x = 90, so
    // slot 6 is at 90 and slot 15 at 90 + 68 * 9 = 702.
    if (slot < CStateMatchRoom::SEATS) {
        x = 120 + 112 * slot;
        y = 330;
    } else {
        x = 90 + 68 * (slot - CStateMatchRoom::SEATS);
        y = 430;
    }
}

}  // namespace

// Gives each slot its own overlay, owned by m_headTags; a second call replaces the earlier ones.
// Without a UI manager the tags are built on a null window.
void CStateMatchRoom::CreateHeadTags() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    for (int slot = 0; slot < PLACES; ++slot) {
        auto tag = std::make_unique<CMatchRoomHeadTag>(ui ? ui->GetSlotWindow(slot) : nullptr);
        int32_t x = 0, y = 0;
        MatchSeatOverlayPlace(slot, x, y);
        tag->SetOrigin(x, y);
        m_headTags[static_cast<size_t>(slot)] = std::move(tag);
    }
}

// Brings the slots into line with the room's players. The name kept in m_placeNames tells who a
// slot was last drawn for, so calling this again costs little and redraws only slots whose player
// changed.
void CStateMatchRoom::CreateSeatActors() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (int slot = 0; slot < PLACES; ++slot) {
        CMatchRoomHeadTag* tag = m_headTags[static_cast<size_t>(slot)].get();
        const CPlayerInfo* record = room->seatPlayers[slot];
        std::string& shown = m_placeNames[static_cast<size_t>(slot)];
        if (!record) {
            if (tag) tag->Show(false);
            // Clearing the name matters as much as hiding the tag: otherwise the same player
            // returning to this slot would be taken as already drawn and stay invisible.
            shown.clear();
            m_headPresent[static_cast<size_t>(slot)] = 0;
            ClearSlotActor(static_cast<uint8_t>(slot));
            continue;
        }
        // A slot drawn for this player already stays as it is.
        if (shown == record->name) continue;
        // A slot that already has an actor keeps it; only the name and the tag are renewed then.
        if (!SlotActor(slot)) BuildSlotActor(static_cast<uint8_t>(slot));
        shown = record->name;
        m_headPresent[static_cast<size_t>(slot)] = 1;
        if (tag) tag->Draw(*record, slot == room->ownSeat);
    }
}

// Only records the values. The windows change their order at the next SortHeadOverlays.
void CStateMatchRoom::SetHeadDepth(int slot, bool present, float depth) {
    if (slot < 0 || slot >= PLACES) return;
    m_headPresent[static_cast<size_t>(slot)] = present ? 1 : 0;
    m_headDepth[static_cast<size_t>(slot)] = depth;
}

// Reorders m_nHeadIndex, a list of slot numbers that is kept between calls. For slot 0 at depth 2,
// slot 1 empty and slot 2 at depth 5, the order 0, 1, 2 becomes 1, 2, 0.
void CStateMatchRoom::SortHeadOverlays() {
    // Stable insertion sort: empty slots first, then the farther heads before the nearer ones.
    auto before = [this](int32_t b, int32_t a) {
        const bool hasA = m_headPresent[static_cast<size_t>(a)] != 0;
        const bool hasB = m_headPresent[static_cast<size_t>(b)] != 0;
        if (!hasB) return hasA;
        if (!hasA) return false;
        // The strict comparison keeps heads of equal depth in their former order, so they do not
        // swap places from one call to the next.
        return m_headDepth[static_cast<size_t>(b)] > m_headDepth[static_cast<size_t>(a)];
    };
    for (size_t i = 1; i < m_nHeadIndex.size(); ++i) {
        const int32_t value = m_nHeadIndex[i];
        size_t j = i;
        while (j > 0 && before(value, m_nHeadIndex[j - 1])) {
            m_nHeadIndex[j] = m_nHeadIndex[j - 1];
            --j;
        }
        m_nHeadIndex[j] = value;
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OrderSlotWindows(m_nHeadIndex.data());
}

// Redraws the seat panel from the room data. A seat state of 2 means closed and 1 means taken. The
// general button states are set first and the narrower cases after them, so the later blocks must
// stay below to have the last word.
void CStateMatchRoom::RefreshSeats() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    std::vector<PicRecord> room66, master;
    if (g_pUIPicMgr) {
        g_pUIPicMgr->GetPic("Room\\Room66.an", &room66);
        g_pUIPicMgr->GetPic("Room\\master.an", &master);
    }
    for (int s = 0; s < SEATS; ++s) SetSeatClosed(static_cast<uint8_t>(s), room->seatStates[s] == 2);
    int seated = 0;
    for (int s = 0; s < SEATS; ++s) {
        ShowControl(MatchSeatNumbered("havepet%d", s), false);
        const CPlayerInfo* player = room->seatPlayers[s];
        // All three conditions are needed: a player record whose roomNumber differs from this
        // room's does not count as seated, even if the seat state is 1.
        const bool occupied = room->seatStates[s] == 1 && player && player->roomNumber == room->roomNumber;
        // A seat its player left shows no ready mark.
        if (!occupied) {
            ShowControl(MatchSeatNumbered("charready%d", s), false);
            continue;
        }
        ++seated;
        const bool masterMark = m_variant.masterMarkOnSeat0 && s == 0;
        const std::string mark = MatchSeatNumbered(masterMark ? "master%d" : "charready%d", s);
        const std::vector<PicRecord>& frames = masterMark ? master : room66;
        if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(Control(mark)); picture && !frames.empty())
            picture->SetFrame(frames.front());
        // Shown even if no frame could be loaded; the control then keeps the picture it had.
        ShowControl(mark, true);
        ShowControl(MatchSeatNumbered("havepet%d", s), player->currentPet != nullptr);
    }
    int onlookers = 0;
    for (int slot = SEATS; slot < PLACES; ++slot)
        if (room->seatPlayers[slot]) ++onlookers;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // With nobody in any slot the main screen is disabled, and the button states inside the other
    // branch are left alone.
    if (seated == 0 && onlookers == 0) {
        if (ui) ui->EnableMainScreen(false);
    } else {
        if (ui) ui->EnableMainScreen(true);
        const bool isMaster = room->ownSeat == room->masterSeat;
        ShowControl("start", false);
        ShowControl("ready", false);
        EnableControl("ready", false);
        if (isMaster) EnableControl("start", false);
        EnableControl("songselect", false);
        EnableControl("changeroomname", false);
        EnableControl("songpre", true);
        EnableControl("songnext", true);
    }
    // NO_PLACE is also at or above SEATS, so it is excluded by name. For a real onlooker this
    // takes back the speed buttons enabled just above.
    if (room->ownSeat >= SEATS && room->ownSeat != NO_PLACE) {
        // An onlooker can join the dancers only while a seat is free: 5 seated enables the button,
        // 6 disables it.
        EnableControl("play", seated < SEATS);
        for (const char* name : {"songpre", "songnext", "ready", "songselect", "changeroomname"})
            EnableControl(name, false);
    } else if (room->ownSeat < SEATS) {
        EnableControl("look", true);
    }
    if (room->channelGroup == 5) {
        EnableControl("songselect", false);
        for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) EnableControl(team, false);
    }
    RefreshSeatNames();
    RefreshSeatStickers();
}

void CStateMatchRoom::SetSeatClosed(uint8_t index, bool closed) {
    // Only the six dancing seats have a closed mark.
    if (index >= SEATS) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    ShowControl(MatchSeatNumbered("close%d", index), closed);
    // Follows the player record, not the closed flag, so the name plate of an empty open seat is
    // hidden as well.
    ShowControl(MatchSeatNumbered("AvatarName%d", index), room && room->seatPlayers[index]);
}

// Works in two passes: texts and master marks for all seats, then the team frames for occupied
// ones. The mark on seat 0 is spared when the variant uses it, because RefreshSeats has just shown
// it.
void CStateMatchRoom::RefreshSeatNames() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    std::vector<PicRecord> teamFrames;
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic("Room\\Team.an", &teamFrames);
    for (int s = 0; s < SEATS; ++s) {
        const CPlayerInfo* player = room->seatPlayers[s];
        // A name is plain text, never a format.
        SetText(MatchSeatNumbered("AvatarName%d", s), player ? player->name : "");
        if (!(m_variant.masterMarkOnSeat0 && s == 0)) ShowControl(MatchSeatNumbered("master%d", s), false);
    }
    for (int s = 0; s < SEATS; ++s) {
        const CPlayerInfo* player = room->seatPlayers[s];
        if (!player) continue;
        // The team is a direct index into the frames. A team beyond them leaves the plate as it
        // was; the warning is skipped when no frames loaded at all, as it would then repeat for
        // each player.
        if (player->team >= teamFrames.size()) {
            if (!teamFrames.empty())
                LOG_WARNING("CStateMatchRoom::RefreshSeatNames", "team " + std::to_string(player->team) + " has no frame");
            continue;
        }
        if (auto* plate = dynamic_cast<Ctl2D::CCtlStatic*>(Control(MatchSeatNumbered("AvatarName%d", s))))
            plate->SetFrame(teamFrames[player->team]);
    }
}

// Seats below firstStickerSeat are not touched. An empty seat, or a missing room, passes null on
// for its sticker.
void CStateMatchRoom::RefreshSeatStickers() {
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int s = m_variant.firstStickerSeat; s < SEATS; ++s)
        ShowSeatSticker(MatchSeatNumbered("AvatarDatoutie%d", s + 1), room ? room->seatPlayers[s] : nullptr);
}

// Called from SetFirstStates too. Only the speed comes from the room data.
void CStateMatchRoom::OnSongInfo() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    SetText("songspeed", SpeedText(room->speedIndex));
    // The contest fixes the song; its name and number are not shown.
    SetText("songname", " 赛事指定歌曲 ");
    SetText("songid", " ");
}
