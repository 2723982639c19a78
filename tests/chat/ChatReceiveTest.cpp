// The server's chat messages as the lists show them and the stores keep them for the next screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatKit.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/CtlTipWindow.h"
#include "NetTestUtil.h"
#include "chat/WordFilter.h"

namespace {

// Row colours are compared as exact 32-bit values. The ones named here are used by the cases
// below, while the speaker colours stand in the table beside their own case.
constexpr uint32_t kWhite = 0xFFFFFFFF, kStaff = 0xFFF6F63C, kWhisper = 0xFF1EFFFF, kEcho = 0xFFEBBED7,
                   kFamily = 0xFF00FF00, kSystem = 0xFFFFFF00;

// One server message and what must be true after it arrives alone in a fresh kit. That is why the
// stored counts are only ever 0 or 1.
struct ReceiveCase {
    std::string what;
    plat::CMsg msg;
    // Only the lists named here are looked at, so a case makes no claim about the others.
    std::vector<std::string> lists;  // the lists the line appears in
    std::string line;
    uint32_t colour;
    uint8_t flag;
    // The sender kept with the row, which is separate from the text shown. The family broadcast
    // shows no name and still keeps "Amy", while tips and system lines keep an empty name.
    std::string name;
    // Expected store sizes after the message. A whisper counts in both the channel and the friend
    // store, and speaker lines count in none.
    size_t channelStored, friendStored, familyStored;
};

// Builds the body shared by messages 2046 and 2053. The fields are written in the order and width
// they are read, so an int32_t must not become another type. The leading 0 lets the line show: the
// refused case below sends 5 there and nothing appears. The kind picks the layout of the line: 0
// gives "[小喇叭]Amy:hi" and 1 gives "[知名度小喇叭]:hi".
plat::CMsg Speaker(uint16_t id, const std::string& sender, int32_t style, const std::string& text, uint8_t kind) {
    return plat::CMsg(id) << int32_t{0} << sender << int32_t{3} << style << text << kind;
}

TEST(ChatReceive, EachMessageBecomesItsLineInItsListsAndStores) {
    const std::vector<std::string> none;
    // In message 2018 the first number tells whether the line went through: 1 turns it into the
    // "not in this channel" notice, which no store keeps. Its last byte separates a friend line
    // (1) from a whisper (0). In message 56005 the byte picks the sentence: mode 2 uses all three
    // numbers in order (3 collected, 4 left in the mode, 9 left in the week), while 203 uses only
    // the first.
    const std::vector<ReceiveCase> cases = {
        {"channel line", ChatLine(2013, "Amy", 3, "hi"), {"AllChatList", "SecondChatList"}, "Amy:hi", kWhite, 0, "Amy", 1, 0, 0},
        {"staff line", ChatLine(2013, "GM", 8, "hi"), {"AllChatList"}, "GM:hi", kStaff, 0, "GM", 1, 0, 0},
        {"room line", ChatLine(3012, "Amy", 3, "yo"), {"AllChatList"}, "Amy:yo", kWhite, 0, "Amy", 1, 0, 0},
        {"house line", ChatLine(13067, "Amy", 3, "yo"), {"AllChatList"}, "Amy:yo", kWhite, 0, "Amy", 1, 0, 0},
        {"family room line", ChatLine(7584, "Amy", 3, "yo"), {"AllChatList"}, "Amy:yo", kWhite, 0, "Amy", 1, 0, 0},
        {"whisper", plat::CMsg(2019) << std::string("Amy") << std::string("psst"), {"FriendChatList", "AllChatList"},
         "Amy对你说:psst", kWhisper, 0, "Amy", 1, 1, 0},
        {"own friend line back", plat::CMsg(2018) << int32_t{0} << std::string("Me") << std::string("hey") << uint8_t{1},
         {"AllChatList", "SecondChatList", "FriendChatList"}, "你说:hey", kEcho, 0, "Me", 1, 1, 0},
        {"whisper to an absent player", plat::CMsg(2018) << int32_t{1} << std::string("Bob") << std::string("x") << uint8_t{0},
         {"AllChatList", "FriendChatList"}, "Bob不在当前频道", kWhisper, 0, "", 0, 0, 0},
        {"own whisper", plat::CMsg(2018) << int32_t{0} << std::string("Bob") << std::string("yo") << uint8_t{0},
         {"AllChatList", "SecondChatList", "FriendChatList"}, "你对Bob说:yo", kWhisper, 0, "Bob", 1, 1, 0},
        {"family chat", plat::CMsg(7530) << std::string("舞团") << std::string("Amy") << int32_t{3} << std::string("hi"),
         {"FamilyChatList", "AllChatList", "SecondChatList"}, "<家族>Amy:hi", kFamily, 0, "Amy", 1, 0, 1},
        {"small speaker", Speaker(2046, "Amy", 100070, "hi", 0), {"AllChatList"}, "[小喇叭]Amy:hi", 0xFFFF2525, 0, "Amy", 0, 0, 0},
        {"fame small speaker", Speaker(2046, "Amy", 100071, "hi", 1), {"AllChatList"}, "[知名度小喇叭]:hi", 0xFF6F58FF, 0, "Amy", 0, 0, 0},
        {"large speaker", Speaker(2053, "Amy", 100072, "hi", 0), {"AllChatList"}, "[大喇叭]Amy:hi", 0xFF5DFF4C, 0, "Amy", 0, 0, 0},
        {"family broadcast", Speaker(2053, "Amy", 5, "hi", 2), {"AllChatList"}, "[家族广播]hi", 0xFFFF8400, 0, "Amy", 0, 0, 0},
        {"VIP speaker", Speaker(2053, "Amy", 100891, "hi", 4), {"AllChatList"}, "[VIP大喇叭]hi", kWhite, 1, "Amy", 0, 0, 0},
        {"tip", plat::CMsg(2049) << std::string("早睡") << uint8_t{0}, {"AllChatList"}, "小贴士:早睡", kSystem, 0, "", 1, 0, 0},
        {"red tip", plat::CMsg(2049) << std::string("注意") << uint8_t{3}, {"AllChatList"}, "注意", 0xFFFF2525, 0, "", 1, 0, 0},
        {"flagged tip", plat::CMsg(2049) << std::string("公告") << uint8_t{4}, {"AllChatList"}, "公告", kWhite, 1, "", 1, 0, 0},
        {"spirit card", plat::CMsg(56005) << int32_t{0} << uint8_t{203} << int32_t{5} << int32_t{1} << int32_t{2},
         {"AllChatList"}, "恭喜您，万能聚精卡已成功帮您聚集5个星座精灵！", kSystem, 0, "", 0, 0, 0},
        {"spirits of a mode", plat::CMsg(56005) << int32_t{0} << uint8_t{2} << int32_t{3} << int32_t{4} << int32_t{9},
         {"AllChatList"}, "您在灿舞模式中收集到了3个星座精灵，本周您通过本模式还可以获得4个，本周您一共还可以获得9个。",
         kSystem, 0, "", 0, 0, 0},
        {"intimacy", plat::CMsg(58001) << std::string("Amy") << int32_t{6}, {"AllChatList"}, "您与好友Amy亲密度增加2点",
         kSystem, 0, "", 0, 0, 0},
    };
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own kit, because the store sizes and the joined rows below would
        // otherwise include the lines of earlier cases.
        ChatKit kit;
        kit.Enter(16);
        kit.Receive(c.msg);
        for (const std::string& list : c.lists) {
            const ChatRow row = kit.LastRow(list);
            std::string shown;  // a long line wraps into several rows
            // Joining every row gives back the line only because the list holds nothing but this
            // one message.
            for (const ChatRow& part : kit.Rows(list)) shown += part.text;
            EXPECT_EQ(shown, c.line) << list;
            EXPECT_EQ(row.colour, c.colour) << list;
            EXPECT_EQ(row.flag, c.flag) << list;
            EXPECT_EQ(row.name, c.name) << list;
        }
        // All three stores are checked in every case, so a line that lands in the wrong store
        // fails as well as one that is lost.
        EXPECT_EQ(kit.chat.GetChannelStore().Size(), c.channelStored);
        EXPECT_EQ(kit.chat.GetFriendStore().Size(), c.friendStored);
        EXPECT_EQ(kit.chat.GetFamilyStore().Size(), c.familyStored);
    }
}

