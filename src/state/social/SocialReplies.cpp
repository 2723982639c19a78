/*
 * Passes an incoming message along a fixed chain of social parts until one claims it; the parts
 * are members built over one shared host. In the hall's form a filter on id, sub-screen and open
 * menu drops a message before any part sees it. Some parts also work through others: the friend
 * replies use the lists, and the menu uses the friend replies.
 */
#include "state/social/SocialReplies.h"

#include <algorithm>
#include <initializer_list>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/Delegate.h"

namespace {

bool RepliesOneOf(uint16_t id, std::initializer_list<uint16_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Members are built in the order the class declares them, so a part handed to another must be
// declared before it: lists before friends, friends before menu, invites before hall.
CSocialReplies::CSocialReplies(ISocialHost& host)
    : lists(host),
      friends(lists),
      panel(host),
      menu(host, friends),
      couples(&host),
      pets(host),
      promoters(host, lists, menu),
      invites(host, lists),
      houses(host),
      hall(host, lists, invites),
      servants(menu),
      m_host(host) {}

bool CSocialReplies::RunsOn(uint16_t id, int subScreen, bool menuOpen) {
    if (RepliesOneOf(id, {2011, 2026, 2027, 2028, 2032, 2060, 7550, 2036, 2062, 2064, 2001, 11015, 11019, 2074, 2076,
                          2087, 2152, 2047, 12003, 7001}))
        return subScreen == 4;
    if (id == 13042 || id == 7590) return subScreen != 4;
    // With the menu closed these two are dropped whatever the sub-screen is; an id named nowhere
    // in this function runs everywhere.
    if (id == 4503 || id == 4513) return menuOpen;
    return true;
}

bool CSocialReplies::OnMessage(plat::CMsg& msg) {
    const bool menuOpen = menu.Button(social::kMenuInfo) != nullptr;
    if (m_host.Form() == SocialForm::Hall && !RunsOn(msg.GetID(), m_host.SubScreen(), menuOpen)) return false;
    msg.Clear();
    if (lists.OnMessage(msg)) return true;
    if (friends.OnMessage(msg)) return true;
    if (panel.OnMessage(msg.GetID())) return true;
    if (couples.OnMessage(msg)) return true;
    if (pets.OnMessage(msg)) return true;
    if (promoters.OnMessage(msg)) return true;
    if (invites.OnMessage(msg)) return true;
    if (houses.OnMessage(msg)) return true;
    if (hall.OnMessage(msg)) return true;
    return servants.OnMessage(msg);
}

void CSocialReplies::BindLists() {
    for (SocialList which : {kSocialAllUsers, kSocialFriends, kSocialFamily, kSocialBlacklist})
        if (Ctl2D::CCtlReportList* list = m_host.PlayerList(which))
            list->RightPressListeners().PushBack(Ctl2D::MakeDelegate(&menu, &CSocialPlayerMenu::OnListRow));
}

void CSocialReplies::Step() { pets.Step(); }
