// The menus of the rooms' characters. Shared: the nearest clicked character, the menu's place,
// the named requests and the own special pet's action menu. The waiting room's own: the player
// menu ("Room\PopMenu.xml") opened from a seat's avatar control or a character, its entries by
// who the target is, the master's removal click, and the friend and blacklist answers told by
// the social screens' handlers before the intimacy data is asked for again.
#include <algorithm>
#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlTextList.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "platform/core/Gbk.h"
#include "scene/AvatarActor.h"
#include "state/lobby/LobbyCommon.h"
#include "state/room/RoomPopMenu.h"
#include "state/room/StateRoom.h"
#include "state/social/SocialReplies.h"
#include "system/InputMgrDInput.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kPopMenuPetFirst = 1000120;
constexpr uint32_t kPopMenuPetLast = 1000123;
// More than the 12 actions of a family, so every learned action finds a button before the count is
// cut to the number of names.
constexpr int kPopMenuPetButtons = 20;
// Counted in bytes: a Chinese character takes two in GBK, so at most 24 of them fit.
constexpr size_t kPopMenuChatNameBytes = 49;
constexpr int32_t kPopMenuMarriedRefusal = -1;

// Names and kinds (0 single, 1 interactive) of the two pet families' actions; the index travels.
const char* const kPopMenuPetNames[2][room_menu::PET_ACTIONS] = {
    {"高兴", "悲伤", "再见", "加油", "示好", "抱", "不屑", "胜利", "倒", "失败", "OTL", "欢庆"},
    {"高兴", "悲伤", "再见", "加油", "求爱", "抱", "胜利", "怒", "失败", "倒", "OTL", "欢庆"},
};
// The columns run parallel to kPopMenuPetNames. A column is also the bit in the learned mask and
// the number sent in 11028, so moving one entry means moving it in both tables and changes what
// the server receives.
constexpr uint8_t kPopMenuPetKinds[2][room_menu::PET_ACTIONS] = {
    {0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1},
    {0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1},
};

// The waiting room's entries, in the order they are found and stacked.
const char* const kPopMenuEntryNames[CStateRoom::MENU_ENTRIES] = {
    "PopBtn_Info",         "Pop_BabyInfo",        "PopBtn_PrivateChat", "PopBtn_AddFriend", "PopBtn_DelFriend",
    "PopBtn_SendMail",     "PopBtn_AddBlacklist", "PopBtn_DelBlacklist", "PopBtn_InterMotion", "PopBtn_Certificate"};

// Null without a player manager or before an own record exists; callers test for it.
const CPlayerInfo* PopMenuOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Without a pet the kind is 0, which lies below the first special kind, so PetFamily answers -1
// and the callers need no separate test.
uint32_t PopMenuOwnPetKind() {
    const CPlayerInfo* own = PopMenuOwn();
    return own && own->currentPet ? static_cast<uint32_t>(own->currentPet->petValueA) : 0;
}

// Takes the result of FindControl as it comes: a control the layout lacks is passed over.
void PopMenuShow(Ctl2D::CCtlBase* control, bool shown) {
    if (control) control->Show(shown);
}

}  // namespace