// Covers messages that are dropped for their sender, their content, an unknown kind or a missing
// field. Message 58001 with 6 shows 2 points in the table above, and with 8 it shows nothing,
// which fits the remainder of a division by four.
TEST(ChatReceive, MessagesThatShowNothing) {
    // The family chat case differs from the one that shows only in the family name, "别家" in place
    // of "舞团". The line cut short ends before its text, so it must be dropped whole and not shown
    // with an empty text.
    const std::vector<std::pair<std::string, plat::CMsg>> cases = {
        {"a whisper from oneself", plat::CMsg(2019) << std::string("Me") << std::string("echo")},
        {"another family", plat::CMsg(7530) << std::string("别家") << std::string("Amy") << int32_t{3} << std::string("hi")},
        {"only removed emote commands", ChatLine(2013, "Amy", 3, "/赞/鱼/爱/爱")},
        {"a refused speaker line", plat::CMsg(2046) << int32_t{5}},
        {"an unknown tip kind", plat::CMsg(2049) << std::string("x") << uint8_t{9}},
        {"an unknown speaker kind", Speaker(2046, "Amy", 100070, "hi", 7)},
        {"an unknown spirit mode", plat::CMsg(56005) << int32_t{0} << uint8_t{99} << int32_t{1} << int32_t{1} << int32_t{1}},
        {"intimacy of a multiple of four", plat::CMsg(58001) << std::string("Amy") << int32_t{8}},
        {"a line cut short", plat::CMsg(2013) << std::string("Amy") << int32_t{3}},
    };
    for (const auto& [what, msg] : cases) {
        SCOPED_TRACE(what);
        ChatKit kit;
        kit.Enter(16);
        kit.Receive(msg);
        // The streamed LastRow is evaluated only when the check fails, so it is not asked for a
        // row of an empty list.
        EXPECT_TRUE(kit.Rows("AllChatList").empty()) << kit.LastRow("AllChatList").text;
        EXPECT_EQ(kit.chat.GetChannelStore().Size(), 0u);
    }
}

