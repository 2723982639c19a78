// The room's buttons and the play seats' marks as the seats, the master and the ready flags
// leave them: one refresh derives every control from the room object and the player records.
#include <climits>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/EftAnimation.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/DressTable.h"
#include "state/room/StateRoom.h"
#include "system/UIPicMngr.h"

namespace {

constexpr const char* kSeatPanelTeams[] = {"teamA", "teamB", "teamC", "teamFreedom"};

}  // namespace

// The battle item panel's window: shown in the two battle modes to a player who holds a play
// seat or is ready and not the master; the seats' role markers follow the seats for everybody.
void CStateRoom::ApplyItemPanelRule(const CRoomInfo& room) {
    const uint8_t own = room.ownSeat;
    const CPlayerInfo* ownRecord = own < PLACES ? room.seatPlayers[own] : nullptr;
    const bool ownReady = ownRecord && ownRecord->readyFlag != 0;
    const uint8_t playMode = PlayMode(room);
    ShowControl("winItem", false);
    EnableControl("winItem", false);
    const bool battle = (KeyType(room) == 0 && playMode == 5) ||
                        (playMode == 11 && PlayOption(room) == 0 && RoomType(room) == 0 && room.familyRoomFlag == 0);
    if (!battle) return;
    if (own != NO_PLACE && ((ownReady && own != room.masterSeat) || own < SEATS)) {
        ShowControl("winItem", true);
        EnableControl("winItem", true);
        ShowControl("ItemBG", playMode == 5);
        ShowControl("ziyouBG", playMode == 11);
    }
    RefreshItemPanel();
}

void CStateRoom::RefreshSeatPanel() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || !m_bScreenBuilt) return;
    const uint8_t own = room->ownSeat;
    const uint8_t master = room->masterSeat;
    const uint8_t playMode = PlayMode(*room), keyType = KeyType(*room), option = PlayOption(*room);
    const uint8_t type = RoomType(*room), gameKind = GameKind(*room);
    const uint16_t kind = RoomKind(*room);

    // 1. The battle item panel.
    ApplyItemPanelRule(*room);
    RefreshCheerPanel();
    // 2. The drop-item panel, while the hall's notice turned the item drops on.
    if (playMode != 12 && DropCapable(*room)) RefreshDropPanel(*room);
    // 3. Room type 3 keeps every other control as it is.
    if (type == 3) return;

    // 4. Look and play.
    ShowControl("look", own < SEATS);
    ShowControl("play", own >= SEATS);
    // 5. Closed seats.
    for (uint8_t s = 0; s < SEATS; ++s) ShowSeatClosed(s, room->seatStates[s] == 2);
    // 6. The own ready buttons and the seats' marks.
    int seated = 0;
    for (int s = 0; s < SEATS; ++s) {
        ShowControl(RoomNumbered("paduser%d", s), false);
        ShowControl(RoomNumbered("havepet%d", s), false);
        const CPlayerInfo* p = room->seatPlayers[s];
        const bool inThisRoom = p && p->roomNumber == room->roomNumber;
        if (s == own && inThisRoom && kind != SYSTEM_ROOM_KIND) {
            ShowControl("ready", !p->readyFlag);
            EnableControl("ready", !p->readyFlag);
            ShowControl("cancel_ready", p->readyFlag != 0);
            if (p->readyFlag) EnableControl("cancel_ready", true);
        }
        if (room->seatStates[s] == 1 && inThisRoom) {
            ShowControl(RoomNumbered("charready%d", s), p->readyFlag != 0);
            if (p->currentPet) ShowControl(RoomNumbered("havepet%d", s), true);
            if (p->seatByteA == 0) ShowControl(RoomNumbered("paduser%d", s), true);
            ++seated;
        }
    }
    // 7. Watchers.
    int watchers = 0;
    for (int p = SEATS; p < PLACES; ++p)
        if (room->seatPlayers[p]) ++watchers;
    // 8. The master's and the others' buttons.
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (seated == 0 && watchers == 0) {
        if (ui) ui->EnableMainScreen(false);
    } else {
        if (ui) ui->EnableMainScreen(true);
        if (own == master) {
            ShowControl("start", true);
            EnableControl("start", true);
            for (const char* name : {"ready", "cancel_ready"}) {
                ShowControl(name, false);
                EnableControl(name, false);
            }
            EnableControl("songpre", keyType != 3);
            EnableControl("songnext", keyType != 3);
            EnableControl("songselect", true);
            if (kind != NO_DROP_ROOM_KIND) EnableControl("changeroomname", true);
            const CPlayerMgr* players = CPlayerMgr::Instance();
            if (players && players->GetOwnPlayer() && players->GetOwnPlayer()->hallFlag)
                EnableControl("changeroomname", false);
        } else {
            ShowControl("start", false);
            EnableControl("songselect", false);
            EnableControl("changeroomname", false);
            EnableControl("songpre", keyType != 3);
            EnableControl("songnext", keyType != 3);
        }
    }
    // 9. A watcher may take a seat while one is free.
    if (own >= SEATS) {
        if (gameKind != 4) EnableControl("play", seated < SEATS);
        EnableControl("songpre", false);
        EnableControl("songnext", false);
        ShowControl("ready", false);
        ShowControl("cancel_ready", true);
        EnableControl("cancel_ready", false);
        EnableControl("songselect", false);
        EnableControl("changeroomname", false);
    } else if (gameKind != 4) {
        EnableControl("look", true);
    }
    // 10, 11. Teams.
    for (const char* team : kSeatPanelTeams) {
        if (option == 1 || playMode == 11 || gameKind == 4)
            EnableControl(team, false);
        else
            EnableControl(team, own < SEATS);
        if (kind == 5) EnableControl(team, false);
    }
    if (kind == 5) EnableControl("songselect", false);
    // 12. Name plates and stickers.
    RefreshSeatNamePlates();
    RefreshSeatStickers();
    // 13. A system room is run by the server.
    if (m_bSystemRoom) {
        EnableControl("songselect", false);
        EnableControl("changeroomname", false);
        for (const char* name : {"ready", "start", "look", "play"}) ShowControl(name, false);
        for (const char* team : kSeatPanelTeams) EnableControl(team, false);
    }
}

