/*
 * Builds the pop-up menu for a row of the player lists and carries out the entry that is clicked.
 * Opening the menu stores the row's name as target, creates the layout for the current form, binds
 * its buttons and applies the shown and enabled flags worked out by PlayerMenuLook. A click is
 * matched to its entry by control pointer and then acts on the stored name: it sends a request,
 * opens something through the host, or asks the friend replies to confirm. The window and button
 * pointers outlive the menu itself, so they must be validated through Button before use outside
 * the opening code.
 */
#include "state/social/SocialPlayerMenu.h"

#include <cstring>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/social/SocialFriendReplies.h"
#include "system/PackTable.h"

namespace social {

// Indexed by MenuButton, so a new entry needs its name at the same position as in the enum. A
// missing name at the end would compile and leave a null pointer.
const char* const kMenuButtonNames[kMenuButtons] = {
    "PopBtn_Info",      "Pop_BabyInfo",     "PopBtn_join",         "PopBtn_invite",
    "PopBtn_PrivateChat", "PopBtn_AddFriend", "PopBtn_DelFriend",   "PopBtn_SendMail",
    "PopBtn_AddBlacklist", "PopBtn_DelBlacklist", "PopBtn_Confuse", "PopBtn_Rescue"};

// Works from the records alone and touches no control. Both arrays start as false. The contest
// lobby fixes what is shown and varies what is enabled; the other forms mostly do the reverse.
MenuLook PlayerMenuLook(const std::string& target, const CPlayerInfo* player, const CPlayerInfo* own,
                        bool allUsersTab, SocialForm form) {
    MenuLook look;
    const bool self = own != nullptr && target == own->name;
    if (form == SocialForm::MatchLobby) {
        // The contest lobby's seven entries stay in place; those that do not apply are disabled.
        for (MenuButton b : {kMenuInfo, kMenuPrivateChat, kMenuAddFriend, kMenuDelFriend, kMenuSendMail,
                             kMenuAddBlacklist, kMenuDelBlacklist})
            look.shown[b] = true;
        look.enabled[kMenuInfo] = look.enabled[kMenuPrivateChat] = look.enabled[kMenuSendMail] = true;
        // Without a record the friend and blacklist state is unknown, so all four of those entries
        // stay disabled. With one, exactly one of each pair is enabled: a friend who is not
        // blacklisted gets delete friend and add blacklist.
        if (player != nullptr) {
            look.enabled[player->isBlacklisted ? kMenuDelBlacklist : kMenuAddBlacklist] = true;
            look.enabled[player->isFriend ? kMenuDelFriend : kMenuAddFriend] = true;
        }
        // Runs last because it overrides the flags set above: on the own row only the information
        // entry can be clicked.
        if (self) {
            look.enabled.fill(false);
            look.enabled[kMenuInfo] = true;
        }
        return look;
    }
    look.enabled.fill(true);
    look.shown[kMenuInfo] = look.shown[kMenuPrivateChat] = look.shown[kMenuSendMail] = true;
    look.enabled[kMenuConfuse] = look.enabled[kMenuRescue] = false;
    if (player != nullptr) {
        // The own player may apply only when marked as a student, without a promoter yet and not a
        // promoter. With listByteA 1, promoterFlag 0 and listByteB 0, a target whose listByteB is
        // 1 shows the join entry; once promoterFlag is 1 it no longer does.
        const bool ownStudent = own && own->listByteA != 0 && own->promoterFlag == 0 && own->listByteB == 0;
        if (player->listByteB != 0 && ownStudent)
            look.shown[kMenuJoin] = true;
        else if (player->listByteA != 0 && player->promoterFlag == 0 && own && own->listByteB != 0)
            look.shown[kMenuInvite] = true;
        look.shown[player->isBlacklisted ? kMenuDelBlacklist : kMenuAddBlacklist] = true;
        look.shown[player->isFriend ? kMenuDelFriend : kMenuAddFriend] = true;
    }
    if (!self) {
        if (allUsersTab) look.shown[kMenuConfuse] = look.shown[kMenuRescue] = true;
        look.shown[kMenuPrivateChat] = true;
        look.shown[kMenuBabyInfo] = false;
    } else {
        // Clears whatever the target's record switched on above, so this has to stay after those
        // steps. The own row keeps just the information and pet child entries.
        look.shown.fill(false);
        look.shown[kMenuInfo] = true;
        look.shown[kMenuBabyInfo] = true;
    }
    return look;
}

}  // namespace social

namespace {

// Requests that carry nothing but the target's name. CSocialPromoterReplies handles the answers to
// the first two, 4513 and 4503, and hides the menu then.
constexpr uint16_t kMenuApplyPromoterReq = 4512;
constexpr uint16_t kMenuRecruitStudentReq = 4502;
constexpr uint16_t kMenuFriendAddReq = 2033;
constexpr uint16_t kMenuFriendDelReq = 2035;
constexpr uint16_t kMenuCharmReq = 63407;
constexpr uint16_t kMenuRescueReq = 63409;

void MenuSendNamed(uint16_t id, const std::string& name, int flag) {
    plat::CMsg msg(id);
    msg << name;
    SendToServer(msg, flag);
}

}  // namespace