TEST(ChatReceive, StaffKeepEmotesAndOrdinaryPlayersLoseTheNewerOnes) {
    ChatKit kit;
    kit.Enter(16);
    kit.Receive(ChatLine(2013, "GM", 8, "/赞/鱼"));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "GM:/赞/鱼");
    // The commands stay in the row's text and are also counted as emotes. The index is that of the
    // last row, the one just received.
    EXPECT_EQ(kit.List("AllChatList")->EmoteCount(kit.List("AllChatList")->GetRowCount() - 1), 2u);
    // Only the newer command goes: "/开始" is an older one and stays, "/爱" is removed, and the two
    // characters after it close up to give "/开始你哦".
    kit.Receive(ChatLine(2013, "Amy", 3, "/开始/爱你哦"));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "Amy:/开始你哦");
}

// An ordinary player's line loses its newer emote commands before it shows, and is filtered as
// it shows: a banned word with a command inside comes out masked, in the lists, over the seats and
// on the horn. A staff line keeps its commands, drawn as pictures between the letters.
TEST(ChatReceive, LinesAreFilteredAsTheyShowAfterTheirEmotesGo) {
    // The word list is set through the class and not through the kit, so it applies to every kit
    // until it is loaded again.
    CWordFilter::LoadWordList(std::string("bad\r\nend\r\n"));
    ChatKit kit;
    kit.Seat(2, "Amy");
    kit.Enter(6);
    // The order matters here. Filtering "b/爱ad" first would find no banned word, and taking the
    // command out afterwards would show "bad" whole.
    kit.Receive(ChatLine(3012, "Amy", 3, "b/爱ad"));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "Amy:***");
    // The store holds the masked line with its sender, so the next screen replays the mask and not
    // the word.
    EXPECT_EQ(kit.chat.GetChannelStore().texts.back(), "Amy:***");
    // The seat gets the text without the "Amy:" in front, for the bubble and for the motion alike.
    EXPECT_EQ(kit.actors[2].bubbles, (std::vector<std::string>{"***"}));
    EXPECT_EQ(kit.actors[2].motions, (std::vector<std::string>{"***"}));
    kit.Receive(plat::CMsg(7530) << std::string("舞团") << std::string("Amy") << int32_t{3} << std::string("ba/鱼d"));
    EXPECT_EQ(kit.LastRow("FamilyChatList").text, "<家族>Amy:***");
    // Two commands inside one word: both must be gone before the filter looks, or the word stays
    // split.
    kit.Receive(Speaker(2046, "Amy", 100070, "b/赞a/鱼d", 0));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "[小喇叭]Amy:***");
    // The staff line keeps its command, which still splits the word, so there is no "bad" in it to
    // mask.
    kit.Receive(ChatLine(3012, "GM", 8, "b/爱ad"));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "GM:b/爱ad");
    // Replaces the list at the end, since the tests that follow in the same run share it.
    CWordFilter::LoadWordList(std::string());
}

