// The lobby panel's player lists and chat lists: the four list tabs, a row picked in a player or
// chat list addressing a whisper to that player, and the switch between the list and the avatar
// view.
#include <cstring>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTextList.h"
#include "ControlLookup.h"
#include "StateMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "sound/SoundPlayer.h"
#include "state/hall/StateCommunityHall.h"
#include "state/lobby/LobbyCommon.h"
#include "store/SmallStores.h"
#include "system/PackTable.h"

namespace {

// A tab's index is shared by both arrays and by m_nListTab, so the two must keep the same order: 1
// is the friends' button here and the friends' list below.
constexpr const char* kListTabButtons[] = {"AllUserButton", "FriendButton", "FamilyButton", "BlacklistButton"};
constexpr const char* kListTabLists[] = {"AllUserList", "FriendList", "FamilyList", "BlackList"};
// Names in the player lists are compared as at most this many bytes.
constexpr size_t kListNameBytes = 49;

// Gives an empty string while there is no player manager or no own player.
std::string ListOwnName() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players && players->ownPlayer ? std::string(players->ownPlayer->name) : std::string();
}

void ListSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

void ListSelectTab(const char* name, bool selected) {
    if (auto* tab = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) tab->SetChecked(selected);
}

}  // namespace

// Checks the first tab's button and sets m_nListTab to match it; the lists' own visibility is not
// touched here.
void CStateCommunityHall::BindLobbyLists() {
    for (const char* tab : kListTabButtons) BindClick(tab, this, &CStateCommunityHall::OnUserTabClick);
    ListSelectTab(kListTabButtons[0], true);
    m_nListTab = 0;
    lobby::BindPickedRows(this, &CStateCommunityHall::OnUserRowSelect, &CStateCommunityHall::OnChatLineSelect);
    BindClick("AvtShow", this, &CStateCommunityHall::OnAvtShowClick);
    BindClick("ListShow", this, &CStateCommunityHall::OnListShowClick);
    // The two view buttons have their command sound off, because their click handlers play effects
    // 230 and 231 themselves.
    for (const char* button : {"AvtShow", "ListShow"})
        if (auto* control = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(button))) control->m_bCommandSoundOn = 0;
}

// Finds the tab by comparing the clicked control with the four buttons, then shows that tab's list
// and hides the others. A source that is none of the four changes nothing.
void CStateCommunityHall::OnUserTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    int pressed = -1;
    for (int i = 0; i < 4; ++i)
        if (source == FindControl(kListTabButtons[i])) pressed = i;
    if (pressed < 0) return;
    const CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance();
    // While friend notices wait, a click on the friends' tab opens them instead of switching: the
    // lists and m_nListTab stay as they were.
    if (pressed == 1 && notices && notices->GetCount() > 0) {
        HideControl("lbl_friendbold");
        m_panelDialogs.OpenFriendNotice();
        // The tab did not change, so the friends' button is set from whether its list is really on
        // screen.
        const Ctl2D::CCtlBase* friends = FindControl(kListTabLists[1]);
        ListSelectTab(kListTabButtons[1], friends && friends->IsShown());
        return;
    }
    for (int i = 0; i < 4; ++i) {
        ListSelectTab(kListTabButtons[i], false);
        HideControl(kListTabLists[i]);
        DisableControl(kListTabLists[i]);
    }
    ListSelectTab(kListTabButtons[pressed], true);
    ShowControl(kListTabLists[pressed], true);
    EnableControl(kListTabLists[pressed], true);
    // OnUserRowSelect uses this index to choose the list it reads the row from.
    m_nListTab = pressed;
    ShowControl("qingMiDu", pressed == 1);
}

void CStateCommunityHall::OnAddFriendClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) m_panelDialogs.OpenAddFriend();
}

// The dialogs are driven first, then the results they left are taken in the same frame.
void CStateCommunityHall::DrivePanelDialogs() {
    m_panelDialogs.Drive();
    if (m_panelDialogs.TakeNoticesDone()) HideControl("FriendNotice");
    if (m_panelDialogs.TakeRainbowClosed()) PlayZoneReturn();
    // The couple and close-friend dialogs close with a walk from the wedding place.
    const CStateMgr* states = CStateMgr::Instance();
    const int route = states ? states->m_nHallAction : 0;
    // TakePairClosed stands first so that it is called on every pass, even with a route of 0; with
    // the tests swapped, a route of 0 would skip the call.
    if (!m_panelDialogs.TakePairClosed() || route == 0) return;
    StopEffect("tranwedding1");
    StopEffect("tranwedding2");
    RestartEffect("tranhallwin0_1");
    HideTaskMarkers();
    HideControl("BnBubble");
    GoToPlace(route);
}

