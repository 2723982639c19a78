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
#include "state/social/SocialReplies.h"
#include "system/InputMgrDInput.h"
#include "system/PackTable.h"

namespace {

// The player menu's buttons, in the order the menu handler tells them apart.
enum MatchMenuButton { kMatchInfo, kMatchWhisper, kMatchAddFriend, kMatchDelFriend, kMatchMail, kMatchAddBlack, kMatchDelBlack };
const char* const kMatchMenuNames[7] = {"PopBtn_Info",     "PopBtn_PrivateChat",  "PopBtn_AddFriend",   "PopBtn_DelFriend",
                                        "PopBtn_SendMail", "PopBtn_AddBlacklist", "PopBtn_DelBlacklist"};

constexpr uint32_t kMatchPetFirst = 1000120;
constexpr uint32_t kMatchPetLast = 1000123;
constexpr int kMatchPetActions = 12;
constexpr int kMatchPetSubButtons = 20;
// Names and kinds (0 single, 1 interactive) of the two pet families' actions.
const char* const kMatchPetActionNames[2][kMatchPetActions] = {
    {"高兴", "悲伤", "再见", "加油", "示好", "抱", "不屑", "胜利", "倒", "失败", "OTL", "欢庆"},
    {"高兴", "悲伤", "再见", "加油", "求爱", "抱", "胜利", "怒", "失败", "倒", "OTL", "欢庆"},
};
constexpr uint8_t kMatchPetActionKinds[2][kMatchPetActions] = {
    {0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1},
    {0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1},
};

// The menu offers actions for the four pet kinds; the emotes play for every later kind too.
int MatchPetFamily(uint32_t kind, bool anyLater = false) {
    if (kind == kMatchPetFirst) return 0;
    if (kind > kMatchPetFirst && (anyLater || kind <= kMatchPetLast)) return 1;
    return -1;
}

uint32_t MatchOwnPetKind(const CPlayerInfo* own) {
    return own && own->currentPet ? static_cast<uint32_t>(own->currentPet->petValueA) : 0;
}

void MatchMenuSendNamed(uint16_t id, const std::string& name) {
    CMsg msg(id);
    msg << name;
    SendToServer(msg, 1);
}

}  // namespace

const char* CStateMatchRoom::PetActionWord(uint32_t petKind, uint32_t index) {
    const int family = MatchPetFamily(petKind, true);
    return family < 0 || index >= kMatchPetActions ? nullptr : kMatchPetActionNames[family][index];
}

std::vector<std::string> CStateMatchRoom::PetActionNames(uint32_t petKind, uint32_t learned, int row) {
    std::vector<std::string> names;
    const int family = MatchPetFamily(petKind);
    if (family < 0 || row < 0 || row > 1) return names;
    for (int i = 0; i < kMatchPetActions; ++i)
        if ((learned >> i) & 1u && kMatchPetActionKinds[family][i] == row) names.emplace_back(kMatchPetActionNames[family][i]);
    return names;
}

void CStateMatchRoom::OnActorMenu(CAvatarActor* actor) {
    for (int slot = 0; slot < PLACES; ++slot)
        if (actor && m_actors[static_cast<size_t>(slot)].get() == actor) m_playerMenuQueue.push_back(slot);
}

void CStateMatchRoom::OnActorKick(CAvatarActor* actor) {
    for (int slot = 0; slot < PLACES; ++slot)
        if (actor && m_actors[static_cast<size_t>(slot)].get() == actor) m_kickQueue.push_back(slot);
}

void CStateMatchRoom::OnPetMenu(CAvatarActor* actor) {
    for (int slot = 0; slot < PLACES; ++slot)
        if (actor && m_actors[static_cast<size_t>(slot)].get() == actor) m_petMenuQueue.push_back(slot);
}

int CStateMatchRoom::NearestQueued(const std::vector<int32_t>& queue, bool pet) const {
    int best = -1;
    float bestDepth = 0;
    for (int32_t slot : queue) {
        if (slot < 0 || slot >= PLACES) continue;
        const CAvatarActor* actor = SlotActor(slot);
        // A slot whose actor is gone comes after every drawn one.
        const float depth = !actor ? 1e30f : (pet ? actor->petPosition.z : actor->position.z);
        if (best < 0 || depth < bestDepth) {
            best = slot;
            bestDepth = depth;
        }
    }
    return best;
}