TEST(ChatReceive, BlacklistedPlayersAreNotHeardButStrangersAre) {
    ChatKit kit;
    // The kit must already know Amy, as the result of FindPlayer is used without a check.
    kit.players.FindPlayer("Amy")->isBlacklisted = 1;
    kit.Enter(16);
    kit.Receive(ChatLine(2013, "Amy", 3, "hi"));
    EXPECT_TRUE(kit.Rows("AllChatList").empty());
    // Zed is never set up in this test, so a sender who cannot be looked up must count as not
    // blacklisted.
    kit.Receive(ChatLine(2013, "Zed", 3, "hi"));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "Zed:hi");
    // The blacklist covers whispers too. The friend list is the one to look at, because an
    // accepted whisper appears there.
    kit.Receive(plat::CMsg(2019) << std::string("Amy") << std::string("psst"));
    EXPECT_EQ(kit.Rows("FriendChatList").size(), 0u);
}

TEST(ChatReceive, TheFamilyRoomLeavesChannelLinesToItself) {
    ChatKit kit;
    kit.Enter(24);
    // On state 24 message 2013 is ignored and 7584 takes its place. The second half of the test
    // shows that the list itself does accept lines there.
    kit.Receive(ChatLine(2013, "Amy", 3, "hi"));
    EXPECT_TRUE(kit.Rows("AllChatList").empty());
    kit.Receive(ChatLine(7584, "Amy", 3, "hi"));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "Amy:hi");
}

TEST(ChatReceive, NamesAndTextsAreCutToTheClientBuffers) {
    ChatKit kit;
    kit.Enter(16);
    const std::string name = "名字很长很长的一个玩家名";  // 24 bytes: cut to 19, ending on a character
    kit.Receive(ChatLine(2013, name, 3, std::string(150, 'x')));
    const ChatRow row = kit.LastRow("AllChatList");
    // The full line is read from the store, because the list wraps a line this long and its last
    // row holds only the end of it.
    const std::string all = kit.chat.GetChannelStore().texts.back();
    // A cut at 19 bytes would split the tenth two-byte character, so nine whole ones (18 bytes)
    // remain. The text is cut from 150 to 99 bytes, which makes a line of 118 bytes with the
    // colon.
    EXPECT_EQ(all, name.substr(0, 18) + ":" + std::string(99, 'x'));
    EXPECT_EQ(row.name, name.substr(0, 16));  // the row keeps at most 16 bytes of the sender
}

TEST(ChatReceive, StoredLinesReturnOnTheNextScreenButSpeakerLinesDoNot) {
    ChatKit kit;
    kit.Enter(3);
    kit.Receive(ChatLine(2013, "Amy", 3, "lobby"));
    kit.Receive(Speaker(2046, "Amy", 100070, "horn", 0));
    kit.Receive(plat::CMsg(2019) << std::string("Amy") << std::string("psst"));
    // Releasing the panel and entering again is what a screen change does. The lists are filled
    // anew from the stores, which live on in the chat object.
    kit.chat.ReleasePanel();
    kit.Enter(16);
    std::vector<std::string> main, second, friends;
    for (const ChatRow& row : kit.Rows("AllChatList")) main.push_back(row.text);
    for (const ChatRow& row : kit.Rows("SecondChatList")) second.push_back(row.text);
    for (const ChatRow& row : kit.Rows("FriendChatList")) friends.push_back(row.text);
    // The whisper follows the lobby line in the order of arrival, and the horn line between them
    // is missing because no store took it.
    EXPECT_EQ(main, (std::vector<std::string>{"Amy:lobby", "Amy对你说:psst"}));
    // Both lists are refilled with the same stored lines.
    EXPECT_EQ(second, main);
    EXPECT_EQ(friends, (std::vector<std::string>{"Amy对你说:psst"}));
    kit.chat.ReleasePanel();
    // ReleasePanel alone keeps the stores, as shown above. ResetLists is the step that empties
    // them, so the player who logs in next starts with no old lines.
    kit.chat.ResetLists();  // a new login
    kit.Enter(3);
    EXPECT_TRUE(kit.Rows("AllChatList").empty());
}