// The selected tab decides which list the row belongs to, and column 0 of that row gives the name.
// The tab is checked against the list count before it is cast to SocialList.
void CSocialPlayerMenu::OnPlayerListMenu(int32_t row) {
    const int tab = m_host.SelectedListTab();
    if (tab >= 0 && tab < kSocialLists) {
        Ctl2D::CCtlReportList* list = m_host.PlayerList(static_cast<SocialList>(tab));
        std::string name;
        if (list != nullptr && list->GetItemText(row, 0, name)) m_target = name;
    }
    m_row = row;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    const SocialForm form = m_host.Form();
    ui->CreatePopMenu(form == SocialForm::MatchLobby ? "MatchLobby\\SpreadPopMenu.xml"
                                                     : "StateCommunityHall\\SpreadPopMenu.xml");
    // Both layouts use the same window and button names, so one lookup and one binding loop serve
    // every form. A button that comes back null is skipped when the look is applied.
    m_window = ui->FindControl("Pop_SPMenu");
    for (int i = 0; i < social::kMenuButtons; ++i)
        m_buttons[static_cast<size_t>(i)] = BindClick(social::kMenuButtonNames[i], this, &CSocialPlayerMenu::OnButton);

    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* player = players ? players->FindPlayer(m_target.c_str()) : nullptr;
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // The look is a snapshot taken at opening: a friend or blacklist change while the menu is open
    // does not alter the entries.
    const social::MenuLook look = social::PlayerMenuLook(m_target, player, own, tab == kSocialAllUsers, form);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i] == nullptr) continue;
        m_buttons[i]->Show(look.shown[i]);
        m_buttons[i]->Enable(look.enabled[i]);
    }
    // A real pop-up menu control places itself at the cursor. Any other kind of window is simply
    // shown, and a missing one is left alone.
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(m_window)) {
        menu->PopupAtCursor();
    } else if (m_window != nullptr) {
        m_window->Show(true);
    }
}

void CSocialPlayerMenu::HideMenu() {
    // Button returns null once the window is no longer the current one, so this test keeps Show
    // from being called on a control that may be gone.
    if (m_window != nullptr && Button(social::kMenuInfo) != nullptr) m_window->Show(false);
}

// Looks the window up by name again and compares the pointers without dereferencing the stored
// one. If the names lead to a different window or to none, the stored buttons belong to an emptied
// layer and null is returned.
Ctl2D::CCtlBase* CSocialPlayerMenu::Button(social::MenuButton which) const {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The layer holding the menu is emptied when another pop-up menu opens.
    if (ui == nullptr || m_window == nullptr || ui->FindControl("Pop_SPMenu") != m_window) return nullptr;
    return m_buttons[static_cast<size_t>(which)];
}

// The position of the matching pointer is the MenuButton value. Events other than clicks, and
// sources that are not among the stored buttons, do nothing.
void CSocialPlayerMenu::OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || source == nullptr) return;
    for (int i = 0; i < social::kMenuButtons; ++i)
        if (m_buttons[static_cast<size_t>(i)] == static_cast<Ctl2D::CCtlBase*>(source))
            return Act(static_cast<social::MenuButton>(i));
}

// The records are looked up again at the click, since the target may have left after the menu
// opened. Most entries need only the name, so they still work for a player without a record.
void CSocialPlayerMenu::Act(social::MenuButton which) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* player = players ? players->FindPlayer(m_target.c_str()) : nullptr;
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    switch (which) {
    // Gender 1 is passed when the target has no record.
    case social::kMenuInfo: return m_host.OpenPlayerInfo(m_target, player ? player->gender : 1);
    case social::kMenuBabyInfo: return m_host.OpenBabyInfo();
    case social::kMenuJoin: return MenuSendNamed(kMenuApplyPromoterReq, m_target, 1);
    case social::kMenuInvite: return MenuSendNamed(kMenuRecruitStudentReq, m_target, 0);
    case social::kMenuPrivateChat: {
        // No whisper to oneself; at most the first 49 bytes of the names are compared.
        if (own != nullptr && std::strncmp(m_target.c_str(), own->name, 49) == 0) return;
        if (Ctl2D::CCtlEdit* edit = m_host.ChatInput()) {
            // Only prepares the line: for the target Anna the input holds "[Anna] " and gets the
            // focus, so the player types the text behind it. Nothing is sent here.
            edit->SetText(("[" + m_target + "] ").c_str());
            Ctl2D::SetFocusedEdit(edit);
        }
        return;
    }
    case social::kMenuAddFriend: return MenuSendNamed(kMenuFriendAddReq, m_target, 1);
    case social::kMenuDelFriend: return MenuSendNamed(kMenuFriendDelReq, m_target, 1);
    case social::kMenuSendMail: return m_host.OpenMail(m_target);
    // Blacklist changes go through a confirmation in the friend replies, whereas the friend
    // requests above are sent at once.
    case social::kMenuAddBlacklist: return m_friends.ConfirmAddBlacklist(m_target);
    case social::kMenuDelBlacklist: return m_friends.ConfirmDelBlacklist(m_target);
    case social::kMenuConfuse: return MenuSendNamed(kMenuCharmReq, m_target, 0);
    case social::kMenuRescue: return MenuSendNamed(kMenuRescueReq, m_target, 0);
    // The entry count is no entry; it is listed so that the switch covers the whole enum.
    case social::kMenuButtons: break;
    }
}