namespace room_menu {

// The test for best < 0 lets the first valid place in whatever its depth, and the strict
// comparison keeps the earlier one on a tie. With the queue 3, 20, 5 and depths 12 for place 3 and
// 8 for place 5, 20 is skipped and 5 is returned.
int NearestQueued(const std::vector<int32_t>& queue, const std::function<bool(int, float&)>& depthOf) {
    int best = -1;
    float bestDepth = 0;
    for (int32_t place : queue) {
        if (place < 0 || place >= PLACES) continue;
        float depth = 0;
        // A huge depth instead of skipping: a place without an actor loses to those that have one,
        // yet is still returned when it is queued alone.
        if (!depthOf(place, depth)) depth = 1e30f;
        if (best < 0 || depth < bestDepth) {
            best = place;
            bestDepth = depth;
        }
    }
    return best;
}

// x and y are changed in place, each axis on its own. With right 0, width 100 and x 750 the menu
// would end at 850, so x moves back by 50 to 700. The overshoot is truncated to whole pixels
// before it is subtracted.
void PlacePopMenu(float right, float bottom, uint32_t width, uint32_t height, int32_t& x, int32_t& y) {
    const float overX = right + static_cast<float>(width) + static_cast<float>(x) - 800.0f;
    if (overX > 0) x -= static_cast<int32_t>(overX);
    const float overY = bottom + static_cast<float>(height) + static_cast<float>(y) - 600.0f;
    if (overY > 0) y -= static_cast<int32_t>(overY);
}

// The popup call comes first because the corner computed here then replaces the menu's position. x
// and y are copies, so the caller's mouse position stays as it was.
void ShowPlayerMenuAt(Ctl2D::CCtlPopMenu& menu, const Ctl2D::CCtlBase* measure, float right, float bottom, int32_t x,
                      int32_t y) {
    menu.PopupAtCursor();
    uint32_t width = 0, height = 0;
    if (measure) {
        width = static_cast<uint32_t>(measure->m_rcDisplay.right - measure->m_rcDisplay.left);
        height = static_cast<uint32_t>(measure->m_rcDisplay.bottom - measure->m_rcDisplay.top);
    }
    PlacePopMenu(right, bottom, width, height, x, y);
    menu.m_fX = static_cast<float>(x);
    menu.m_fY = static_cast<float>(y);
    menu.Show(true);
}

void SendNamed(uint16_t id, const std::string& name) {
    CMsg msg(id);
    msg << name;
    SendToServer(msg, 1);
}

// The flag matters only above the table's last kind: 1000124 gives 1 with anyLater and -1 without
// it.
int PetFamily(uint32_t petKind, bool anyLater) {
    if (petKind == kPopMenuPetFirst) return 0;
    if (petKind > kPopMenuPetFirst && (anyLater || petKind <= kPopMenuPetLast)) return 1;
    return -1;
}

// Asks with anyLater, so a kind above 1000123 still gets the second family's words, although
// PetActionNames and PetActionIndex reject it.
const char* PetActionWord(uint32_t petKind, uint32_t index) {
    const int family = PetFamily(petKind, true);
    return family < 0 || index >= PET_ACTIONS ? nullptr : kPopMenuPetNames[family][index];
}

// Bit i of the learned mask stands for column i of the tables. A mask of 0x21 has bits 0 and 5
// set: in the first family row 0 then yields 高兴 and row 1 yields 抱. An unknown kind or another row
// gives an empty list.
std::vector<std::string> PetActionNames(uint32_t petKind, uint32_t learned, int row) {
    std::vector<std::string> names;
    const int family = PetFamily(petKind);
    if (family < 0 || row < 0 || row > 1) return names;
    for (int i = 0; i < PET_ACTIONS; ++i)
        if ((learned >> i) & 1u && kPopMenuPetKinds[family][i] == row) names.emplace_back(kPopMenuPetNames[family][i]);
    return names;
}

// The inverse of the name table, which works because no word occurs twice within a family. The
// family matters: 胜利 is index 7 in the first and 6 in the second. An empty label matches nothing.
int PetActionIndex(uint32_t petKind, const std::string& label) {
    const int family = PetFamily(petKind);
    if (family < 0) return -1;
    for (int i = 0; i < PET_ACTIONS; ++i)
        if (label == kPopMenuPetNames[family][i]) return i;
    return -1;
}

}  // namespace room_menu

// The name test ties the clicked place to the own player; the pet's kind is then read from the own
// record, not from the place. The null tests must stay ahead of strcmp.
bool CRoomPetMenu::MayOpen(const char* placeName, bool placeHasPet) {
    const CPlayerInfo* own = PopMenuOwn();
    // Only the own pet of the four kinds has actions.
    return own && placeName && std::strcmp(placeName, own->name) == 0 && placeHasPet &&
           room_menu::PetFamily(PopMenuOwnPetKind()) >= 0;
}

