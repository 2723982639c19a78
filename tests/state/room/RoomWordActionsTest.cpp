// The own player speaks through the name tag over the own character in the waiting room, at the
// keyboard: Enter on the empty chat line opens the tag's input, the typed line goes in, Enter
// confirms it, and the line's word action and the line itself go to the server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "ActorFixture.h"
#include "ChatLayouts.h"
#include "RoomBodyClicks.h"
#include "chat/ChatInputRules.h"
#include "chat/ChatSysMgr.h"
#include "state/room/RoomChatBubbles.h"

namespace {

std::vector<ChatFile> RoomTagChatFiles() {
    std::vector<ChatFile> files = BubblePictureFiles();
    for (ChatFile& file : ChatPopMenuLayouts()) files.push_back(std::move(file));
    return files;
}

class RoomTagTypingTest : public RoomBodyClicksTest {
protected:
    RoomTagTypingTest() : RoomBodyClicksTest("甲", RoomTagChatFiles()) { own->gender = 1; }

    Ctl2D::CCtlChatBubble* OwnTag() {
        const CRoomChatBubbles* bubbles = State() ? State()->GetChatBubbles() : nullptr;
        return bubbles ? bubbles->StackOf(Room().ownSeat, *own) : nullptr;
    }
    std::string ChatLine() {
        auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(State()->Control("ChatEdit"));
        return edit ? edit->GetText() : "<none>";
    }
    // The player's Enter on the empty chat line, the line typed, Enter; then the game clock passes
    // the chat's flood interval and the pose pause.
    void Say(const std::string& line) {
        ASSERT_TRUE(ui.PressKey("Return"));
        ui.TypeText(line);
        ASSERT_TRUE(ui.PressKey("Return"));
        ui.Frames(1, 8100);
    }

    CChatSysMgr chat;  // the client's chat manager, which the room attaches its panel to
};

// The keys reach the own tag: its input opens on Enter, holds what is typed (the chat line stays
// empty), and closes and empties on the confirming Enter, which sends the line.
TEST_F(RoomTagTypingTest, EnterOnTheEmptyChatLineOpensTheOwnTagForTheTypedLine) {
    EnterRoom();
    ui.Frames(5);
    Ctl2D::CCtlChatBubble* tag = OwnTag();
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(ui.Click("ChatEdit"));
    EXPECT_FALSE(tag->GetEdit()->IsShown());
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_TRUE(tag->GetEdit()->IsShown());
    ui.TypeText("hello");
    EXPECT_EQ(tag->GetEdit()->GetText(), "hello");
    EXPECT_EQ(ChatLine(), "");
    peer.Expect(3011).Text("hello");
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(tag->GetEdit()->IsShown());
    EXPECT_EQ(tag->GetEdit()->GetText(), "");
    ExpectNothingSent();
}

// The typed line's word action goes out before the line: (dress, line) -> requests, in order.
TEST_F(RoomTagTypingTest, TypedWordsSendTheirActionsBeforeTheLine) {
    struct Row {
        std::function<void(CPlayerInfo&)> dress;
        std::string line;
        std::function<void(ScriptedPeer&)> expect;  // what goes out before the line itself (3011)
        bool lineGoes = true;
    };
    const Row rows[] = {
        {[](CPlayerInfo& p) { p.wornItems[4] = 4226; }, "打", [](ScriptedPeer& s) { s.Expect(3040).U8(0).U32(1u); }},
        {[](CPlayerInfo& p) { p.wornItems[4] = 11104; }, "打PP", [](ScriptedPeer& s) { s.Expect(3040).U8(100).U32(1u); }},
        {[](CPlayerInfo& p) { p.useSlots2[1].itemId = 555; }, "抱", [](ScriptedPeer& s) { s.Expect(3034).U8(1); }},
        {[](CPlayerInfo& p) { p.wornItems[4] = 28489; }, "糖果", [](ScriptedPeer&) {}},
        {[](CPlayerInfo&) {}, CChatInputRules::GetCharacterCode(4), [](ScriptedPeer& s) { s.Expect(3053).U8(4); }, false},
    };
    EnterRoom();
    ui.Frames(5);
    ASSERT_NE(OwnTag(), nullptr);
    ASSERT_TRUE(ui.Click("ChatEdit"));
    for (const Row& row : rows) {
        for (int32_t& item : own->wornItems) item = CPlayerInfo::EMPTY_ID;
        own->useSlots2[1].itemId = CPlayerInfo::EMPTY_ID;
        row.dress(*own);
        row.expect(peer);
        if (row.lineGoes) peer.Expect(3011).Text(row.line);
        Say(row.line);
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << row.line;
        ASSERT_TRUE(peer.WaitDone()) << row.line;
    }
    ExpectNothingSent();
}

// A pet of the kinds that hear lines (1000122 on) is told every typed line, its word's index or 12,
// before the pose and the line; a pose word within the pause (8 s) after the server's yes to the
// last pose sends no pose.
TEST_F(RoomTagTypingTest, ThePetHearsEveryLineAndThePosePauseHoldsTheNextPose) {
    GiveActorPet(*own, 1000122);
    own->useSlots2[1].itemId = 555;  // owns pose 1
    EnterRoom();
    ui.Frames(1, 8100);  // past the pose pause that starts with the room
    ASSERT_NE(OwnTag(), nullptr);
    ASSERT_TRUE(ui.Click("ChatEdit"));
    const auto say = [&](const std::string& line, uint32_t thenMs) {
        ASSERT_TRUE(ui.PressKey("Return"));
        ui.TypeText(line);
        ASSERT_TRUE(ui.PressKey("Return"));
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << line;
        ASSERT_TRUE(peer.WaitDone()) << line;
        ui.Frames(1, thenMs);
    };
    peer.Expect(11028).U32(41).U8(5);
    peer.Expect(3034).U8(1);
    peer.Expect(3011).Text("抱");
    say("抱", 0);
    // The server's yes to the pose starts the pause.
    Send(CMsg(3035) << int32_t{0} << uint8_t{1});
    ui.Frames(1, 3100);  // past the flood interval, within the pose pause
    peer.Expect(11028).U32(41).U8(5);
    peer.Expect(3011).Text("抱");
    say("抱", 8100);
    peer.Expect(11028).U32(41).U8(12);
    peer.Expect(3011).Text("你好");
    say("你好", 8100);
    ExpectNothingSent();
}

// A monkey code typed replaces the line with its expression request (3038) and says nothing.
TEST_F(RoomTagTypingTest, AMonkeyCodeSendsItsExpressionInPlaceOfTheLine) {
    EnterRoom();
    ui.Frames(5);
    ASSERT_NE(OwnTag(), nullptr);
    ASSERT_TRUE(ui.Click("ChatEdit"));
    peer.Expect(3038).U8(3).U8(1);
    Say(CChatInputRules::GetMonkeyCode(13));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(OwnTag()->GetEdit()->GetText(), "");
    ExpectNothingSent();
}

}  // namespace