// The stores keep the newest lines, more than a list can show: a long session neither grows them
// without end nor replays its whole past at each screen change, and the next screen's list looks
// as it would with every line kept.
TEST(ChatReceive, TheStoresKeepABoundedHistoryThatStillFillsTheNextScreen) {
    // One hundred lines more than a store holds, so exactly the lines numbered 0 to 99 must drop
    // out.
    constexpr size_t kLines = ChatLineStore::kLimit + 100;
    ChatKit kit;
    kit.Enter(3);
    // The loop stops one line short, and the last line goes through Receive.
    for (size_t i = 0; i + 1 < kLines; ++i) kit.peer.Send(ChatLine(2013, "Amy", 3, "line" + std::to_string(i)));
    kit.Receive(ChatLine(2013, "Amy", 3, "line" + std::to_string(kLines - 1)));
    const ChatLineStore& store = kit.chat.GetChannelStore();
    ASSERT_EQ(store.Size(), ChatLineStore::kLimit);
    // Texts, colours, names and flags are parallel vectors in which one index means one line. They
    // must drop their oldest entries together, or the lines would get each other's colours and
    // names.
    EXPECT_EQ(store.colours.size(), store.Size());
    EXPECT_EQ(store.names.size(), store.Size());
    EXPECT_EQ(store.flags.size(), store.Size());
    // The oldest line kept is number kLines - kLimit, which is 100.
    EXPECT_EQ(store.texts.front(), "Amy:line" + std::to_string(kLines - ChatLineStore::kLimit));
    EXPECT_EQ(store.texts.back(), "Amy:line" + std::to_string(kLines - 1));
    // The rows are copied now, because releasing the panel takes this screen's list away.
    const std::vector<ChatRow> before = kit.Rows("AllChatList");
    kit.chat.ReleasePanel();
    kit.Enter(16);
    const std::vector<ChatRow> after = kit.Rows("AllChatList");
    // The refilled list must be full, which needs a store limit of at least as many lines as the
    // list shows rows. The two size checks are ASSERTs because the loop below indexes both
    // vectors.
    ASSERT_EQ(after.size(), static_cast<size_t>(CChatSysMgr::kListRowLimit));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].text, before[i].text) << i;
    EXPECT_EQ(kit.Rows("SecondChatList").size(), after.size());
}

TEST(ChatReceive, AListKeepsTwoHundredRowsDroppingTheOldest) {
    ChatKit kit;
    kit.Enter(16);
    Ctl2D::CCtlTextList* list = kit.List("AllChatList");
    // Rows row0 to row199 fill the list exactly, so nothing has been dropped yet.
    for (int i = 0; i < 200; ++i) kit.chat.AddLine(list, "row" + std::to_string(i), 0xFFFFFFFF, "Amy", false);
    EXPECT_EQ(list->GetRowCount(), 200);
    // A line that wraps into two rows: the two oldest go, so the list stays at 200.
    kit.chat.AddLine(list, std::string(60, 'w'), 0xFFFFFFFF, "Bob", false);
    EXPECT_EQ(list->GetRowCount(), 200);
    EXPECT_EQ(kit.Rows("AllChatList").front().text, "row2");
    // A single new row pushes out a single old one, so row2 goes. The sender may be null for a
    // line that nobody spoke.
    kit.chat.AddLine(list, "last", 0xFFFFFFFF, nullptr, false);
    EXPECT_EQ(list->GetRowCount(), 200);
    EXPECT_EQ(kit.Rows("AllChatList").front().text, "row3");
    kit.chat.AddLine(nullptr, "nowhere", 0, nullptr, false);  // a screen without that list
}