void CRoomPetMenu::Open() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("Room\\motionpop.xml");
    // Cleared with each menu that is created, so that the next OnKind binds OnAction to the button
    // control found then.
    m_bActionBound = 0;
    Ctl2D::CCtlBase* menu = ui->FindControl("Pop_Menu");
    Ctl2D::CCtlBase* window = ui->FindControl("dongzuoxuanze");
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(ui->FindControl("dongzuobody"));
    // A text list tells of a picked row through its choice listeners (it has no sub-commands).
    if (list) list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CRoomPetMenu::OnKind));
    // Everything is hidden first and shown step by step: here the window with the two kinds, and
    // the action buttons only once OnKind has a picked row.
    for (const char* name : {"dongzuoxuanze", "combo", "Pop_Menu", "Pop_Button"}) PopMenuShow(ui->FindControl(name), false);
    if (!menu) return;
    if (auto* pop = dynamic_cast<Ctl2D::CCtlPopMenu*>(menu)) pop->PopupAtCursor();
    menu->Show(true);
    menu->Enable(true);
    PopMenuShow(window, true);
    if (!list) return;
    list->Show(true);
    list->DeleteAllItems();
    // The order is fixed: the row number reaches OnKind and is compared with kPopMenuPetKinds,
    // where 0 is single and 1 interactive.
    for (const char* kind : {"单体动作", "交互动作"}) {
        const int32_t row = list->AddText(kind, 0, m_bWaitingRoom);
        if (m_bWaitingRoom) list->SetItemBold(row, 0, true);
    }
    list->ClearSel();
    if (!m_bWaitingRoom) {
        list->SetShadowMode(2);
        list->m_dwShadowColor = 0xFF00223A;
    }
}

// Fills the action buttons for the picked kind. It can run several times for one opened menu, once
// for each pick, so it resets what the last pick left behind.
void CRoomPetMenu::OnKind(Ctl2D::CCtlElement*, int32_t row) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    const CPlayerInfo* own = PopMenuOwn();
    // A transformKind of 255 means not transformed. Only the waiting room refuses here; the
    // contest room goes on to the list.
    if (m_bWaitingRoom && own && own->transformKind != 255) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString("对不起，不能在变身的时候做其他动作！");
        return;
    }
    for (const char* name : {"combo", "Pop_Menu"}) PopMenuShow(ui->FindControl(name), true);
    if (row < 0 || row > 1) return;
    SelectPack("Datas\\UI.bin");
    auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(ui->FindControl("Pop_Button"));
    if (!combo) return;
    combo->Show(true);
    // Bound once per opened menu. Another PushBack on a second pick would have OnAction called
    // twice for one click and the request sent twice.
    if (!m_bActionBound) {
        combo->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CRoomPetMenu::OnAction));
        m_bActionBound = 1;
    }
    // The count is raised to the full number first so that the buttons can be styled and blanked,
    // and so that a short list from the previous pick does not limit this one. The last line cuts
    // it to the names in use.
    combo->SetButtonCount(kPopMenuPetButtons);
    for (Ctl2D::CCtlButton* button : combo->GetButtons()) {
        button->SetBold();
        button->SetText("");
        if (!m_bWaitingRoom) {
            button->SetColor(0xFF003492);
            button->SetShadowMode(2);
            button->m_dwShadowColor = 0xFFB9EFFF;
        }
    }
    // petValueD is read as the bit mask of learned actions; without a pet it is 0 and the list
    // comes out empty.
    const uint32_t learned = own && own->currentPet ? static_cast<uint32_t>(own->currentPet->petValueD) : 0;
    const std::vector<std::string> names = room_menu::PetActionNames(PopMenuOwnPetKind(), learned, row);
    const auto& buttons = combo->GetButtons();
    for (size_t i = 0; i < names.size() && i < buttons.size(); ++i) buttons[i]->SetText(names[i]);
    combo->SetButtonCount(static_cast<int32_t>(names.size()));
}

// The index is the button's position in the filtered list, not the action's number, so the label
// is looked up again. If only bits 0 and 2 of the first family are learned, button 1 reads 再见 and
// 2 is sent.
void CRoomPetMenu::OnAction(Ctl2D::CCtlElement*, uint32_t index) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    auto* combo = ui ? dynamic_cast<Ctl2D::CCtlComboButton*>(ui->FindControl("Pop_Button")) : nullptr;
    if (!combo || index >= combo->GetButtons().size()) return;
    const std::string label = combo->GetButtons()[index]->GetText();
    // Hidden before the checks below, so a click closes the menu even when no request follows.
    PopMenuShow(ui->FindControl("Pop_Menu"), false);
    const CPlayerInfo* own = PopMenuOwn();
    const int action = room_menu::PetActionIndex(PopMenuOwnPetKind(), label);
    // A label that names no action sends nothing.
    if (action < 0 || !own || !own->currentPet) return;
    CMsg msg(room_menu::MSG_PET_ACTION_REQ);
    CMsgWriteU32(msg, static_cast<uint32_t>(own->currentPet->petId));
    CMsgWriteU32(msg, static_cast<uint32_t>(action));
    SendToServer(msg, 1);
}

