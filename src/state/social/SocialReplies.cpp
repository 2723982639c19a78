#include "state/social/SocialReplies.h"

CSocialReplies::CSocialReplies(ISocialHost& host)
    : lists(host),
      friends(lists),
      panel(host),
      menu(host, friends),
      couples(),
      pets(host),
      promoters(host, lists, menu),
      invites(host, lists),
      servants(menu) {}

bool CSocialReplies::OnMessage(plat::CMsg& msg) {
    msg.Clear();
    if (lists.OnMessage(msg)) return true;
    if (friends.OnMessage(msg)) return true;
    if (panel.OnMessage(msg.GetID())) return true;
    if (couples.OnMessage(msg)) return true;
    if (pets.OnMessage(msg)) return true;
    if (promoters.OnMessage(msg)) return true;
    if (invites.OnMessage(msg)) return true;
    return servants.OnMessage(msg);
}

void CSocialReplies::Step() { pets.Step(); }