void CStateRoom::ShowSeatClosed(uint8_t seat, bool closed) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (seat >= SEATS || !room) return;
    ShowControl(RoomNumbered("close%d", seat), closed);
    const bool player = room->seatPlayers[seat] != nullptr;
    const bool angel = player && m_bFriendLabelToggle;
    ShowControl(RoomNumbered("AvatarName%d", seat), player && !angel);
    for (const char* name : {"AvatarAngelValue%d", "AvatarAngelXin%d", "AvatarAngel%d"})
        ShowControl(RoomNumbered(name, seat), angel);
}

void CStateRoom::RefreshSeatNamePlates() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    std::vector<PicRecord> teamFrames;
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic("Room\\Team.an", &teamFrames);
    for (int s = 0; s < SEATS; ++s) {
        const CPlayerInfo* p = room->seatPlayers[s];
        // A name is plain text, never a format.
        SetText(RoomNumbered("AvatarName%d", s), p ? p->name : "");
        ShowControl(RoomNumbered("master%d", s), false);
        if (!p || p->team >= teamFrames.size()) continue;
        for (const char* name : {"AvatarName%d", "AvatarAngel%d"})
            if (auto* plate = dynamic_cast<Ctl2D::CCtlStatic*>(Control(RoomNumbered(name, s))))
                plate->SetFrame(teamFrames[p->team]);
    }
}

void CRoomControlSet::ShowSeatSticker(const std::string& name, const CPlayerInfo* player) const {
    auto* sticker = dynamic_cast<Ctl2D::CCtlStatic*>(Control(name));
    if (!sticker) return;
    // The panel runs every frame, so an unknown item logs nothing.
    const ItemRecord* item = player && player->iconItemId != INT_MAX ? GetDressTable().Find(player->iconItemId) : nullptr;
    CEftAnimation* picture = sticker->GetAnimation();
    if (!item || item->viewModel.empty() || !picture) {
        sticker->Show(false);
        return;
    }
    picture->SetAniName("Item2D_Pack\\" + item->viewModel);
    sticker->Show(true);
}

void CStateRoom::RefreshSeatStickers() {
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int s = 0; s < SEATS; ++s)
        ShowSeatSticker(RoomNumbered("AvatarDatoutie%d", s + 1), room ? room->seatPlayers[s] : nullptr);
}