// The controls count from 1 and the seats from 0; ShowPlayerMenu makes the same shift when it
// looks for the pressed control.
void CStateRoom::BindPopMenuControls() {
    for (int n = 1; n <= SEATS; ++n)
        if (Ctl2D::CCtlBase* control = Control(RoomNumbered("AvatarCtl%d", n)))
            control->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::ShowPlayerMenu));
}

// Built on first use and kept. The host comes first because the replies are constructed on it, and
// the hooks must be complete before they are moved into it. They capture this room, so the host
// must not outlive it.
CSocialReplies& CStateRoom::MenuSocial() {
    if (!m_pMenuSocial) {
        CLobbySocialHost::Hooks hooks =
            CLobbySocialHost::SlotHooks(m_dialogs.data(), DLG_COUNT, DLG_PLAYER_INFO, DLG_ITEM, DLG_MAIL, -1);
        hooks.openHaulResult = [this](int32_t count, const uint32_t (&items)[5]) {
            OpenDialog(DLG_RISK_RESULT, new CRiskResultDlg(count, items));
        };
        hooks.openMail = [this](const std::string& receiver) { OpenMailTo(receiver); };
        m_pMenuSocialHost = std::make_unique<CLobbySocialHost>(SocialForm::Lobby, std::move(hooks));
        m_pMenuSocial = std::make_unique<CSocialReplies>(*m_pMenuSocialHost);
    }
    return *m_pMenuSocial;
}

// Returns true when the message was one of the four answers and has been handled here, false to
// leave it to others.
bool CStateRoom::DispatchMenuMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (id != 2034 && id != 2036 && id != 2062 && id != 2064) return false;
    // A marriage partner cannot be blacklisted: that refusal asks for nothing more.
    int32_t result = 0;
    // Only 2062 has its result read ahead of the friends handler. For the other three it stays 0,
    // so they are always followed by the intimacy request.
    if (id == 2062) {
        msg >> result;
        msg.Clear();
    }
    MenuSocial().friends.OnMessage(msg);
    if (id != 2062 || result != kPopMenuMarriedRefusal) SendToServer(CMsg(MSG_INTIMACY_REQ), 1);
    return true;
}

void CStateRoom::ShowPlayerMenu(Ctl2D::CCtlElement* source, uint32_t) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || !source) return;
    for (int s = 0; s < SEATS; ++s)
        if (Control(RoomNumbered("AvatarCtl%d", s + 1)) == source && room->seatPlayers[s]) {
            BuildPlayerMenu(room->seatPlayers[s]->name);
            return;
        }
}

// Works off the clicks queued since the last call: one queue opens the player menu, the other
// removes a player. Each acts on the nearest character alone and is emptied even when nothing came
// of it, so an old click cannot act later.
void CStateRoom::ProcessAvatarClicks() {
    const CRoomInfo* room = CRoomInfo::Instance();
    auto depth = [this](int place, float& z) {
        const CAvatarActor* actor = GetPlaceActor(place);
        if (!actor) return false;
        z = actor->position.z;
        return true;
    };
    if (!m_avatarMenuQueue.empty()) {
        const int place = room_menu::NearestQueued(m_avatarMenuQueue, depth);
        if (room && place >= 0 && place < PLACES && room->seatPlayers[place]) BuildPlayerMenu(room->seatPlayers[place]->name);
        m_avatarMenuQueue.clear();
    }
    if (!m_pickQueue.empty()) {
        // Only the master's clicks remove anyone, and the master's own place is left out, so the
        // master cannot remove himself.
        if (room && room->ownSeat == room->masterSeat) {
            const int place = room_menu::NearestQueued(m_pickQueue, depth);
            if (place >= 0 && place < PLACES && place != room->masterSeat) {
                // One layout with the seat panel's removal: the place as one byte.
                CMsg kick(MSG_KICK_REQ);
                CMsgWriteU8(kick, static_cast<uint8_t>(place));
                SendToServer(kick, 1);
            }
        }
        m_pickQueue.clear();
    }
}