void CStateMatchRoom::ProcessSeatMenus() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!m_playerMenuQueue.empty()) {
        const int slot = NearestQueued(m_playerMenuQueue, false);
        const bool masterSeat = room && slot == room->masterSeat;
        if (room && slot >= 0 && room->seatPlayers[slot] && (m_variant.menuOnMasterSeat || !masterSeat))
            OpenPlayerMenu(slot);
        m_playerMenuQueue.clear();
    }
    if (!m_kickQueue.empty()) {
        if (room && room->ownSeat == room->masterSeat) {
            const int slot = NearestQueued(m_kickQueue, false);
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

void CStateMatchRoom::OpenPlayerMenu(int slot) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!room || !ui) return;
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
        right = std::max(right, button->m_fX);
        bottom = std::max(bottom, button->m_fY);
    }
    for (int i : {kMatchAddFriend, kMatchDelFriend, kMatchAddBlack, kMatchDelBlack})
        if (m_menuButtons[static_cast<size_t>(i)]) m_menuButtons[static_cast<size_t>(i)]->Show(false);
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* target = players ? players->FindPlayer(m_strMenuTarget.c_str()) : nullptr;
    if (target) {
        if (Ctl2D::CCtlBase* b = m_menuButtons[target->isBlacklisted ? kMatchDelBlack : kMatchAddBlack]) b->Show(true);
        if (Ctl2D::CCtlBase* b = m_menuButtons[target->isFriend ? kMatchDelFriend : kMatchAddFriend]) b->Show(true);
    }
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own && m_strMenuTarget == own->name)
        for (size_t i = 1; i < m_menuButtons.size(); ++i)
            if (m_menuButtons[i]) m_menuButtons[i]->Show(false);
    auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(m_pPlayerMenu);
    if (!menu) return;
    menu->PopupAtCursor();
    int32_t x = 0, y = 0;
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->GetMousePos(x, y);
    uint32_t width = 0, height = 0;
    if (const Ctl2D::CCtlBase* last = m_menuButtons[kMatchDelBlack]) {
        width = static_cast<uint32_t>(last->m_rcDisplay.right - last->m_rcDisplay.left);
        height = static_cast<uint32_t>(last->m_rcDisplay.bottom - last->m_rcDisplay.top);
    }
    PlacePopMenu(right, bottom, width, height, x, y);
    menu->m_fX = static_cast<float>(x);
    menu->m_fY = static_cast<float>(y);
    menu->Show(true);
}

void CStateMatchRoom::PlacePopMenu(float right, float bottom, uint32_t width, uint32_t height, int32_t& x, int32_t& y) {
    const float overX = right + static_cast<float>(width) + static_cast<float>(x) - 800.0f;
    if (overX > 0) x -= static_cast<int32_t>(overX);
    const float overY = bottom + static_cast<float>(height) + static_cast<float>(y) - 600.0f;
    if (overY > 0) y -= static_cast<int32_t>(overY);
}

void CStateMatchRoom::OnMenuButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    int which = -1;
    for (size_t i = 0; i < m_menuButtons.size(); ++i)
        if (m_menuButtons[i] && static_cast<Ctl2D::CCtlElement*>(m_menuButtons[i]) == source) which = static_cast<int>(i);
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* target = players ? players->FindPlayer(m_strMenuTarget.c_str()) : nullptr;
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    switch (which) {
    case kMatchInfo:
        DeleteDialog(DLG_PLAYER_INFO);
        if (m_pSocialHost) m_pSocialHost->OpenPlayerInfo(m_strMenuTarget, target ? target->gender : 1);
        return;
    case kMatchWhisper: {
        if (own && std::strncmp(m_strMenuTarget.c_str(), own->name, 50) == 0) return;
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"))) {
            edit->SetText(("[" + m_strMenuTarget + "] ").c_str());
            edit->MakeEditFocused();
        }
        return;
    }
    case kMatchAddFriend: return MatchMenuSendNamed(MSG_FRIEND_ADD_REQ, m_strMenuTarget);
    case kMatchDelFriend: return MatchMenuSendNamed(MSG_FRIEND_DEL_REQ, m_strMenuTarget);
    case kMatchMail:
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString("游戏等待房间禁止发送短信");
        }
        return;
    case kMatchAddBlack:
        if (m_pSocial) m_pSocial->friends.ConfirmAddBlacklist(m_strMenuTarget);
        return;
    case kMatchDelBlack:
        if (m_pSocial) m_pSocial->friends.ConfirmDelBlacklist(m_strMenuTarget);
        return;
    default: return;
    }
}

