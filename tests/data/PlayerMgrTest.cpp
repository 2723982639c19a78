/*
 * Checks the list of known players: how records enter it, how they are ordered and refreshed, and
 * how server messages change it. The tests add records or hand messages to the manager, directly
 * or through the router, and read the outcome back by name or as the joined names in list order.
 * Order is part of the contract, since the own player, the partner and waiting players get places
 * near the front. A refresh or a sort keeps a record's address, so pointers taken earlier stay
 * usable. Constructing a manager makes it the shared instance, which is why each test creates its
 * own, after the UI session where one is needed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LobbyMsgWriter.h"
#include "UserInfoWriter.h"
#include "UiSession.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

// The default statusFlag of 1 matches a fresh record. Passing 0 makes a waiting player, whom
// AddPlayer() seats near the front instead of at the end.
CPlayerInfo PlayerRecord(const char* name, int32_t sortKey = 0, uint8_t statusFlag = 1) {
    CPlayerInfo r;
    std::strcpy(r.name, name);
    r.sortKey = sortKey;
    r.statusFlag = statusFlag;
    return r;
}

// Walks the list with First() and Next() and joins the names with commas, so that one string
// comparison checks both membership and order. An empty list gives an empty string.
std::string Names(CPlayerMgr& mgr) {
    std::string out;
    CPlayerMgr::Iterator it;
    for (CPlayerInfo* p = mgr.First(it); p; p = mgr.Next(it)) out += std::string(out.empty() ? "" : ",") + p->name;
    return out;
}

TEST(PlayerMgr, FindsNamesIgnoringAsciiCaseOnly) {
    CPlayerMgr mgr;
    // Creating the manager is enough to register it; there is no separate setup call.
    EXPECT_EQ(CPlayerMgr::Instance(), &mgr);
    CPlayerMgr::Iterator it;
    EXPECT_EQ(mgr.First(it), nullptr);
    mgr.AddPlayer(PlayerRecord("Alice"), false, false);
    mgr.AddPlayer(PlayerRecord("舞A"), false, false);
    ASSERT_NE(mgr.FindPlayer("aLICE"), nullptr);
    EXPECT_STREQ(mgr.FindPlayer("ALICE")->name, "Alice");
    EXPECT_NE(mgr.FindPlayer("舞A"), nullptr);
    // The double-byte character matches exactly and only the ASCII letter after it is folded.
    EXPECT_NE(mgr.FindPlayer("舞a"), nullptr);
    // A double-byte character whose trail byte has a letter value never folds into another.
    const char lower[] = {static_cast<char>(0x81), 0x61, 0};
    // Taken alone, 0x61 and 0x41 are 'a' and 'A', so folding byte by byte would match these two
    // names. After the lead byte 0x81 they are the second half of a character and must be compared
    // as they are.
    const char upper[] = {static_cast<char>(0x81), 0x41, 0};
    mgr.AddPlayer(PlayerRecord(lower), false, false);
    EXPECT_EQ(mgr.FindPlayer(upper), nullptr);
    EXPECT_EQ(mgr.FindPlayer("Bob"), nullptr);
    // Removal folds case like the lookup does. Three names were added, so two remain.
    mgr.RemovePlayer("alice");
    EXPECT_EQ(mgr.FindPlayer("Alice"), nullptr);
    EXPECT_EQ(mgr.GetCount(), 2u);
}

// The second argument of AddPlayer() marks the own record and the third asks for the front of the
// list. With neither, a new name goes to the end unless it is the partner or a waiting player.
TEST(PlayerMgr, AddPlayerPlacesSelfPartnerAndWaitingPlayers) {
    CPlayerMgr mgr;
    CPlayerInfo own = PlayerRecord("Me");
    // The partner is recognised by this name in the own record, so the own player has to be listed
    // before the partner for the placement to work.
    std::strcpy(own.partnerName, "Love");
    mgr.AddPlayer(own, true, true);
    CPlayerInfo* self = mgr.GetOwnPlayer();
    ASSERT_NE(self, nullptr);
    mgr.AddPlayer(PlayerRecord("A"), false, false);
    mgr.AddPlayer(PlayerRecord("B"), false, false);
    mgr.AddPlayer(PlayerRecord("Love"), false, false);
    EXPECT_EQ(Names(mgr), "Me,Love,A,B");
    // Adding a listed name again with the front flag moves it, even ahead of the own player, and
    // creates no second entry.
    mgr.AddPlayer(PlayerRecord("Love"), false, true);
    EXPECT_EQ(Names(mgr), "Love,Me,A,B");

    // statusFlag 0 goes behind the first entry, or behind the second while the partner is in
    // the channel.
    mgr.AddPlayer(PlayerRecord("W", 0, 0), false, false);
    EXPECT_EQ(Names(mgr), "Love,W,Me,A,B");
    // With the partner now in the channel the insertion point moves back by one: X lands behind W,
    // where the earlier rule would have put it directly behind Love.
    mgr.FindPlayer("Love")->inChannel = 1;
    mgr.AddPlayer(PlayerRecord("X", 0, 0), false, false);
    EXPECT_EQ(Names(mgr), "Love,W,X,Me,A,B");
    EXPECT_EQ(mgr.GetOwnPlayer(), self);  // the own record was never rebuilt
}

// A listed name is merged field by field. Assigning the whole record would lose what the incoming
// one does not carry, such as pets and worn items.
TEST(PlayerMgr, ReAddingRefreshesOnlyTheListedFieldsAndKeepsPointers) {
    CPlayerMgr mgr;
    CPlayerInfo first = PlayerRecord("P");
    first.pets[0] = new CPetInfo();
    first.wornItems[3] = 333;
    first.roomNumber = 7;
    first.sortKey = 4;
    mgr.AddPlayer(first, false, false);
    CPlayerInfo* listed = mgr.FindPlayer("P");
    // The lower-case name still has to hit the listed "P". Key 99 differs from the listed 4 to
    // show that adding again leaves the sort key alone, unlike the channel list message.
    CPlayerInfo update = PlayerRecord("p", 99);
    update.gender = 1;
    update.level = 12;
    update.inChannel = 1;
    update.useSlots[1].itemId = 2222;
    update.refreshIntA = 5;
    update.familyValueA = 3;
    std::strcpy(update.familyName, "F");
    mgr.AddPlayer(update, false, false);
    // The address must not change, because other code may hold the pointer across a refresh.
    ASSERT_EQ(mgr.FindPlayer("P"), listed);
    EXPECT_EQ(listed->gender, 1);
    EXPECT_EQ(listed->level, 12);
    EXPECT_EQ(listed->inChannel, 1);
    EXPECT_EQ(listed->roomNumber, 7);  // 255 never overwrites
    EXPECT_EQ(listed->useSlots[1].itemId, 2222);
    EXPECT_EQ(listed->refreshIntA, 5);
    EXPECT_STREQ(listed->familyName, "F");
    EXPECT_EQ(listed->sortKey, 4);
    EXPECT_NE(listed->pets[0], nullptr);
    EXPECT_EQ(listed->wornItems[3], 333);

    // The own record seated from a waiting room form (statusFlag 0) is refreshed, not replaced.
    CPlayerInfo own = PlayerRecord("Me");
    own.experience = 5000;
    mgr.AddPlayer(own, true, true);
    CPlayerInfo* self = mgr.GetOwnPlayer();
    // The own flag is false here, yet the name matches the own record, which must stay the own
    // player and keep its 5000 experience.
    mgr.AddPlayer(PlayerRecord("Me", 0, 0), false, false);
    EXPECT_EQ(mgr.GetOwnPlayer(), self);
    EXPECT_EQ(self->experience, 5000);
}

TEST(PlayerMgr, SortKeepsOwnAndCloseFirstThenHighestKey) {
    CPlayerMgr mgr;
    CPlayerInfo own = PlayerRecord("Own", 0);
    // closeName picks the player that sorting keeps right behind the own one.
    std::strcpy(own.closeName, "A");
    mgr.AddPlayer(own, true, true);
    mgr.AddPlayer(PlayerRecord("A", 5), false, false);
    mgr.AddPlayer(PlayerRecord("B", 9), false, false);
    mgr.AddPlayer(PlayerRecord("C", 5), false, false);
    CPlayerInfo* b = mgr.FindPlayer("B");
    mgr.SortPlayers();
    // A stays second with key 5 although B has 9. Only the rest is ordered by key, which puts B
    // before C.
    EXPECT_EQ(Names(mgr), "Own,A,B,C");
    EXPECT_EQ(mgr.FindPlayer("B"), b);
    EXPECT_STREQ(mgr.GetOwnPlayer()->name, "Own");

    // Clear() has to forget the own player too, or GetOwnPlayer() would return a record that is no
    // longer listed.
    mgr.Clear();
    EXPECT_EQ(mgr.GetOwnPlayer(), nullptr);
    mgr.AddPlayer(PlayerRecord("x", 1), false, false);
    mgr.AddPlayer(PlayerRecord("y", 3), false, false);
    mgr.AddPlayer(PlayerRecord("z", 1), false, false);
    mgr.SortPlayers();
    // x and z share key 1 and keep the order they were added in, so the sort has to be stable.
    EXPECT_EQ(Names(mgr), "y,x,z");
}

// Each call uses up one piece of the speaker that matches the dialog's choice. The item id in the
// slot decides which counter goes down, and the slot is emptied only when that counter reaches 0.
TEST(PlayerMgr, ConsumeChatItemsUsesUpTheSelectedSpeakers) {
    CPlayerMgr mgr;
    CChatSysMgr chat;  // holds the loudspeaker dialog's speaker choice
    mgr.ConsumeChatItems();  // no own player: nothing to do
    mgr.AddPlayer(PlayerRecord("Me"), true, true);
    CPlayerInfo* me = mgr.GetOwnPlayer();
    // Item 100000 is counted by itemCount100000 and item 100072 by itemCounts2[2]; slot and
    // counter have to be set together for the item to be consumed properly.
    me->useSlots[3] = {4, 100000};
    me->itemCount100000 = 2;
    me->useSlots[2] = {5, 100072};
    me->itemCounts2[2] = 1;
    chat.m_bSmallSpeaker = false;
    mgr.ConsumeChatItems();  // the second speaker kind: the small speaker stays
    EXPECT_EQ(me->itemCount100000, 2);
    // The only piece was used, 1 down to 0, so the slot is emptied along with it.
    EXPECT_EQ(me->useSlots[2].itemId, CPlayerInfo::EMPTY_ID);
    EXPECT_EQ(me->itemCounts2[2], 0);
    chat.m_bSmallSpeaker = true;
    mgr.ConsumeChatItems();
    EXPECT_EQ(me->itemCount100000, 1);
    // One piece is left after 2 went to 1, so the slot keeps its item until the next call.
    EXPECT_EQ(me->useSlots[3].itemId, 100000);
    mgr.ConsumeChatItems();
    EXPECT_EQ(me->useSlots[3].bagIndex, -1);
    // Slot 3 now holds the other speaker kind and is used up with the flag false. The item in the
    // slot decides, not the slot's number.
    me->useSlots[3] = {1, 100140};
    me->itemCounts2[0] = 3;
    chat.m_bSmallSpeaker = false;
    mgr.ConsumeChatItems();
    EXPECT_EQ(me->itemCounts2[0], 2);
    EXPECT_TRUE(CPlayerMgr::IsGroupBItem(101273));
    EXPECT_TRUE(CPlayerMgr::IsGroupBItem(101307));
    // 101283 lies between the two members above, so the group is not one continuous range of ids.
    EXPECT_FALSE(CPlayerMgr::IsGroupBItem(101283));
}

// Entries differ only by name. The fixed values are read back by the channel list test, among them
// room 4, item 1234 and stat count 8.
CMsg UserList(const std::vector<std::string>& names, uint16_t level, int32_t sortKey) {
    std::vector<UserListEntry> entries;
    for (const std::string& n : names) entries.push_back({n, level, 1, 1, 4, 1234, 1, 0, 8, sortKey});
    return UserListMsg(entries);
}

TEST(PlayerMgrMessages, ChannelListAddsNewPlayersAndUpdatesListedOnes) {
    CPlayerMgr mgr;
    CPlayerInfo known = PlayerRecord("Known");
    known.pets[1] = new CPetInfo();
    known.wornItems[0] = 10;
    // Deliberately not the 8 that the message carries, so that an overwritten count would show.
    known.statCountA = 3;
    mgr.AddPlayer(known, false, false);
    CMsg list = UserList({"Known", "New"}, 20, 6);
    mgr.OnMessage(list);
    CPlayerInfo* k = mgr.FindPlayer("Known");
    EXPECT_EQ(k->level, 20);
    EXPECT_EQ(k->gender, 1);
    EXPECT_EQ(k->roomNumber, 4);
    EXPECT_EQ(k->useSlots[1].itemId, 1234);
    EXPECT_EQ(k->listByteA, 1);
    EXPECT_EQ(k->sortKey, 6);
    EXPECT_EQ(k->inChannel, 1);
    // A listed player keeps this count, while the new one below takes the 8 from the message.
    EXPECT_EQ(k->statCountA, 3);
    EXPECT_NE(k->pets[1], nullptr);
    EXPECT_EQ(k->wornItems[0], 10);
    CPlayerInfo* n = mgr.FindPlayer("New");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->fromList, 1);
    EXPECT_EQ(n->statCountA, 8);
    EXPECT_EQ(n->inChannel, 1);
}

TEST(PlayerMgrMessages, FriendAndBlacklistMessagesSetTheirFlags) {
    CPlayerMgr mgr;
    mgr.AddPlayer(PlayerRecord("Old"), false, false);
    // The list starts with a result and a count. Each entry is a name, two bytes and a sort key.
    CMsg friends(2032);
    friends << int32_t{0} << int32_t{2} << std::string("Old") << uint8_t{1} << uint8_t{1} << int32_t{5}
            << std::string("Pal") << uint8_t{0} << uint8_t{1} << int32_t{7};
    mgr.OnMessage(friends);
    EXPECT_EQ(mgr.FindPlayer("Old")->isFriend, 1);
    EXPECT_EQ(mgr.FindPlayer("Old")->listByteA, 0);  // a listed name takes only the flags
    EXPECT_EQ(mgr.FindPlayer("Pal")->listByteB, 1);
    EXPECT_EQ(mgr.FindPlayer("Pal")->sortKey, 7);

    // Here the name comes before the result, the other way round from the list messages.
    CMsg added(2034);
    added << std::string("Buddy") << int32_t{0};
    mgr.OnMessage(added);
    EXPECT_EQ(mgr.FindPlayer("Buddy")->isFriend, 1);
    CMsg removed(2036);
    removed << std::string("Pal") << int32_t{0};
    mgr.OnMessage(removed);
    EXPECT_EQ(mgr.FindPlayer("Pal")->isFriend, 0);
    // Removing an unknown friend must not create an entry for that name, so the count is compared
    // before and after.
    const size_t count = mgr.GetCount();
    CMsg removeUnknown(2036);
    removeUnknown << std::string("Nobody") << int32_t{0};
    mgr.OnMessage(removeUnknown);
    EXPECT_EQ(mgr.GetCount(), count);

    CMsg black(2060);
    black << int32_t{0} << int32_t{2} << std::string("Old") << std::string("Foe");
    mgr.OnMessage(black);
    // The two flags exclude each other: putting a friend on the blacklist ends the friendship.
    EXPECT_EQ(mgr.FindPlayer("Old")->isFriend, 0);
    EXPECT_EQ(mgr.FindPlayer("Old")->isBlacklisted, 1);
    EXPECT_EQ(mgr.FindPlayer("Foe")->isBlacklisted, 1);
    // The result comes first in this message and the name second, unlike in 2034, 2036 and 2064.
    CMsg blackAdd(2062);
    blackAdd << int32_t{0} << std::string("Buddy");
    mgr.OnMessage(blackAdd);
    EXPECT_EQ(mgr.FindPlayer("Buddy")->isBlacklisted, 1);
    EXPECT_EQ(mgr.FindPlayer("Buddy")->isFriend, 0);
    CMsg blackDel(2064);
    blackDel << std::string("Foe") << int32_t{0};
    mgr.OnMessage(blackDel);
    EXPECT_EQ(mgr.FindPlayer("Foe")->isBlacklisted, 0);
    // A result other than 0 means the server refused, so the flag must stay as it is.
    CMsg refusedDel(2064);
    refusedDel << std::string("Old") << int32_t{3};
    mgr.OnMessage(refusedDel);
    EXPECT_EQ(mgr.FindPlayer("Old")->isBlacklisted, 1);
}

// A damaged list changes nothing: no entry of it is applied.
TEST(PlayerMgrMessages, ShortOrImpossibleListsChangeNothing) {
    struct Case {
        const char* what;
        CMsg msg;
    };
    CMsg cutChannel = UserList({"A", "B"}, 1, 1);
    CMsg shortChannel(2011);
    // Dropping 3 bytes damages only the last entry. A is still complete, and must not be added
    // either, so the whole list has to be checked before any of it is applied.
    shortChannel.WriteData(cutChannel.GetPayload(), cutChannel.GetPayloadSize() - 3);
    std::vector<Case> cases;
    cases.push_back({"channel list cut short", shortChannel});
    cases.push_back({"channel count too large", CMsg(2011) << int32_t{1000} << uint8_t{0}});
    cases.push_back({"negative friend count", CMsg(2032) << int32_t{0} << int32_t{-1}});
    // The entry ends after its first byte; the second byte and the sort key are absent.
    cases.push_back({"friend entry cut", CMsg(2032) << int32_t{0} << int32_t{1} << std::string("A") << uint8_t{1}});
    cases.push_back({"blacklist names missing", CMsg(2060) << int32_t{0} << int32_t{3} << std::string("A")});
    cases.push_back({"friend add without result", CMsg(2034) << std::string("A")});
    cases.push_back({"blacklist add without name", CMsg(2062) << int32_t{0}});
    // This message is complete and well formed. It is the result of 1 that keeps it from being
    // applied.
    cases.push_back({"refused friend list", CMsg(2032) << int32_t{1} << int32_t{1} << std::string("A") << uint8_t{0}
                                                        << uint8_t{0} << int32_t{0}});
    cases.push_back({"empty message", CMsg(2060)});
    // Every case gets a fresh manager holding only Z, so the name string shows added entries and
    // the flag shows a changed one.
    for (Case& c : cases) {
        CPlayerMgr mgr;
        mgr.AddPlayer(PlayerRecord("Z"), false, false);
        mgr.OnMessage(c.msg);
        EXPECT_EQ(Names(mgr), "Z") << c.what;
        EXPECT_EQ(mgr.FindPlayer("Z")->isFriend, 0) << c.what;
    }
}

TEST(PlayerMgrMessages, MarriagePartnerRefusalShowsItsMessage) {
    UiSession ui;
    CPlayerMgr mgr;
    mgr.AddPlayer(PlayerRecord("Wife"), false, false);
    CMsg refused(2062);
    // The refusal is the bare result -1 with no name after it, so it has to be recognised before a
    // name is read. A result of 0 without a name, as in the cases above, is dropped instead.
    refused << int32_t{-1};
    mgr.OnMessage(refused);
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetKind(), 1);
    EXPECT_EQ(box->GetText(), "对不起，无法将结婚伴侣加入黑名单！");
    EXPECT_EQ(mgr.FindPlayer("Wife")->isBlacklisted, 0);
    EXPECT_EQ(mgr.GetCount(), 1u);
}

// The router hands the player messages to the manager, whatever the state.
TEST(PlayerMgrMessages, RouterDeliversThePlayerMessages) {
    UiSession ui;
    CPlayerMgr mgr;
    // The own player comes from this message alone; nothing is added by hand before it.
    CMsg own = UserInfoMsg(UserInfoFields{});
    ui.States().OnNetMessage(own);
    ASSERT_NE(mgr.GetOwnPlayer(), nullptr);
    CMsg friends(2034);
    friends << std::string("Pal") << int32_t{0};
    ui.States().OnNetMessage(friends);
    ASSERT_NE(mgr.FindPlayer("Pal"), nullptr);
    EXPECT_EQ(mgr.FindPlayer("Pal")->isFriend, 1);
}

}  // namespace
