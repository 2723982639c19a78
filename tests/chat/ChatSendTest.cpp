// What a typed line becomes on each screen and in each chat mode, as the scripted server reads it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChatKit.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlTextList.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"

namespace {

enum class Mode { Channel, Friend, Family };

struct SendCase {
    std::string line;
    int state;
    Mode mode;
    std::function<void(ScriptedPeer&)> expect;  // what the server reads, in order
    std::string editAfter;
};

void Channel(ScriptedPeer& peer, uint16_t id, const std::string& line) { peer.Expect(id).Text(line); }

// The panel's shown mode button opens the mode menu; its entry picks the mode.
void PickChatMode(ChatKit& kit, const char* entry) {
    for (const char* mode : {"chatmode", "friendchatmode", "Familychatmode"})
        if (kit.ui.CanClick(mode)) {
            ASSERT_TRUE(kit.ui.Click(mode));
            break;
        }
    ASSERT_TRUE(kit.ui.Click(entry));
}

// Empties the chat box with Backspace and types `text` into it.
void Retype(ChatKit& kit, const std::string& text) {
    ASSERT_TRUE(kit.ui.Click("ChatEdit"));
    for (int i = 0; i < 300 && !kit.EditText().empty(); ++i) ASSERT_TRUE(kit.ui.PressKey("Backspace"));
    kit.ui.TypeText(text);
}

// The expression button opens the emote panel; emote p * 24 + i is button i of page p of the
// plain emotes, 100 + i button i of the character tab, 50 + 10 * k + i button i of the monkey
// tab's page for monkey kind k - 1 (the first page: the only kind owned).
void PickEmote(ChatKit& kit, int number) {
    ASSERT_TRUE(kit.ui.Click("expression"));
    if (number >= 100) {
        ASSERT_TRUE(kit.ui.Click("CharacterExp"));
        ASSERT_TRUE(kit.ui.Click("BtCharacterExpSel_" + std::to_string(number - 100)));
    } else if (number >= 50) {
        ASSERT_TRUE(kit.ui.Click("MonkeyExp"));
        ASSERT_TRUE(kit.ui.Click("BtMonkeyExpSel_" + std::to_string(number % 10)));
    } else {
        if (kit.ui.CanClick("NormalExp")) {
            ASSERT_TRUE(kit.ui.Click("NormalExp"));  // back to the first page
        }
        for (int page = 0; page < number / 24; ++page) ASSERT_TRUE(kit.ui.Click("nextexp"));
        ASSERT_TRUE(kit.ui.Click("BtExpSel_" + std::to_string(number % 24)));
    }
}

// The screens hand the keys pressed on them to the chat (the lobby and the rooms from their key
// catcher): the panel's window stands in for that screen here.
struct ChatKeyForwarder {
    explicit ChatKeyForwarder(ChatKit& kit) : chat(kit.chat) {
        Ctl2D::CCtlBase* panel = kit.Control("win4");
        EXPECT_NE(panel, nullptr);
        if (panel) panel->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &ChatKeyForwarder::On));
    }
    void On(uint32_t key, uint32_t, Ctl2D::CCtlElement*) { chat.OnKeyDown(static_cast<int32_t>(key)); }
    CChatSysMgr& chat;
};

TEST(ChatSend, LinesGoOutAsTheScreenAndTheChatModeSay) {
    const std::vector<SendCase> cases = {
        {"hello", 16, Mode::Channel, [](ScriptedPeer& p) { Channel(p, 2012, "hello"); }, ""},
        {"hello", 4, Mode::Channel, [](ScriptedPeer& p) { Channel(p, 2012, "hello"); }, ""},
        {"hello", 24, Mode::Channel, [](ScriptedPeer& p) { Channel(p, 7583, "hello"); }, ""},
        {"hello", 26, Mode::Channel, [](ScriptedPeer& p) { Channel(p, 13066, "hello"); }, ""},
        {"hello", 3, Mode::Channel, [](ScriptedPeer& p) { Channel(p, 3011, "hello"); }, ""},
        {"hello", 10, Mode::Channel, [](ScriptedPeer& p) { Channel(p, 3011, "hello"); }, ""},
        {"[Amy] hi", 16, Mode::Channel, [](ScriptedPeer& p) { p.Expect(2017).Text("Amy").Text("hi").U8(0); }, "[Amy] "},
        {"[Me] hi", 16, Mode::Channel, [](ScriptedPeer&) {}, ""},
        {"/家族 hi", 16, Mode::Channel, [](ScriptedPeer& p) { p.Expect(7529).Text("舞团").Text("hi"); }, "/家族 "},
        {"hello", 16, Mode::Family, [](ScriptedPeer& p) { p.Expect(7529).Text("舞团").Text("hello"); }, "/家族 "},
        {"[Amy] hi", 16, Mode::Family, [](ScriptedPeer& p) { p.Expect(2017).Text("Amy").Text("hi").U8(0); }, "[Amy] "},
        {"hello", 16, Mode::Friend,
         [](ScriptedPeer& p) {
             p.Expect(2017).Text("Me").Text("hello").U8(1);
             p.Expect(2017).Text("Amy").Text("hello").U8(1);  // Bob is no player the client knows
         },
         ""},
        {"/yo07", 6, Mode::Channel, [](ScriptedPeer& p) { p.Expect(3038).U8(2).U8(0); }, ""},
        {"/yo07", 16, Mode::Channel, [](ScriptedPeer&) {}, ""},
        {"/hk03", 16, Mode::Channel, [](ScriptedPeer& p) { p.Expect(3053).U8(2); }, ""},
        {"/hk03", 26, Mode::Channel, [](ScriptedPeer& p) { Channel(p, 13066, "/hk03"); }, ""},
        // A 17-byte name is no whisper: the line goes out as it is.
        {"[12345678901234567] x", 16, Mode::Channel,
         [](ScriptedPeer& p) { Channel(p, 2012, "[12345678901234567] x"); }, ""},
        // Whisper and family lines stay in the love house's edit box.
        {"[Amy] hi", 26, Mode::Channel, [](ScriptedPeer&) {}, "[Amy] hi"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.line + " on state " + std::to_string(c.state));
        ChatKit kit;
        kit.Enter(c.state);
        if (c.mode == Mode::Friend) PickChatMode(kit, "chatmode_friend");
        if (c.mode == Mode::Family) PickChatMode(kit, "chatmode_family");
        c.expect(kit.peer);
        kit.Send(c.line);
        kit.ExpectNothingMore();
        EXPECT_TRUE(kit.Done());
        EXPECT_EQ(kit.EditText(), c.editAfter);
    }
}