void CStateMatchRoom::ProcessPetMenu() {
    if (m_petMenuQueue.empty()) return;
    const int slot = NearestQueued(m_petMenuQueue, true);
    m_petMenuQueue.clear();
    const CRoomInfo* room = CRoomInfo::Instance();
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!room || slot < 0 || !own || !room->seatPlayers[slot]) return;
    const CPlayerInfo& record = *room->seatPlayers[slot];
    // Only the own pet of the four kinds has actions.
    if (std::strcmp(record.name, own->name) != 0 || MatchPetFamily(MatchOwnPetKind(own)) < 0 || !record.currentPet) return;
    OpenPetMenu(slot);
}

void CStateMatchRoom::OpenPetMenu(int) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("Room\\motionpop.xml");
    m_bPetClickBound = 0;
    Ctl2D::CCtlBase* menu = ui->FindControl("Pop_Menu");
    Ctl2D::CCtlBase* window = ui->FindControl("dongzuoxuanze");
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(ui->FindControl("dongzuobody"));
    if (list) list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnPetActionKind));
    for (const char* name : {"dongzuoxuanze", "combo", "Pop_Menu", "Pop_Button"})
        if (Ctl2D::CCtlBase* control = ui->FindControl(name)) control->Show(false);
    if (auto* pop = dynamic_cast<Ctl2D::CCtlPopMenu*>(menu)) pop->PopupAtCursor();
    if (menu) {
        menu->Show(true);
        menu->Enable(true);
    }
    if (window) window->Show(true);
    if (!list) return;
    list->Show(true);
    list->DeleteAllItems();
    list->AddText("单体动作", 0, false);
    list->AddText("交互动作", 0, false);
    list->ClearSel();
    list->SetShadowMode(2);
    list->m_dwShadowColor = 0xFF00223A;
}

void CStateMatchRoom::OnPetActionKind(Ctl2D::CCtlElement*, uint32_t row) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    for (const char* name : {"combo", "Pop_Menu"})
        if (Ctl2D::CCtlBase* control = ui->FindControl(name)) control->Show(true);
    if (row > 1) return;
    SelectPack("Datas\\UI.bin");
    auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(ui->FindControl("Pop_Button"));
    if (!combo) return;
    combo->Show(true);
    if (!m_bPetClickBound) {
        combo->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnPetActionClick));
        m_bPetClickBound = 1;
    }
    combo->SetButtonCount(kMatchPetSubButtons);
    for (Ctl2D::CCtlButton* button : combo->GetButtons()) {
        button->SetBold();
        button->SetText("");
        button->SetColor(0xFF003492);
        button->SetShadowMode(2);
        button->m_dwShadowColor = 0xFFB9EFFF;
    }
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    const uint32_t learned = own && own->currentPet ? static_cast<uint32_t>(own->currentPet->petValueD) : 0;
    const std::vector<std::string> names = PetActionNames(MatchOwnPetKind(own), learned, static_cast<int>(row));
    const auto& buttons = combo->GetButtons();
    for (size_t i = 0; i < names.size() && i < buttons.size(); ++i) buttons[i]->SetText(names[i]);
    combo->SetButtonCount(static_cast<int32_t>(names.size()));
}

void CStateMatchRoom::OnPetActionClick(Ctl2D::CCtlElement*, uint32_t index) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    auto* combo = ui ? dynamic_cast<Ctl2D::CCtlComboButton*>(ui->FindControl("Pop_Button")) : nullptr;
    if (!combo || index >= combo->GetButtons().size()) return;
    const std::string text = combo->GetButtons()[index]->GetText();
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    const int family = MatchPetFamily(MatchOwnPetKind(own));
    if (Ctl2D::CCtlBase* menu = ui->FindControl("Pop_Menu")) menu->Show(false);
    if (family < 0 || !own || !own->currentPet) return;
    int action = -1;
    for (int i = 0; i < kMatchPetActions; ++i)
        if (text == kMatchPetActionNames[family][i]) action = i;
    // A label that names no action sends nothing.
    if (action < 0) return;
    CMsg msg(MSG_PET_ACTION_REQ);
    CMsgWriteU32(msg, static_cast<uint32_t>(own->currentPet->petId));
    CMsgWriteU32(msg, static_cast<uint32_t>(action));
    SendToServer(msg, 1);
}