// Builds the menu in a set order: create the controls, measure them, choose the entries for this
// target, place the menu, then close the gaps between the rows.
void CStateRoom::BuildPlayerMenu(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* target = players ? players->FindPlayer(name.c_str()) : nullptr;
    // Without the target's record the entries have nothing to go by: no menu.
    if (!ui || !target) return;
    // The name is kept rather than the record; OnPlayerMenuButton looks the player up again when
    // an entry is clicked.
    m_popTargetName = name;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu("Room\\PopMenu.xml");
    m_pPlayerMenu = ui->FindControl("Pop_SPMenu");
    float right = 0, bottom = 0;
    for (int i = 0; i < MENU_ENTRIES; ++i) {
        Ctl2D::CCtlBase* button = ui->FindControl(kPopMenuEntryNames[i]);
        m_menuButtons[static_cast<size_t>(i)] = button;
        if (!button) continue;
        button->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnPlayerMenuButton));
        // Taken from the layout's positions, over the entries hidden below as well, so the room
        // reserved on the screen is that of the full menu.
        right = std::max(right, button->m_fX);
        bottom = std::max(bottom, button->m_fY);
    }
    for (MenuEntry hidden : {MENU_BABY_INFO, MENU_ADD_FRIEND, MENU_DEL_FRIEND, MENU_ADD_BLACKLIST, MENU_DEL_BLACKLIST,
                             MENU_INTER_MOTION, MENU_CERTIFICATE})
        PopMenuShow(m_menuButtons[hidden], false);
    int32_t x = 0, y = 0;
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->GetMousePos(x, y);
    PopMenuShow(m_menuButtons[MENU_CERTIFICATE], true);
    PopMenuShow(m_menuButtons[target->isBlacklisted ? MENU_DEL_BLACKLIST : MENU_ADD_BLACKLIST], true);
    PopMenuShow(m_menuButtons[target->isFriend ? MENU_DEL_FRIEND : MENU_ADD_FRIEND], true);
    PopMenuShow(m_menuButtons[MENU_INTER_MOTION], true);
    const CPlayerInfo* own = PopMenuOwn();
    // Without an own record the target counts as another player. On the own character the info,
    // baby info, pair motion and certificate entries remain.
    if (!own || name != own->name) {
        PopMenuShow(m_menuButtons[MENU_PRIVATE_CHAT], true);
        PopMenuShow(m_menuButtons[MENU_BABY_INFO], false);
    } else {
        PopMenuShow(m_menuButtons[MENU_INFO], true);
        PopMenuShow(m_menuButtons[MENU_BABY_INFO], true);
        for (MenuEntry hidden : {MENU_PRIVATE_CHAT, MENU_ADD_FRIEND, MENU_DEL_FRIEND, MENU_SEND_MAIL, MENU_ADD_BLACKLIST,
                                 MENU_DEL_BLACKLIST})
            PopMenuShow(m_menuButtons[hidden], false);
    }
    auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(m_pPlayerMenu);
    if (!menu) return;
    room_menu::ShowPlayerMenuAt(*menu, m_menuButtons[MENU_DEL_BLACKLIST], right, bottom, x, y);
    // Only shown entries use up a row, so no gaps stay where others are hidden. On the own
    // character the four remaining entries land at 0, 1, 2 and 3 times MENU_ROW_HEIGHT. This has
    // to follow the measuring above, which reads the same m_fY.
    int32_t row = 0;
    for (Ctl2D::CCtlBase* button : m_menuButtons)
        if (button && button->IsShown()) button->m_fY = static_cast<float>(MENU_ROW_HEIGHT * row++);
}