TEST(ChatSend, WithoutAFamilyAFamilyLineStaysHomeWithANotice) {
    ChatKit kit;
    kit.Own().familyByteB = 0;
    kit.Enter(16);
    kit.Send("/家族 hi");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
    for (const char* list : {"FamilyChatList", "AllChatList", "SecondChatList"}) {
        EXPECT_EQ(kit.LastRow(list).text, "你没有家族") << list;
        EXPECT_EQ(kit.LastRow(list).colour, 0xFF00FF00u);
    }
    EXPECT_TRUE(kit.List("FamilyChatList")->IsVisible());
    EXPECT_EQ(kit.EditText(), "/家族 hi");
}

TEST(ChatSend, TheFloodGuardDropsQuickLinesAndWarnsOfRepeats) {
    ChatKit kit;
    kit.Enter(16);
    kit.peer.Expect(2012).Text("one");
    kit.Send("one");
    kit.Frames(1, 500);
    kit.Send("two");  // another line within a second: dropped without a word
    EXPECT_EQ(kit.EditText(), "two");
    kit.Frames(1, 600);
    Retype(kit, "one");  // the same line within three seconds: a warning
    ASSERT_TRUE(kit.ui.PressKey("Return"));
    EXPECT_EQ(kit.LastRow("AllChatList").text, "请休息片刻，禁止刷屏！");
    EXPECT_EQ(kit.LastRow("AllChatList").colour, 0xFFFFFF00u);
    kit.Frames(1, 2000);
    kit.peer.Expect(2012).Text("one");
    ASSERT_TRUE(kit.ui.PressKey("Return"));  // the line stayed in the box
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST(ChatSend, SentLinesPassTheWordFilterAndTheHistoryKeepsTheTwentyNewest) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    ChatKit kit;
    kit.Enter(16);
    kit.peer.Expect(2012).Text("你是**");  // a star for each character
    kit.Send("你是坏蛋");
    for (int i = 1; i <= 20; ++i) {
        kit.Frames(1, 3100);
        kit.peer.Expect(2012).Text("line" + std::to_string(i));
        kit.Send("line" + std::to_string(i));
    }
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
    const std::vector<std::string>& history = kit.chat.GetHistory();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "line1");  // the filtered line went first, as typed
    EXPECT_EQ(history.back(), "line20");
    CWordFilter::LoadWordList(std::string());
}

// Receivers take the newer emote commands out of ordinary players' lines: a banned word with one
// inside would pass the filter and show whole. Such a line goes out filtered as it will be shown;
// any other keeps its commands.
TEST(ChatSend, ABannedWordSplitByAnEmoteCommandIsFilteredAsItWillShow) {
    CWordFilter::LoadWordList(std::string("bad\r\n坏蛋\r\nend\r\n"));
    const struct {
        std::string typed;
        std::string sent;
    } cases[] = {
        {"b/爱ad", "***"},
        {"so 坏/鱼/赞蛋 it is", "so ** it is"},
        {"/爱you", "/爱you"},            // no banned word: the command travels
        {"bad/爱", "***/爱"},            // already caught as typed
        {"b/开始ad", "b/开始ad"},        // an older command stays in every line: no word forms
    };
    ChatKit kit;
    kit.Enter(16);
    for (const auto& c : cases) {
        kit.Frames(1, 3100);
        kit.peer.Expect(2012).Text(c.sent);
        kit.Send(c.typed);
    }
    // A whisper and a horn line take the same way.
    kit.Frames(1, 3100);
    kit.peer.Expect(2017).Text("Amy").Text("***").U8(0);
    kit.Send("[Amy] b/爱ad");
    kit.Own().useSlots[3] = ItemUseSlot{3, 100000};
    kit.Own().itemCount100000 = 2;
    kit.Frames(1, 5100);
    Retype(kit, "b/爱ad");  // the whisper's name stayed in the box
    kit.peer.Expect(2045).Field<int32_t>(100069).Text("***").Field<int32_t>(0);
    kit.Click("ChatSendButton");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
    CWordFilter::LoadWordList(std::string());
}