TEST(ChatReceive, AWhisperSetsTheReplyShortcut) {
    ChatKit kit;
    kit.Enter(16);
    ASSERT_TRUE(kit.ui.Type("ChatEdit", "/r "));
    // The shortcut is replaced in Update and not while the keys arrive, so the test has to run
    // this step after typing.
    kit.chat.Update();  // the screen's frame step
    // With no one to answer, the shortcut is still taken out of the box and no empty brackets are
    // left behind.
    EXPECT_EQ(kit.EditText(), "");  // nobody whispered yet
    kit.Receive(plat::CMsg(2019) << std::string("Amy") << std::string("psst"));
    ASSERT_TRUE(kit.ui.Type("ChatEdit", "/r "));
    kit.chat.Update();
    EXPECT_EQ(kit.EditText(), "[Amy] ");
    // The mode menu's reply entry, opened by the mode button.
    ASSERT_TRUE(kit.ui.Click("chatmode"));
    ASSERT_TRUE(kit.ui.Click("chatmode_talkback"));
    // The box already held the prefix, and picking the entry must not add a second one.
    EXPECT_EQ(kit.EditText(), "[Amy] ");
}

TEST(ChatReceive, ChatListsOfThePlayScreensHideTenSecondsAfterTheLastLine) {
    ChatKit kit;
    kit.Enter(10);
    ASSERT_TRUE(kit.ui.Click("chatmode"));  // the mode menu
    ASSERT_TRUE(kit.ui.Click("chatmode_cur"));
    kit.Receive(ChatLine(3012, "Amy", 3, "hi"));
    EXPECT_TRUE(kit.List("AllChatList")->IsVisible());
    EXPECT_FALSE(kit.List("FriendChatList")->IsVisible());
    // At nine seconds the list must still be there, and the next second brings the total to ten,
    // at which it hides. Time passes in Frames, but visibility is checked after Update.
    kit.Frames(1, 9000);
    kit.chat.Update();
    EXPECT_TRUE(kit.List("AllChatList")->IsVisible());
    kit.Frames(1, 1000);
    kit.chat.Update();
    EXPECT_FALSE(kit.List("AllChatList")->IsVisible());
}

TEST(ChatReceive, SeatPlayersSpeakInBubblesInTheRoom) {
    ChatKit kit;
    kit.Seat(2, "Amy");
    CPlayerInfo& bob = kit.Seat(4, "Bob");
    CPetInfo* pet = new CPetInfo();
    pet->petValueA = 1000001;
    // The same pet object is both in the bag slot and current, not a copy of it.
    bob.pets[0] = pet;
    bob.currentPet = pet;
    kit.Enter(6);
    kit.Receive(ChatLine(3012, "Amy", 3, "抱抱"));
    kit.Receive(ChatLine(3012, "Bob", 3, "高兴"));
    // A match that ignored case would give actor 2 a second bubble, and the exact comparison with
    // a single entry below would fail.
    kit.Receive(ChatLine(3012, "amy", 3, "other case"));  // names are compared exactly
    EXPECT_EQ(kit.actors[2].bubbles, (std::vector<std::string>{"抱抱"}));
    EXPECT_EQ(kit.actors[2].motions, (std::vector<std::string>{"抱抱"}));
    // Amy is given no pet here and gets a bubble and a motion but no emote. Bob has a current pet,
    // and his line arrives as an emote too.
    EXPECT_TRUE(kit.actors[2].emotes.empty());
    EXPECT_EQ(kit.actors[4].bubbles, (std::vector<std::string>{"高兴"}));
    EXPECT_EQ(kit.actors[4].emotes, (std::vector<std::string>{"高兴"}));
    // The actor of a seat that said nothing must stay silent.
    EXPECT_TRUE(kit.actors[0].bubbles.empty());
}

TEST(ChatReceive, TheOwnSpeakerLineUsesUpTheSpeakerAndUpdatesTheTip) {
    ChatKit kit;
    kit.Own().useSlots[3] = ItemUseSlot{2, 100000};
    kit.Own().itemCount100000 = 2;
    kit.Enter(3);
    // The count falls when the server sends the own line back, recognised by the own name "Me".
    // The first echo takes it from 2 to 1 and leaves the slot equipped.
    kit.Receive(Speaker(2046, "Me", 100070, "one", 0));
    EXPECT_EQ(kit.Own().itemCount100000, 1);
    EXPECT_EQ(kit.Own().useSlots[3].itemId, 100000);
    kit.Receive(Speaker(2046, "Me", 100070, "two", 0));
    EXPECT_EQ(kit.Own().itemCount100000, 0);
    // The second echo uses the last speaker, so the slot is cleared in both fields. Leaving either
    // one set would keep a used-up item in the slot.
    EXPECT_EQ(kit.Own().useSlots[3].itemId, CPlayerInfo::EMPTY_ID);
    EXPECT_EQ(kit.Own().useSlots[3].bagIndex, -1);
    auto* tip = dynamic_cast<Ctl2D::CCtlTipWindow*>(kit.Control("ChatSendButton")->GetTip());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetTextLabel()->GetText(), "没有喇叭");
}

