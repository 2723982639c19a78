// What clicking the contest room's characters does: the gestures the actors report are queued
// and turned into menus once a frame — the player menu (information, whisper, friend, mail,
// blacklist), the master's kick and the action menu of the own pet. The menus are the client's
// convenience: the server decides every request.
#include <algorithm>
#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/lobby/LobbyCommon.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/room/RoomPopMenu.h"
#include "state/social/SocialReplies.h"
#include "system/InputMgrDInput.h"
#include "system/PackTable.h"

namespace {

// The player menu's buttons, in the order the menu handler tells them apart.
enum MatchMenuButton { kMatchInfo, kMatchWhisper, kMatchAddFriend, kMatchDelFriend, kMatchMail, kMatchAddBlack, kMatchDelBlack };
// Must stay in the order of MatchMenuButton: OpenPlayerMenu stores the control of name i in
// m_menuButtons[i], and OnMenuButton takes that index as the enum value.
const char* const kMatchMenuNames[7] = {"PopBtn_Info",     "PopBtn_PrivateChat",  "PopBtn_AddFriend",   "PopBtn_DelFriend",
                                        "PopBtn_SendMail", "PopBtn_AddBlacklist", "PopBtn_DelBlacklist"};

}  // namespace

// Only notes the slot; ProcessSeatMenus opens the menu later. The test of actor keeps a null
// pointer from matching the places that have no actor.
void CStateMatchRoom::OnActorMenu(CAvatarActor* actor) {
    for (int slot = 0; slot < PLACES; ++slot)
        if (actor && m_actors[static_cast<size_t>(slot)].get() == actor) m_playerMenuQueue.push_back(slot);
}

// Queued for anyone's gesture; whether the own player is the master is checked in
// ProcessSeatMenus.
void CStateMatchRoom::OnActorKick(CAvatarActor* actor) {
    for (int slot = 0; slot < PLACES; ++slot)
        if (actor && m_actors[static_cast<size_t>(slot)].get() == actor) m_kickQueue.push_back(slot);
}

void CStateMatchRoom::OnPetMenu(CAvatarActor* actor) {
    for (int slot = 0; slot < PLACES; ++slot)
        if (actor && m_actors[static_cast<size_t>(slot)].get() == actor) m_petMenuQueue.push_back(slot);
}

// Picks one slot when several characters were queued, by the z of the pet or of the player. A slot
// out of range or without an actor by now is passed over, and callers take a negative result as no
// choice.
int CStateMatchRoom::NearestQueued(const std::vector<int32_t>& queue, bool pet) const {
    return room_menu::NearestQueued(queue, [this, pet](int slot, float& depth) {
        const CAvatarActor* actor = slot >= 0 && slot < PLACES ? SlotActor(slot) : nullptr;
        if (!actor) return false;
        depth = pet ? actor->petPosition.z : actor->position.z;
        return true;
    });
}

void CStateMatchRoom::ProcessSeatMenus() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!m_playerMenuQueue.empty()) {
        const int slot = NearestQueued(m_playerMenuQueue, false);
        // Clicking the master's character opens a menu only in a variant with menuOnMasterSeat.
        const bool masterSeat = room && slot == room->masterSeat;
        if (room && slot >= 0 && room->seatPlayers[slot] && (m_variant.menuOnMasterSeat || !masterSeat))
            OpenPlayerMenu(slot);
        // Emptied whether or not a menu opened, so a click that led to nothing does not come back
        // in a later frame.
        m_playerMenuQueue.clear();
    }
    if (!m_kickQueue.empty()) {
        if (room && room->ownSeat == room->masterSeat) {
            const int slot = NearestQueued(m_kickQueue, false);
            // The master's own seat is left out. With the master on seat 2, a gesture on seat 4
            // sends 4 and one on seat 2 sends nothing.
            if (slot >= 0 && slot != room->masterSeat) {
                // The seat panel's kick sends the seat as one byte; the gesture sends it whole.
                CMsg msg(MSG_KICK_REQ);
                CMsgWriteU32(msg, static_cast<uint32_t>(slot));
                SendToServer(msg, 1);
            }
        }
        m_kickQueue.clear();
    }
}