TEST(ChatSend, UpAndDownWalkTheHistory) {
    ChatKit kit;
    kit.Enter(16);
    Ctl2D::CCtlEdit* edit = kit.Edit();
    ChatKeyForwarder keys(kit);
    ASSERT_TRUE(kit.ui.PressKey("Return"));  // Enter gives the chat line the typing
    ASSERT_TRUE(kit.ui.PressKey("Up"));
    EXPECT_EQ(kit.EditText(), "");  // no history yet
    kit.peer.Expect(2012).Text("first");
    kit.peer.Expect(2012).Text("second");
    kit.Send("first");
    kit.Frames(1, 3100);
    kit.Send("second");
    ASSERT_EQ(Ctl2D::GetFocusedEdit(), edit);
    const struct {
        const char* key;
        std::string text;
    } walk[] = {{"Up", "second"}, {"Up", "first"}, {"Up", "first"}, {"Down", "second"}, {"Down", "second"}};
    for (const auto& step : walk) {
        ASSERT_TRUE(kit.ui.PressKey(step.key));
        EXPECT_EQ(kit.EditText(), step.text) << step.key;
    }
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
    // After a line went out, Down empties the box.
    kit.chat.ResetLists();
    EXPECT_EQ(kit.chat.GetHistory().size(), 2u);  // a new login keeps the history
}

TEST(ChatSend, TheSpeakerButtonSendsWithTheEquippedSpeaker) {
    ChatKit kit;
    kit.Enter(16);
    kit.Frames(1, 3100);  // the speaker flood guard starts counting from zero
    // No speaker equipped: the message box tells where to buy one.
    ASSERT_TRUE(kit.ui.Type("ChatEdit", "喇叭话"));
    kit.Click("ChatSendButton");
    ASSERT_NE(kit.ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(kit.ui.Mgr().GetMessageBox()->GetText(),
              "您没有装备喇叭道具\r\n\r\n\r\n请到商城道具店购买，并在道具包中装备喇叭");
    ASSERT_TRUE(kit.ui.AnswerBox("Dialog-Close"));
    for (int i = 0; i < 50 && kit.ui.Mgr().GetMessageBox(); ++i) kit.Frames(1);
    // The small speaker with no small ones left but one large one still goes out as a small line.
    kit.Own().useSlots[3] = ItemUseSlot{3, 100000};
    kit.Own().itemCount100000 = 0;
    kit.Own().itemCounts2[0] = 1;
    kit.peer.Expect(2045).Field<int32_t>(100069).Text("喇叭话").Field<int32_t>(0);
    kit.Click("ChatSendButton");
    EXPECT_EQ(kit.EditText(), "");
    EXPECT_EQ(kit.chat.GetLastSpeakerStyle(), 100069u);
    // With the large speaker and a pen as style the large line carries the pen.
    kit.Frames(1, 5100);
    kit.Own().useSlots[3] = ItemUseSlot{3, 100140};
    kit.Own().useSlots[2] = ItemUseSlot{4, 100071};
    ASSERT_TRUE(kit.ui.Type("ChatEdit", "大喇叭"));  // the line sent before stays gone
    EXPECT_EQ(kit.EditText(), "大喇叭");
    kit.peer.Expect(2052).Field<int32_t>(100071).Text("大喇叭").Field<int32_t>(0);
    kit.Click("ChatSendButton");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST(ChatSend, EmotePicksAddToTheLineOrGoOutOnTheirOwn) {
    ChatKit kit;
    kit.Own().kindItems33[0] = 9001;  // the first monkey kind
    kit.Own().kindItems39[6] = 9002;  // the character page
    kit.Enter(6);
    kit.peer.Expect(3011).Text("/GO");
    PickEmote(kit, 1);  // empty line in the room: the emote goes out
    ASSERT_TRUE(kit.ui.Type("ChatEdit", "hi"));
    PickEmote(kit, 1);
    EXPECT_EQ(kit.EditText(), "hi/GO");
    kit.peer.Expect(3038).U8(1).U8(3);
    PickEmote(kit, 53);
    kit.peer.Expect(3053).U8(4);
    PickEmote(kit, 104);
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
    // A long line is cut at 259 bytes, never split inside a character.
    Retype(kit, std::string(258, 'a'));
    PickEmote(kit, 0);  // "/开始": five bytes, only the slash fits
    EXPECT_EQ(kit.EditText(), std::string(258, 'a') + "/");
}

}  // namespace