void CStateCommunityHall::OnUserRowSelect(Ctl2D::CCtlElement*, int32_t row) {
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(kListTabLists[m_nListTab]));
    std::string name;
    if (!list || !list->GetItemText(row, 0, name)) return;
    // The row is kept even when it is the player's own; only the whisper is skipped for that one.
    m_nPickedRow = row;
    const std::string own = ListOwnName();
    // Compares at most the first 49 bytes of each name, so two longer names that differ only from
    // byte 50 on count as the same.
    if (name.compare(0, kListNameBytes, own, 0, kListNameBytes) == 0) return;
    lobby::AddressWhisper(name);
}

void CStateCommunityHall::OnChatLineSelect(Ctl2D::CCtlElement* source, int32_t) {
    Ctl2D::CCtlBase* friends = FindControl("FriendChatList");
    // The test of source also covers a missing friend list: two null pointers would compare equal,
    // and IsShown would then be called on null.
    lobby::WhisperFromChatLine(source && source == friends && friends->IsShown());
}

// Starts the change to the avatar view. ListShow appears at once but disabled; StepViewSwitch
// enables it and shows the avatar when the effect has come to rest.
void CStateCommunityHall::OnAvtShowClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    RestartEffect("AvtToUI2");
    ListSound(230);
    ShowControl("ListShow", true);
    DisableControl("ListShow");
    HideControl("AvtShow");
    m_byViewSwitch = 1;
}

// Starts the way back to the list. The avatar is hidden at once, and AvtShow stays disabled until
// StepViewSwitch sees the effect AvtToUI1 at rest.
void CStateCommunityHall::OnListShowClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ShowControl("win3", true);
    ShowControl("AvtShow", true);
    DisableControl("AvtShow");
    HideControl("ListShow");
    HideControl("AvatarShow");
    StopEffect("AvtToUI2");
    RestartEffect("AvtToUI1");
    ListSound(231);
    m_byViewSwitch = 2;
}

namespace {

// The avatar view under `window`: found there, since a profile dialog's own "AvatarShow" takes
// the name while it is open.
Ctl2D::CCtlAvtShow* HallAvatarViewIn(Ctl2D::CCtlBase* window) {
    // Searches depth first, testing each child before its own children; a null window gives null.
    for (Ctl2D::CCtlBase* c = window ? window->GetFirstChild() : nullptr; c != nullptr; c = c->GetNextSibling()) {
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(c); view && view->GetName() == "AvatarShow") return view;
        if (Ctl2D::CCtlAvtShow* inner = HallAvatarViewIn(c)) return inner;
    }
    return nullptr;
}

}  // namespace

// The panel's own avatar, alone or with the carried pet or the pet child beside it, dressed again
// whenever the bags or the pet change.
void CStateCommunityHall::DressPanelAvatar() {
    Ctl2D::CCtlAvtShow* view = HallAvatarViewIn(FindControl("win3"));
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!view || !own) return;
    // Each figure is built with its own pack selected, and the pack is reset before any return, so
    // a failed avatar does not leave this one selected.
    SelectPack("Datas\\Avatar.bin");
    CAvatar* avatar = CreateAvatarFromPlayer(*own, false, true, false);
    ResetPack();
    if (!avatar) return;
    const uint8_t male = own->gender == 1 ? 1 : 0;
    // A carried pet goes before a pet child: with both present, only the pet is shown.
    if (own->currentPet) {
        SelectPack("Datas\\PetAvatar.bin");
        view->SetModelTrio(avatar, CreatePetAvatar(*own->currentPet, false, 0), male);
        ResetPack();
    } else if (own->petChild) {
        SelectPack("Datas\\Baby\\BabyAvatar.bin");
        view->SetModelTrioExtra(avatar, CreateBabyAvatar(*own->petChild), male);
        ResetPack();
    } else {
        // Alone, the avatar replaces the view's earlier models, and this branch sets the root
        // scale itself.
        view->ClearModels();
        view->SetModel(avatar, male);
        view->SetRootScale(kPanelAvatarScale);
    }
    view->SetMotion(3, true);
    view->SetYaw(-30.0f);
    HideControl("expre");
}

// Ends the switch a click began: m_byViewSwitch is 1 on the way to the avatar, 2 on the way to the
// list and 0 at rest. Until the effect stops, the new button stays disabled.
void CStateCommunityHall::StepViewSwitch() {
    // The views take their buttons back once their effect has come to rest.
    if (m_byViewSwitch == 1 && EffectPaused("AvtToUI2")) {
        EnableControl("ListShow", true);
        ShowControl("AvatarShow", true);
        m_byViewSwitch = 0;
    } else if (m_byViewSwitch == 2 && EffectPaused("AvtToUI1")) {
        EnableControl("AvtShow", true);
        m_byViewSwitch = 0;
    }
}