// The slot must hold a player: the name is read without a check, which ProcessSeatMenus has made
// before the call.
void CStateMatchRoom::OpenPlayerMenu(int slot) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!room || !ui) return;
    // The target is kept by name, not by slot, since the seat may have changed hands by the time a
    // button is clicked.
    m_strMenuTarget = room->seatPlayers[slot]->name;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("Room\\PopMenu.xml");
    m_pPlayerMenu = ui->FindControl("Pop_SPMenu");
    float right = 0, bottom = 0;
    for (size_t i = 0; i < m_menuButtons.size(); ++i) {
        Ctl2D::CCtlBase* button = ui->FindControl(kMatchMenuNames[i]);
        m_menuButtons[i] = button;
        if (!button) continue;
        button->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnMenuButton));
        // Taken over all the buttons found, before any is hidden, so the extent does not depend on
        // which entries this target shows.
        right = std::max(right, button->m_fX);
        bottom = std::max(bottom, button->m_fY);
    }
    // Each add and delete pair starts hidden and one of the two is shown again below. A friend who
    // is not blacklisted gets delete friend and add to blacklist; a name the player manager does
    // not know gets neither pair.
    for (int i : {kMatchAddFriend, kMatchDelFriend, kMatchAddBlack, kMatchDelBlack})
        if (m_menuButtons[static_cast<size_t>(i)]) m_menuButtons[static_cast<size_t>(i)]->Show(false);
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* target = players ? players->FindPlayer(m_strMenuTarget.c_str()) : nullptr;
    if (target) {
        if (Ctl2D::CCtlBase* b = m_menuButtons[target->isBlacklisted ? kMatchDelBlack : kMatchAddBlack]) b->Show(true);
        if (Ctl2D::CCtlBase* b = m_menuButtons[target->isFriend ? kMatchDelFriend : kMatchAddFriend]) b->Show(true);
    }
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // On the own character only the information entry, index 0, remains. This has to follow the
    // block above, which may have shown friend and blacklist buttons again.
    if (own && m_strMenuTarget == own->name)
        for (size_t i = 1; i < m_menuButtons.size(); ++i)
            if (m_menuButtons[i]) m_menuButtons[i]->Show(false);
    auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(m_pPlayerMenu);
    if (!menu) return;
    // Without an input manager the menu is placed for position 0, 0.
    int32_t x = 0, y = 0;
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->GetMousePos(x, y);
    room_menu::ShowPlayerMenuAt(*menu, m_menuButtons[kMatchDelBlack], right, bottom, x, y);
}

// One handler serves all the buttons and tells them apart by comparing the source with the stored
// controls. A source that is none of them leaves which at -1 and does nothing.
void CStateMatchRoom::OnMenuButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    int which = -1;
    for (size_t i = 0; i < m_menuButtons.size(); ++i)
        if (m_menuButtons[i] && static_cast<Ctl2D::CCtlElement*>(m_menuButtons[i]) == source) which = static_cast<int>(i);
    CPlayerMgr* players = CPlayerMgr::Instance();
    // Looked up again at the click and possibly null, as the player may have gone since the menu
    // opened; most entries need only the name.
    const CPlayerInfo* target = players ? players->FindPlayer(m_strMenuTarget.c_str()) : nullptr;
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    switch (which) {
    case kMatchInfo:
        // A profile already open is removed first, so the new one replaces it.
        DeleteDialog(DLG_PLAYER_INFO);
        if (m_pSocialHost) m_pSocialHost->OpenPlayerInfo(m_strMenuTarget, target ? target->gender : 1);
        return;
    case kMatchWhisper: {
        // No whisper to oneself; at most 50 characters of the names are compared.
        if (own && std::strncmp(m_strMenuTarget.c_str(), own->name, 50) == 0) return;
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"))) {
            // Replaces what was in the chat line: for a target called Anna it becomes "[Anna] ",
            // with the focus set so that the text can be typed after it.
            edit->SetText(("[" + m_strMenuTarget + "] ").c_str());
            edit->MakeEditFocused();
        }
        return;
    }
    // Friend requests go out at once, while the two blacklist entries below ask for confirmation
    // first.
    case kMatchAddFriend: return room_menu::SendNamed(room_menu::MSG_FRIEND_ADD_REQ, m_strMenuTarget);
    case kMatchDelFriend: return room_menu::SendNamed(room_menu::MSG_FRIEND_DEL_REQ, m_strMenuTarget);
    case kMatchMail: RefuseMail(); return;
    case kMatchAddBlack:
        if (m_pSocial) m_pSocial->friends.ConfirmAddBlacklist(m_strMenuTarget);
        return;
    case kMatchDelBlack:
        if (m_pSocial) m_pSocial->friends.ConfirmDelBlacklist(m_strMenuTarget);
        return;
    default: return;
    }
}

// No mail is written from a contest room, whether the menu or a profile asked for it.
void CStateMatchRoom::RefuseMail() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString("游戏等待房间禁止发送短信");
    }
}

void CStateMatchRoom::ProcessPetMenu() {
    if (m_petMenuQueue.empty()) return;
    const int slot = NearestQueued(m_petMenuQueue, true);
    // Emptied before the checks, so each way out below leaves no old click behind.
    m_petMenuQueue.clear();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || slot < 0 || !room->seatPlayers[slot]) return;
    const CPlayerInfo& record = *room->seatPlayers[slot];
    // MayOpen decides from the owner's name and whether there is a pet at all; a click on a pet it
    // refuses has no effect.
    if (CRoomPetMenu::MayOpen(record.name, record.currentPet != nullptr)) m_petMenu.Open();
}
