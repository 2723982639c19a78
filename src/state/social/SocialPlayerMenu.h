// The player menu opened on a row of the player lists: what the own player can do with that
// player (information, whisper, mail, friend and blacklist, promoter, pet child, servant game).
// Which entries show depends on who the target is.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "state/social/SocialHost.h"

class CPlayerInfo;
class CSocialFriendReplies;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D

namespace social {

enum MenuButton {
    kMenuInfo,
    kMenuBabyInfo,
    kMenuJoin,
    kMenuInvite,
    kMenuPrivateChat,
    kMenuAddFriend,
    kMenuDelFriend,
    kMenuSendMail,
    kMenuAddBlacklist,
    kMenuDelBlacklist,
    kMenuConfuse,
    kMenuRescue,
    kMenuButtons
};

// Control names of the buttons, in MenuButton order.
extern const char* const kMenuButtonNames[kMenuButtons];

struct MenuLook {
    std::array<bool, kMenuButtons> shown{};
    std::array<bool, kMenuButtons> enabled{};
};

// The entries for a target (null when the player manager does not know it), the own record (may
// be null) and whether the list of every player is the selected tab. The contest lobby's menu has
// no pet child, promoter or servant entries.
MenuLook PlayerMenuLook(const std::string& target, const CPlayerInfo* player, const CPlayerInfo* own,
                        bool allUsersTab, SocialForm form);

}  // namespace social

class CSocialPlayerMenu {
public:
    CSocialPlayerMenu(ISocialHost& host, CSocialFriendReplies& friends) : m_host(host), m_friends(friends) {}

    // The row event of the four lists: opens the menu for the row of the selected list.
    void OnPlayerListMenu(int32_t row);
    // The right press on a row of one of the lists (bound by CSocialReplies::BindLists).
    void OnListRow(Ctl2D::CCtlElement* list, int32_t row) {
        (void)list;
        OnPlayerListMenu(row);
    }
    // Hides the menu window (after the promoter answers).
    void HideMenu();
    // The menu's buttons, null when no menu is open.
    Ctl2D::CCtlBase* Button(social::MenuButton which) const;

    const std::string& GetTargetName() const { return m_target; }
    int32_t GetTargetRow() const { return m_row; }

    void OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    void Act(social::MenuButton which);

    ISocialHost& m_host;
    CSocialFriendReplies& m_friends;
    std::string m_target;
    int32_t m_row = -1;
    std::array<Ctl2D::CCtlBase*, social::kMenuButtons> m_buttons{};
    Ctl2D::CCtlBase* m_window = nullptr;
};