// The entry is found by comparing the clicked control with the pointers BuildPlayerMenu stored
// last. A control that is not among them leaves -1 and falls through to the default.
void CStateRoom::OnPlayerMenuButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    int which = -1;
    for (int i = 0; i < MENU_ENTRIES; ++i)
        if (m_menuButtons[static_cast<size_t>(i)] && static_cast<Ctl2D::CCtlElement*>(m_menuButtons[static_cast<size_t>(i)]) == source)
            which = i;
    const CPlayerInfo* own = PopMenuOwn();
    switch (which) {
    case MENU_INFO:
        if (CPlayerMgr* players = CPlayerMgr::Instance()) {
            const CPlayerInfo* target = players->FindPlayer(m_popTargetName.c_str());
            players->targetName = m_popTargetName;
            // The player may have left since the menu opened; the gender is then set to 1, while
            // the certificate entry uses -1.
            players->targetGender = target ? target->gender : 1;
        }
        // The target is stored first and a dialog already open is deleted, so the one opened next
        // starts with the new player.
        DeleteDialog(DLG_PLAYER_INFO);
        OpenRoomDialog(DLG_PLAYER_INFO);
        return;
    case MENU_BABY_INFO: OpenRoomDialog(DLG_BABY_INFO); return;
    case MENU_PRIVATE_CHAT: {
        const std::string name = plat::CutGbk(m_popTargetName, kPopMenuChatNameBytes);
        // Whispering to oneself is refused; otherwise the chat line is replaced by the name in
        // brackets and a space, ready for typing.
        if (own && name == own->name) return;
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"))) {
            edit->SetText(("[" + name + "] ").c_str());
            edit->MakeEditFocused();
        }
        return;
    }
    case MENU_ADD_FRIEND: return room_menu::SendNamed(room_menu::MSG_FRIEND_ADD_REQ, m_popTargetName);
    case MENU_DEL_FRIEND: return room_menu::SendNamed(room_menu::MSG_FRIEND_DEL_REQ, m_popTargetName);
    case MENU_SEND_MAIL: return OpenMailTo(m_popTargetName);
    case MENU_ADD_BLACKLIST: return MenuSocial().friends.ConfirmAddBlacklist(m_popTargetName);
    case MENU_DEL_BLACKLIST: return MenuSocial().friends.ConfirmDelBlacklist(m_popTargetName);
    case MENU_INTER_MOTION: OnInterMotionButton(); return;
    case MENU_CERTIFICATE:
        // The certificate shown is the picked player's.
        if (CPlayerMgr* players = CPlayerMgr::Instance()) {
            const CPlayerInfo* target = players->FindPlayer(m_popTargetName.c_str());
            players->certificateName = m_popTargetName;
            players->certificateKind = target ? target->gender : -1;
        }
        if (CDlgResult* result = CDlgResult::Instance()) result->m_nResult = CERTIFICATE_RESULT_CODE;
        OpenRoomDialog(DLG_CERTIFICATE);
        return;
    default: return;
    }
}

// Ranks the queued places by the depth of the pet, not of its owner. Only the nearest pet is
// considered: if it belongs to another player, no menu opens.
void CStateRoom::ShowPetActionMenu() {
    if (m_petMenuQueue.empty()) return;
    const int place = room_menu::NearestQueued(m_petMenuQueue, [this](int p, float& z) {
        const CAvatarActor* actor = GetPlaceActor(p);
        if (!actor) return false;
        z = actor->petPosition.z;
        return true;
    });
    // Emptied before the checks, so a click that leads to no menu is not tried again on the next
    // call.
    m_petMenuQueue.clear();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place < 0 || place >= SEATS || !room->seatPlayers[place]) return;
    const CPlayerInfo& record = *room->seatPlayers[place];
    if (CRoomPetMenu::MayOpen(record.name, record.currentPet != nullptr)) m_petMenu.Open();
}

// An open mail dialog is replaced by a new one. The receiver can be set only after opening, and
// the cast skips it when no mail dialog is in the slot.
void CStateRoom::OpenMailTo(const std::string& receiver) {
    DeleteDialog(DLG_MAIL);
    OpenRoomDialog(DLG_MAIL);
    if (auto* mail = dynamic_cast<CMailDlg*>(m_dialogs[DLG_MAIL])) mail->SetReceiver(receiver.c_str());
}