// The horn counts come from the server's price answer, whatever it claims, and stay in range as
// the own horn lines come back: no count runs under, and an echo at 0 leaves it at 0.
TEST(ChatReceive, TheOwnHornCountsStayInRange) {
    // The counts arrive unsigned but are kept signed. 0x80000000 is one more than INT32_MAX, so it
    // is held at 2147483647, and the two echoes below bring it to 2147483645. A count of 1 reaches
    // 0 with the first echo and stays there with the second.
    const struct {
        uint32_t smallOwned;
        int32_t afterEcho;
        std::string tip;
    } cases[] = {
        {0x80000000u, INT32_MAX - 2, "剩余小喇叭个数: 2147483645"},
        {0xFFFFFFFFu, INT32_MAX - 2, "剩余小喇叭个数: 2147483645"},
        {1, 0, "没有喇叭"},
        {0, 0, "没有喇叭"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smallOwned);
        ChatKit kit;
        kit.Own().useSlots[3] = ItemUseSlot{2, 100000};
        kit.Enter(3);
        // The price answer is received while the speaker dialog is open, so the dialog must exist
        // first.
        kit.ui.Mgr().OpenLoudSpeakerDialog();
        kit.Frames(2);
        ASSERT_NE(kit.chat.GetLoudSpeakerDlg(), nullptr);
        plat::CMsg prices(2154);
        // After the first three fields come pairs whose second number is the owned count: 5 with
        // the small speakers, 8 with the large ones, then one pair for each of the four pens.
        prices << int32_t{0} << uint8_t{1} << int32_t{100} << uint32_t{5} << c.smallOwned << uint32_t{8}
               << uint32_t{0x80000000u};
        for (int pen = 0; pen < 4; ++pen) prices << uint32_t{3} << uint32_t{0xFFFFFFFFu};
        kit.Receive(prices);
        // Checked before the echoes, because a claim of 0x80000000 taken over bit for bit would
        // already be negative here.
        EXPECT_GE(kit.Own().itemCount100000, 0);
        EXPECT_EQ(kit.Own().itemCounts2[0], INT32_MAX);
        // The four pens fill entries 1 to 4, so the loop starts at 1.
        for (int pen = 1; pen < 5; ++pen) EXPECT_EQ(kit.chat.m_penStocks[pen], INT32_MAX) << pen;
        kit.Receive(Speaker(2046, "Me", 100070, "one", 0));
        kit.Receive(Speaker(2046, "Me", 100070, "two", 0));
        EXPECT_EQ(kit.Own().itemCount100000, c.afterEcho);
        auto* tip = dynamic_cast<Ctl2D::CCtlTipWindow*>(kit.Control("ChatSendButton")->GetTip());
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->GetTextLabel()->GetText(), c.tip);
    }
}

// The equipped item decides which count the tip shows: 100000 takes itemCount100000 and 100140
// takes itemCounts2[0]. Both counts are set in every case and differ, so reading the wrong one
// shows. With an empty slot the tip reports no speaker even though both counts are above zero.
TEST(ChatReceive, TheSpeakerTipTellsTheSpeakersLeft) {
    const struct {
        int32_t equipped;
        int state;
        std::string tip;
    } cases[] = {{100000, 3, "剩余小喇叭个数: 4"}, {100140, 3, "剩余大喇叭个数: 7"}, {CPlayerInfo::EMPTY_ID, 3, "没有喇叭"},
                 {100000, 16, ""}};  // the hall leaves the tip alone
    for (const auto& c : cases) {
        ChatKit kit;
        // Slot and counts are set before Enter, since entering the screen is the only step here
        // that can write the tip.
        kit.Own().useSlots[3] = ItemUseSlot{1, c.equipped};
        kit.Own().itemCount100000 = 4;
        kit.Own().itemCounts2[0] = 7;
        kit.Enter(c.state);
        auto* tip = dynamic_cast<Ctl2D::CCtlTipWindow*>(kit.Control("ChatSendButton")->GetTip());
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->GetTextLabel()->GetText(), c.tip) << c.equipped << " on " << c.state;
    }
}

}  // namespace
