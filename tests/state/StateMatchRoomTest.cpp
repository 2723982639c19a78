// The contest waiting rooms (states 7 and 8) against a scripted server: the entry messages per
// room and seat, the removal before entry, Escape and the leave answer, the speed and hit-effect
// steppers, the starts with their team codes and note blocks, the stage contest start, the
// countdown with its beeps and the stage's delayed entry notices, and the leave without effects.
#include "state/matchroom/StateMatchRoom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlTextList.h"
#include "ChatKit.h"
#include "ChatLayouts.h"
#include "DlgBase.h"
#include "dialog/refine/RefineDlg.h"
#include "MatchRoomLayouts.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoLayouts.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "SocialLayouts.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/RoomInfo.h"
#include "dialog/room/MusicSelDlg.h"
#include "dialog/LoginDlg.h"
#include "scene/DressTable.h"
#include "state/ContestCountdown.h"
#include "state/matchroom/MatchRoomHeadTag.h"
#include "state/room/RoomChatBubbles.h"
#include "state/room/RoomPopMenu.h"
#include "state/room/StateRoom.h"
#include "state/social/SocialReplies.h"
#include "system/InstanceMgr.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// The comparison is exact, with no tolerance. It suits a position that was set straight from the
// slot table; one reached by walking steps and float arithmetic would not be expected to match to
// the last bit.
bool SameSlot(const plat::D3DXVECTOR3& a, const plat::D3DXVECTOR3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Builds a message whose whole body is one 32-bit value. The tests use it both for result codes,
// where 0 accepts and another value refuses, and for the countdown's deadline in server
// milliseconds.
CMsg MatchU32Msg(uint16_t id, uint32_t value) {
    CMsg msg(id);
    msg << value;
    return msg;
}

// Collects the layouts the UI session needs before the state can build its screen: the room itself
// and its pop menu, then the profile, social, bubble and chat menu files. The options shape the
// room screen alone, so a test changes that screen without touching the shared ones.
std::vector<std::pair<std::string, std::string>> MatchLayouts(const MatchRoomLayoutOptions& options) {
    std::vector<std::pair<std::string, std::string>> layouts = {MatchRoomScreenLayout(options), RoomPopMenuLayout()};
    for (PlayerInfoFile& file : PlayerInfoLayouts()) layouts.emplace_back(std::move(file));
    for (SocialFile& file : SocialPopMenuLayouts()) layouts.emplace_back(std::move(file));
    for (ChatFile& file : BubblePictureFiles()) layouts.emplace_back(std::move(file));
    for (ChatFile& file : ChatPopMenuLayouts()) layouts.emplace_back(std::move(file));
    return layouts;
}

// Ids 7 and 8 are the only ones that get a real room. Each other id, such as the lobby or the play
// states 11 and 12, becomes a RecordingState, so a test can follow a transition to its end without
// loading the target's screen.
void MatchStates(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == 7) return new CStateMatchRoom();
        if (id == 8) return new CStateMatchRoom_Stage();
        return new RecordingState();
    });
}

// Common ground for the room tests. The constructor fills the player and room records while no
// room state exists yet; a test then adjusts them, calls Enter, and drives the room through
// scripted messages, clicks or direct calls. Settings that entry itself reads, such as the own
// seat, have to be changed before Enter.
class StateMatchRoomTest : public RoomSessionTest<CStateMatchRoom> {
protected:
    explicit StateMatchRoomTest(const MatchRoomLayoutOptions& options = {})
        : RoomSessionTest(MatchLayouts(options), nullptr, MatchStates) {
        // The own record has to be registered before the last line of this constructor, because
        // Seat writes the team and room number through the pointer it is given.
        CPlayerInfo record;
        std::strcpy(record.name, "选手甲");
        CPlayerMgr::Instance()->AddPlayer(record, true, true);
        // These values decide what the entry test reads on the screen: contest mode 2 shows
        // "matchmode2", scene 4 shows "scene4", and speed index 0 reads "1.0". Changing one here
        // means changing the expected texts too.
        CRoomInfo& r = Room();
        r.Reset();
        r.channelGroup = 5;
        r.roomNumber = 9;
        std::strcpy(r.roomName, "赛场");
        std::strcpy(r.channelGroupName, "赛事");
        // Own seat and master seat are equal, so by default the player is the master and a dancer.
        // Tests about guests or onlookers overwrite ownSeat and leave masterSeat at 0.
        r.ownSeat = 0;
        r.masterSeat = 0;
        r.contestModeIndex = 2;
        r.sceneId = 4;
        r.speedIndex = 0;
        r.hitEffect = 0;
        r.keyboardMode = 0;
        Seat(0, OwnRecord(), 0);
    }

    // Stores the pointer, not a copy, so later changes to the record are seen through the room as
    // well. It does not empty the seat the player held before: a test that moves someone must null
    // the old seat itself, or the same record sits in two places. The player must not be null.
    void Seat(int slot, CPlayerInfo* player, uint8_t team) {
        Room().seatPlayers[slot] = player;
        Room().seatStates[slot] = 1;
        player->team = team;
        player->roomNumber = Room().roomNumber;
    }
    CPlayerInfo* Guest(const char* name) { return AddGuest(name); }
    // Into the room of `state` from the login screen, checking the entry messages.
    void Enter(int state) {
        // The expected messages are queued before the state is requested, since the room sends
        // them while it enters. They are listed in the order in which the script awaits them.
        ASSERT_TRUE(ui.StartState());
        // The plain room reports its entry at once. The stage room does not: its notices are tied
        // to the countdown and are checked in a test of their own.
        if (state == 7) peer.Expect(CStateMatchRoom::MSG_ENTER_DONE_REQ);
        peer.Expect(CStateMatchRoom::MSG_ROOM_LOADED2_REQ);
        peer.Expect(CStateMatchRoom::MSG_MATCH_INFO_REQ);
        ui.States().RequestState(state);
        // Both conditions are needed. The room may be running while its last request is still on
        // its way, and a test that queued new expectations then would mix them with those of the
        // entry.
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    // Folds the four team buttons into one string in the order free, A, B, C, which is also team
    // number 0 to 3. Team 3 therefore reads "---x", and a second button left checked would show up
    // as an extra x.
    std::string CheckedTeams() {
        std::string out;
        for (const char* name : {"teamFreedom", "teamA", "teamB", "teamC"}) out += Checked(name) ? "x" : "-";
        return out;
    }
    std::vector<std::string> ChatLines() { return RoomSessionTest::ChatLines("ChatList"); }
    // Builds an accepted start: the result 0, then two note blocks of NOTE_RECORD_BYTES each. Each
    // block is filled with one repeated byte, so looking at the first stored byte is enough to
    // tell which block the room kept.
    CMsg GameStart(uint8_t firstFill, uint8_t secondFill) {
        CMsg msg(CStateMatchRoom::MSG_GAME_START_NTF);
        msg << int32_t{0};
        for (uint8_t fill : {firstFill, secondFill}) {
            const std::vector<uint8_t> bytes(RoomStartData::NOTE_RECORD_BYTES, fill);
            msg.WriteData(bytes.data(), bytes.size());
        }
        return msg;
    }
};

TEST_F(StateMatchRoomTest, DancersAndOnlookersEnterEachRoomWithItsMessages) {
    struct Case {
        int state;
        uint8_t seat;
    };
    for (const Case& c : {Case{7, 0}, Case{7, 8}, Case{8, 0}, Case{8, 12}}) {
        SCOPED_TRACE(std::to_string(c.state) + " seat " + std::to_string(c.seat));
        // All three seats the cases use are emptied first, because Seat leaves the previous one
        // filled. Without this the second round would still find the own player in seat 0 as well
        // as in seat 8.
        Room().seatPlayers[0] = nullptr;
        Room().seatPlayers[8] = Room().seatPlayers[12] = nullptr;
        Seat(c.seat, CPlayerMgr::Instance()->GetOwnPlayer(), 0);
        Room().ownSeat = c.seat;
        Enter(c.state);
        CStateMatchRoom* room = State();
        ASSERT_TRUE(room->IsBuilt());
        EXPECT_EQ(room->Variant().stateId, c.state);
        EXPECT_EQ(Text("servername"), "赛事");
        EXPECT_EQ(Text("roomid"), "9");
        EXPECT_EQ(Text("songname"), " 赛事指定歌曲 ");
        EXPECT_EQ(Text("songspeed"), "1.0");
        EXPECT_TRUE(room->Control("scene4")->IsShown());
        EXPECT_FALSE(room->Control("scene5")->IsShown());
        // The plain room names the contest mode; the stage room hides the "Cairen" mark.
        if (c.state == 7) {
            EXPECT_TRUE(room->Control("matchmode2")->IsShown());
            EXPECT_FALSE(room->Control("matchmode1")->IsShown());
            EXPECT_EQ(Text("matchmode2"), "激战模式");
        }
        EXPECT_EQ(room->Control("Cairen")->IsShown(), c.state == 7);
        // The server starts the match.
        EXPECT_FALSE(room->Control("start")->IsShown());
        EXPECT_FALSE(room->Control("ready")->IsShown());
        EXPECT_EQ(room->HeadTag(c.seat)->Name()->GetText(), "选手甲");
        EXPECT_TRUE(room->HeadTag(c.seat)->Arrow()->IsShown());
        // Checks one empty neighbour too: seat 1 when the player sits in seat 0, otherwise seat 0.
        // An overlay left over from the round before would be caught here.
        EXPECT_FALSE(room->HeadTag(c.seat == 0 ? 1 : 0)->IsShown());
        // Returning to state 1, a RecordingState, ends this room, so the next case enters a newly
        // made one instead of reusing this screen.
        ui.States().RequestState(1);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 1; }));
    }
}

TEST_F(StateMatchRoomTest, TheSeatsBubbleStacksAreTheChatsSeatInputs) {
    // The manager is created before the room is entered, so that it is there to receive the bubble
    // edits when the room builds them.
    const CChatSysMgr manager;
    const CChatSysMgr* chat = &manager;
    Enter(8);
    const CRoomChatBubbles* bubbles = State()->GetChatBubbles();
    ASSERT_NE(bubbles, nullptr);
    // Each seat has two stacks, and the chat keeps them in two lists under the same index: the
    // first stack's edit in the male list, the second's in the female list. The first bubble must
    // also hang under that seat's slot window.
    for (int seat = 0; seat < CStateMatchRoom::SEATS; ++seat) {
        ASSERT_NE(bubbles->First(seat), nullptr) << seat;
        ASSERT_NE(bubbles->Second(seat), nullptr) << seat;
        EXPECT_EQ(bubbles->First(seat)->GetParent(), ui.Mgr().GetSlotWindow(seat));
        EXPECT_EQ(chat->GetMaleSeatInputs()[static_cast<size_t>(seat)], bubbles->First(seat)->GetEdit());
        EXPECT_EQ(chat->GetFemaleSeatInputs()[static_cast<size_t>(seat)], bubbles->Second(seat)->GetEdit());
    }
    // Leaving gives the stacks back and the chat forgets them.
    ui.States().RequestState(CStateMatchRoom::CONTEST_LOBBY_STATE);
    // State() turns null once the room is gone. The inputs are read only after that, because a
    // pointer still held then would refer to an edit that went away with the screen.
    ASSERT_TRUE(RunUntil([&] { return !State(); }));
    for (const auto* inputs : {&chat->GetMaleSeatInputs(), &chat->GetFemaleSeatInputs()})
        for (Ctl2D::CCtlEdit* input : *inputs) EXPECT_EQ(input, nullptr);
}

// A click on another player's chat line addresses the next line to that player; the own line and
// a room line without a sender leave the chat line as it is.
TEST_F(StateMatchRoomTest, AClickedChatLineAddressesItsSender) {
    const CChatSysMgr manager;
    Enter(7);
    peer.Ignore(14000);  // the room object asks for the arriving player's details
    auto* list = dynamic_cast<CCtlTextList*>(ui.Mgr().FindControl("ChatList"));
    auto* edit = dynamic_cast<CCtlEdit*>(ui.Mgr().FindControl("ChatEdit"));
    ASSERT_TRUE(list && edit);
    RoomPlayerFields arriving;
    arriving.name = "来宾";
    Send(IntoRoomBroadcastMsg(0, 2, arriving), [&] { return State()->HeadTag(2)->IsShown(); });
    // Remembers the row of the arrival line. Each later line is awaited by an exact row count, so
    // the rows are certain: a count of arrival + 2 means that one line was added and sits in row
    // arrival + 1.
    const int32_t arrival = list->GetRowCount() - 1;
    Send(ChatLine(3012, "来宾", 3, "加油"), [&] { return list->GetRowCount() == arrival + 2; });
    Send(ChatLine(3012, "选手甲", 3, "好"), [&] { return list->GetRowCount() == arrival + 3; });
    struct Case {
        int32_t row;
        const char* text;
    };
    const Case cases[] = {{arrival, ""}, {arrival + 1, "[来宾] "}, {arrival + 2, ""}};
    for (const Case& c : cases) {
        // The edit is cleared before each click. Otherwise the "[来宾] " written by the second case
        // would still stand there in the third, which expects the own line to add nothing.
        edit->SetText("");
        ASSERT_TRUE(ui.ClickRow("ChatList", c.row));
        EXPECT_EQ(edit->GetText(), c.text) << c.row;
    }
}

// The view choice: a room of key type 2, 3 or 4, or an arrow-sequence room, plays with the fixed
// view (the button disabled, "默认", view 0 stored); a key-mode room leaves the control as it was;
// any other room offers the choice under the stored view's name.
TEST_F(StateMatchRoomTest, TheViewChoiceFollowsTheKeyTypeAndTheGameKind) {
    Enter(7);
    CUserSettings* settings = CUserSettings::Instance();
    ASSERT_NE(settings, nullptr);
    // A real pick comes first, to show that the list row is what gets stored: row 1 gives view 1
    // and its name. The cases below then write the setting directly.
    ASSERT_TRUE(ui.Click("chose"));
    ASSERT_TRUE(ui.Pick("chose_list", 1));
    EXPECT_EQ(settings->GetViewMode(), 1);
    EXPECT_EQ(Text("CurChose"), "倾斜");
    struct Case {
        uint8_t keyType, kind;
        bool offered;
        const char* text;
        uint8_t view;
    };
    // The order matters for the last row. Kind 2 leaves the control alone, so it still shows the
    // disabled "默认" that the arrow-sequence case {0, 1} put there, while the stored view stays at
    // the 2 set just before.
    const Case cases[] = {{0, 0, true, "向下", 2},  {2, 0, false, "默认", 0}, {3, 0, false, "默认", 0},
                          {4, 0, false, "默认", 0}, {5, 0, true, "向下", 2},  {0, 1, false, "默认", 0},
                          {0, 2, false, "默认", 2}};
    for (const Case& c : cases) {
        Room().SetKeyMode(c.keyType);
        Room().roomKind = c.kind;
        // Every case starts from stored view 2. A result of 0 therefore proves that the room
        // overwrote the setting, and a result of 2 that it left it alone.
        settings->SetViewMode(2);
        // The room takes up the changed room data while frames run; no message announces it, so
        // the test lets two frames pass before it looks.
        ui.Frames(2);
        const std::string what = std::to_string(c.keyType) + "/" + std::to_string(c.kind);
        EXPECT_EQ(Enabled("chose"), c.offered) << what;
        EXPECT_EQ(Text("CurChose"), c.text) << what;
        EXPECT_EQ(settings->GetViewMode(), c.view) << what;
    }
}

// A profile opened from a seat's panel: mail asked for there is refused in a box once the profile
// has closed, and no mail is written.
TEST_F(StateMatchRoomTest, MailAskedForInAProfileIsRefusedWhenItCloses) {
    Enter(7);
    Seat(1, Guest("来宾"), 0);
    // The avatar controls count from 1 and the seats from 0, so "AvatarCtl2" is seat 1, where the
    // guest was just placed.
    ASSERT_TRUE(ui.RightClick("AvatarCtl2"));
    CDlgBase* info = State()->GetDialog(CStateMatchRoom::DLG_PLAYER_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(CPlayerMgr::Instance()->targetName, "来宾");
    ASSERT_TRUE(RunUntil([&] { return info->IsOpened(); }));
    PlayerDetailFields detail;
    detail.name = "来宾";
    peer.Send(PlayerDetailMsg(detail));
    // The mail button cannot be used until the player's details have arrived, so the test waits
    // for it to become clickable rather than for a fixed number of frames.
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("SendMail"); }));
    ASSERT_TRUE(ui.Click("SendMail"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateMatchRoom::DLG_PLAYER_INFO) == nullptr; }));
    EXPECT_EQ(BoxText(), "游戏等待房间禁止发送短信");
}

TEST_F(StateMatchRoomTest, ARemovedPlayerGoesBackToTheContestLobbyWithoutAScreen) {
    // Seat state 3 set before entry marks the player as already removed. Enter cannot be used
    // here, because it waits for the entry messages, and this path sends none.
    Room().seatStates[0] = 3;
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(7);
    ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
    // The state still reaches SUB_RUNNING, but without building a screen. Code that runs in that
    // phase therefore cannot take the room's controls for granted and has IsBuilt to ask.
    EXPECT_FALSE(State()->IsBuilt());
    EXPECT_EQ(State()->GetNextStateId(), CStateMatchRoom::CONTEST_LOBBY_STATE);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateMatchRoom::CONTEST_LOBBY_STATE; }));
    EXPECT_TRUE(peer.WaitDone());  // nothing was sent
}

TEST_F(StateMatchRoomTest, EscapeClosesTheFirstDialogAndOtherwiseActsAsTheLeaveButton) {
    Enter(7);
    auto option = Probe(CStateMatchRoom::DLG_OPTION);
    auto info = Probe(CStateMatchRoom::DLG_PLAYER_INFO);
    ASSERT_TRUE(ui.PressKey("Escape"));
    // Options was set up first, yet the profile is the one that closes: which dialog counts as
    // first does not follow the order of opening. One press closes one dialog only.
    EXPECT_EQ(info->closes, 1);
    EXPECT_EQ(option->closes, 0);
    // Both probes are taken out by hand, so that the next Escape finds no dialog and falls through
    // to the leave button.
    State()->DeleteDialog(CStateMatchRoom::DLG_OPTION);
    State()->DeleteDialog(CStateMatchRoom::DLG_PLAYER_INFO);
    // The leave button stays disabled in the contest rooms: Escape sends nothing.
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(BoxText(), "<no box>");
    // Once enabled, it asks to leave; a refusal only closes the box.
    State()->Control("leaveroom")->Enable(true);
    peer.Expect(CStateMatchRoom::MSG_LEAVE_ROOM_REQ);
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "退回大厅……");
    Send(MatchU32Msg(CStateMatchRoom::MSG_LEAVE_ROOM_ACK, 1), [&] { return ui.Mgr().GetMessageBox() == nullptr; });
    // A next state of -1 means that no change is requested. The refusal must leave it that way, or
    // the room would end although the server kept the player.
    EXPECT_EQ(State()->GetNextStateId(), -1);
    // A ready player who is not the master is held back.
    CPlayerMgr::Instance()->GetOwnPlayer()->readyFlag = 1;
    Room().ownSeat = 1;
    // The room's master seat is still 0, so with own seat 1 the player is a guest. Ready and not
    // master, the press shows no box and asks the server nothing.
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(BoxText(), "<no box>");
    Room().ownSeat = 0;
    Send(MatchU32Msg(CStateMatchRoom::MSG_LEAVE_ROOM_ACK, 0),
         [&] { return State() && State()->GetNextStateId() == CStateMatchRoom::CONTEST_LOBBY_STATE; });
    // An accepted leave only starts the closing effect. The state stays current until the
    // transition is done, and only then does the manager move on to the lobby.
    EXPECT_TRUE(State()->IsLeaving());
    ASSERT_TRUE(RunUntil([&] { return State()->IsTransitionDone(); })) << "closing effect never ended";
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateMatchRoom::CONTEST_LOBBY_STATE; }));
}

// The contest's song is the server's: the song button stays disabled for master and guest alike,
// so no click opens the song selection.
TEST_F(StateMatchRoomTest, TheSongButtonIsOutOfReachForMasterAndGuest) {
    Enter(7);
    // Seat 1 is the guest and seat 0 the master. Seat 0 comes last, which leaves the room data as
    // the fixture made them.
    for (uint8_t seat : {1, 0}) {
        Room().ownSeat = seat;
        ui.Frame();
        std::string why;
        EXPECT_FALSE(ui.CanClick("songselect", &why)) << int{seat};
        // The reason is checked as well as the refusal, since a hidden or covered button could not
        // be clicked either and would pass for a disabled one.
        EXPECT_NE(why.find("disabled"), std::string::npos) << why;
    }
    EXPECT_EQ(State()->GetDialog(CStateMatchRoom::DLG_MUSIC_SEL), nullptr);
}

TEST_F(StateMatchRoomTest, SpeedAndHitEffectStepAroundTheirTables) {
    Enter(7);
    CStateMatchRoom* room = State();
    struct SpeedCase {
        uint8_t from;
        const char* sender;
        uint8_t to;
        const char* text;
    };
    // The speed table has nine entries, 0 to 8. Stepping back from 0 lands on 8 and stepping on
    // from 8 lands on 0; index 4 is reached once from each side and has to read "3.0" both times.
    for (const SpeedCase& c : {SpeedCase{0, "songpre", 8, "8.0"}, SpeedCase{8, "songnext", 0, "1.0"},
                               SpeedCase{3, "songnext", 4, "3.0"}, SpeedCase{5, "songpre", 4, "3.0"}}) {
        Room().speedIndex = c.from;
        ASSERT_TRUE(ui.Click(c.sender));
        EXPECT_EQ(Room().speedIndex, c.to) << c.sender << int{c.from};
        EXPECT_EQ(Text("songspeed"), c.text);
    }
    struct EffectCase {
        int32_t from;
        const char* sender;
        int32_t to;
    };
    // The effects run from 0 to 10, so 0 steps back to 10 and 10 steps on to 0. Their controls
    // count from 1: effect 10 is shown by "hiteft11".
    for (const EffectCase& c : {EffectCase{0, "eftpre", 10}, EffectCase{10, "eftnext", 0}, EffectCase{4, "eftnext", 5}}) {
        Room().hitEffect = c.from;
        ASSERT_TRUE(ui.Click(c.sender));
        EXPECT_EQ(Room().hitEffect, c.to);
        int shown = 0;
        // Counting all eleven pictures proves that the old one was hidden. Looking at the new one
        // alone would miss two of them lying on top of each other.
        for (int i = 1; i <= 11; ++i) shown += room->Control("hiteft" + std::to_string(i))->IsShown() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(room->Control("hiteft" + std::to_string(c.to + 1))->IsShown());
    }
}

TEST_F(StateMatchRoomTest, TheGameStartKeepsTheOwnNoteBlockCountsTheTeamsAndPlaysAfterTheFade) {
    const char* names[] = {"乙", "丙", "丁", "戊", "己"};
    // Only element 0 is set here, to the own player; the others start as null and are filled by
    // the loop below. Seat s gets names[s - 1], so seat 5 holds "己", which the roster check relies
    // on.
    std::array<CPlayerInfo*, 6> players{CPlayerMgr::Instance()->GetOwnPlayer()};
    for (int s = 1; s < 6; ++s) players[s] = Guest(names[s - 1]);
    struct Case {
        std::array<uint8_t, 6> teams;
        int32_t code;
    };
    // The code depends on team sizes. Three pairs give 3, two pairs give 1, two teams of three
    // give 2, and sizes 2, 3 and 1 give 0. In {1, 1, 3, 3, 2, 0} teams A and C are full pairs, and
    // the single dancer in B and the free one do not prevent code 1. All free gives 0.
    const Case cases[] = {{{1, 1, 2, 2, 3, 3}, 3}, {{1, 1, 2, 2, 0, 0}, 1}, {{1, 1, 1, 2, 2, 2}, 2},
                          {{1, 1, 2, 2, 2, 3}, 0}, {{1, 1, 3, 3, 2, 0}, 1}, {{0, 0, 0, 0, 0, 0}, 0}};
    Enter(7);
    for (const Case& c : cases) {
        for (int s = 0; s < 6; ++s) Seat(s, players[s], c.teams[s]);
        EXPECT_EQ(CStateRoom::TeamModeOf(Room(), false), c.code);
    }
    // The loop ended with everyone free. The first case's teams are put back so that the start
    // below has to compute mode 3 and record seat 4 in team 3.
    for (int s = 0; s < 6; ++s) Seat(s, players[s], cases[0].teams[s]);
    // A refusal re-arms the start button and names the reason.
    Send(MatchU32Msg(CStateMatchRoom::MSG_GAME_START_NTF, 2), [&] { return BoxText() == "无法开局,请检查组队情况!"; });
    EXPECT_TRUE(dynamic_cast<CCtl3StateButton*>(State()->Control("start"))->IsChecked());
    EXPECT_EQ(State()->GetNextStateId(), -1);
    ui.Mgr().CloseMessageBox();
    Room().playRoomType = 3;  // left by an angel room played before
    Send(GameStart(0xA1, 0xB2), [&] { return State()->GetNextStateId() == CStateMatchRoom::DANCE_PLAY_STATE; });
    EXPECT_EQ(Room().playRoomType, 0);
    // The size is asserted before the first byte is read, so a block that was never stored ends
    // the test here instead of being indexed while empty.
    ASSERT_EQ(Room().startData.noteInfo[0].size(), RoomStartData::NOTE_RECORD_BYTES);
    EXPECT_EQ(Room().startData.noteInfo[0][0], 0xA1);  // note set 0: the first block
    EXPECT_EQ(Room().startData.teamMode, 3);
    EXPECT_EQ(Room().startData.roster[5].name, "己");
    EXPECT_EQ(Room().startData.roster[4].team, 3);
    EXPECT_EQ(BoxText(), "游戏开始……");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateMatchRoom::DANCE_PLAY_STATE; }));
}

// Entered as the stage room, which shows that the choice of note block comes from the keyboard
// mode and is made in that variant too.
TEST_F(StateMatchRoomTest, AKeyboardPlayerTakesTheSecondBlockAndAShortStartIsDropped) {
    Room().keyboardMode = 1;
    Enter(8);
    // The result says 0, but a single 32-bit value follows where two whole note blocks belong. The
    // room must check the length before it copies, and a message too short shows a box and leaves
    // the next state unset.
    CMsg shortStart(CStateMatchRoom::MSG_GAME_START_NTF);
    shortStart << int32_t{0} << uint32_t{7};
    Send(shortStart, [&] { return ui.Mgr().GetMessageBox() != nullptr; });
    EXPECT_EQ(State()->GetNextStateId(), -1);
    ui.Mgr().CloseMessageBox();
    // A complete start sent afterwards still works, so the dropped one left nothing behind that
    // blocks it. The second block is stored in noteInfo[0], the same place the first would take.
    Send(GameStart(0xA1, 0xB2), [&] { return State()->GetNextStateId() == CStateMatchRoom::DANCE_PLAY_STATE; });
    EXPECT_EQ(Room().startData.noteInfo[0][0], 0xB2);
}

TEST_F(StateMatchRoomTest, TheStageContestStartReadsItsFifteenRounds) {
    Enter(8);
    // A refused contest start changes nothing.
    peer.Send(MatchU32Msg(CStateMatchRoom::MSG_GAME_START4_NTF, 5));
    CMsg start(CStateMatchRoom::MSG_GAME_START4_NTF);
    start << int32_t{0};
    // The values 10 to 150 are read row by row, five to a row. The sixth value, 60, becomes
    // stageRounds[1][0], and the fifteenth, 150, becomes stageRounds[2][4].
    for (uint32_t v = 1; v <= 15; ++v) start << v * 10;
    start << uint32_t{999};  // past the fifteen: never read
    Send(start, [&] { return State()->GetNextStateId() == 12; });
    EXPECT_EQ(Room().startData.stageRounds[0][0], 10u);
    EXPECT_EQ(Room().startData.stageRounds[1][0], 60u);
    EXPECT_EQ(Room().startData.stageRounds[2][4], 150u);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 12; }));
}

TEST_F(StateMatchRoomTest, ThePlainContestStartGoesToItsPlay) {
    Enter(7);
    // The same message id serves both rooms. Here the result alone is a complete start and leads
    // to state 11, while the stage room expects the fifteen rounds after it and goes to 12.
    Send(MatchU32Msg(CStateMatchRoom::MSG_GAME_START4_NTF, 0), [&] { return State()->GetNextStateId() == 11; });
    EXPECT_EQ(Room().startData.teamMode, 0);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 11; }));
}

TEST_F(StateMatchRoomTest, TheCountdownShowsTheTimeLeftAndBeepsTheLastSecondsOnce) {
    Enter(7);
    // The base time is arbitrary, since only the distance to the deadline counts: 65000 ms left is
    // shown as 1 minute and 5 seconds. UpdateCountdown returns the sound to play, or -1 when there
    // is none.
    const uint32_t now = 500000;
    Send(MatchU32Msg(CStateMatchRoom::MSG_MATCH_INFO_ACK, now + 65000), [&] { return State()->HasMatchInfo(); });
    CStateMatchRoom* room = State();
    EXPECT_EQ(room->UpdateCountdown(now), -1);
    EXPECT_EQ(dynamic_cast<CCtlNumLabel*>(room->Control("time_minute"))->GetValue(), 1);
    EXPECT_EQ(dynamic_cast<CCtlNumLabel*>(room->Control("time_second"))->GetValue(), 5);
    int beeps16 = 0, beeps17 = 0;
    // Every 250 ms down to the deadline: each of the last nine seconds beeps once, zero once.
    for (uint32_t t = now + 50000; t <= now + 65000; t += 250) {
        const int effect = room->UpdateCountdown(t);
        beeps16 += effect == kContestTickSound;
        beeps17 += effect == kContestEndSound;
    }
    EXPECT_EQ(beeps16, 9);
    EXPECT_EQ(beeps17, 1);
    // The counter ends at -1, one below zero, once the end sound has been given. That is what
    // keeps later calls after the deadline silent.
    EXPECT_EQ(room->GetBeepsLeft(), -1);
}

TEST_F(StateMatchRoomTest, TheStageRoomSendsItsEntryNoticesForSeatOne) {
    // The own player moves from seat 0 to seat 1, so the old seat is emptied first; Seat would
    // leave the record in both.
    Room().seatPlayers[0] = nullptr;
    Seat(1, CPlayerMgr::Instance()->GetOwnPlayer(), 0);
    Room().ownSeat = 1;
    Enter(8);
    CStateMatchRoom* room = State();
    // Every time below is counted from this moment, so it must have been recorded on entry. Zero
    // would mean that it was not.
    const uint32_t entry = room->GetEntryServerTime();
    ASSERT_NE(entry, 0u);
    Send(MatchU32Msg(CStateMatchRoom::MSG_MATCH_INFO_ACK, entry + 60000), [&] { return State()->HasMatchInfo(); });
    // Four seconds after entry the first notice is not yet due. It goes out by the call at 6.5
    // seconds, and the call at 7 seconds must not repeat it; the step counter is what remembers
    // this.
    room->UpdateCountdown(entry + 4000);
    EXPECT_EQ(room->GetEnterDoneStep(), 0);
    // A frame that comes late still sends the first notice, once.
    peer.Expect(CStateMatchRoom::MSG_ENTER_DONE_REQ).U8(0);
    room->UpdateCountdown(entry + 6500);
    room->UpdateCountdown(entry + 7000);
    peer.Expect(CStateMatchRoom::MSG_ENTER_DONE_REQ).U8(1);
    // The deadline is entry + 60000, so 20500 ms remain, which is 20 whole seconds. The second
    // notice depends on the time left and not on the time since entry; the call 200 ms later is
    // still within the same second and must not send again.
    room->UpdateCountdown(entry + 39500);  // 20 s left
    room->UpdateCountdown(entry + 39700);
    // UpdateCountdown was called directly, outside a frame. The session has to be pumped for the
    // script to receive what was sent.
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(room->GetEnterDoneStep(), 2);
}

TEST_F(StateMatchRoomTest, MessagesReachTheOpenDialogsFromTheirFirstFieldAndTheScenesFollow) {
    Enter(7);
    auto music = Probe(CStateMatchRoom::DLG_MUSIC_SEL);
    auto option = Probe(CStateMatchRoom::DLG_OPTION);
    // The probes keep each message with its first field. Both have to report 4242, which shows
    // that each dialog reads from the start of the body, even though the room itself has already
    // taken the deadline from the same message.
    Send(MatchU32Msg(CStateMatchRoom::MSG_MATCH_INFO_ACK, 4242), [&] { return !option->messages.empty(); });
    EXPECT_EQ(State()->GetMatchDeadline(), 4242u);
    EXPECT_EQ(music->messages.back().second, 4242u);
    EXPECT_EQ(option->messages.back().second, 4242u);
    // The scene notice: a random scene shows its mark only; a scene past the marks shows none.
    State()->SetScene(40, 1);
    EXPECT_TRUE(State()->Control("randomscene")->IsShown());
    EXPECT_FALSE(State()->Control("scene4")->IsShown());
    // Without the random flag, scene 40 has no mark of its own. The random mark from the call
    // before must disappear all the same, and scene 7 afterwards shows that a normal mark comes
    // back.
    State()->SetScene(40, 0);
    EXPECT_FALSE(State()->Control("randomscene")->IsShown());
    State()->SetScene(7, 0);
    EXPECT_TRUE(State()->Control("scene7")->IsShown());
}

TEST_F(StateMatchRoomTest, HeadOverlaysGoFarToNearWithEmptySlotsFirst) {
    Enter(7);
    CStateMatchRoom* room = State();
    // Every slot is emptied first, so depths left by the room's own frames cannot influence the
    // order. No frame runs between here and the sort.
    for (int slot = 0; slot < CStateMatchRoom::PLACES; ++slot) room->SetHeadDepth(slot, false, 0);
    room->SetHeadDepth(2, true, 50);
    room->SetHeadDepth(5, true, 80);
    room->SetHeadDepth(9, true, 50);
    room->SortHeadOverlays();
    // Three of the sixteen places are taken, so the thirteen empty ones fill positions 0 to 12.
    // Slot 5 at depth 80 comes next, then slots 2 and 9 at depth 50. Nearer overlays are last and
    // therefore drawn over farther ones. The sort has to be stable, or equal depths could swap
    // places from frame to frame.
    const auto& order = room->HeadOrder();
    EXPECT_EQ(order[13], 5);
    EXPECT_EQ(order[14], 2);  // equal depths keep their order
    EXPECT_EQ(order[15], 9);
    EXPECT_EQ(order[0], 0);
}

TEST_F(StateMatchRoomTest, ArrowKeysWalkASeatedPlayerAndTurnAnOnlookersCamera) {
    Enter(7);
    CStateMatchRoom* room = State();
    ASSERT_TRUE(ui.HoldKey("Left", true));
    // Directions are numbered: Up is 0, Left is 1 and Down is 2, while -1 stands still. Up being 0
    // means that a test for "walking" must compare with -1 and not with zero.
    EXPECT_EQ(room->GetWalkDir(), 1);
    // Up over it takes the walk; letting go of Left, no longer the walk's key, leaves it.
    ASSERT_TRUE(ui.HoldKey("Up", true));
    EXPECT_EQ(room->GetWalkDir(), 0);
    ASSERT_TRUE(ui.HoldKey("Left", false));
    EXPECT_EQ(room->GetWalkDir(), 0);
    ASSERT_TRUE(ui.HoldKey("Up", false));
    EXPECT_EQ(room->GetWalkDir(), -1);
    // The same keys now act for seat 9, an onlooker. Only the own seat decides between walking and
    // turning the camera, and it is read when the key goes down.
    Room().ownSeat = 9;
    ASSERT_TRUE(ui.HoldKey("Up", true));
    EXPECT_EQ(room->GetCameraMoving(), 1);
    const uint32_t first = room->GetCameraStart();
    ui.Frame();
    // Each camera step starts the next one's time; a second arrow keeps it.
    const uint32_t stepped = room->GetCameraStart();
    EXPECT_EQ(stepped, first + UiSession::kFrameMs);
    ASSERT_TRUE(ui.HoldKey("Down", true));
    EXPECT_EQ(room->GetCameraDir(), 2);
    // Holding a key runs a frame of its own, so the camera has made one more step and its start
    // time is one frame later. The direction changes to Down without beginning a new movement.
    EXPECT_EQ(room->GetCameraStart(), stepped + UiSession::kFrameMs);
    // Any key let go stops the camera.
    ASSERT_TRUE(ui.PressKey("A"));
    EXPECT_EQ(room->GetCameraMoving(), 0);
    // Both arrows are still held at this point although the camera has stopped. They are released
    // so that the session ends with no key down.
    ASSERT_TRUE(ui.HoldKey("Down", false));
    ASSERT_TRUE(ui.HoldKey("Up", false));
    Room().ownSeat = 0;
}

// The contest room's team buttons stay disabled: the player never chooses a team here, the server's
// notice for the own seat checks the button of its team.
TEST_F(StateMatchRoomTest, TeamButtonsAreOutOfReachAndTheOwnTeamNoticeChecksItsButton) {
    Enter(7);
    CPlayerInfo* guest = Guest("来宾");
    Seat(1, guest, 1);
    EXPECT_EQ(CheckedTeams(), "x---");
    for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) {
        std::string why;
        EXPECT_FALSE(ui.CanClick(team, &why)) << team;
        EXPECT_NE(why.find("disabled"), std::string::npos) << team << ": " << why;
    }

    // The notice carries the seat and then the team: seat 0, the own one, goes to team 3, the
    // button "teamC". Disabled buttons can still be checked by the room itself.
    CMsg own(CStateMatchRoom::MSG_TEAM_NTF);
    own << uint8_t{0} << uint8_t{3};
    Send(own, [&] { return Checked("teamC"); });
    EXPECT_EQ(CheckedTeams(), "---x");
    // Another seat's notice leaves the buttons; its overlay takes the team colour.
    CMsg other(CStateMatchRoom::MSG_TEAM_NTF);
    other << uint8_t{1} << uint8_t{2};
    Send(other, [&] { return guest->team == 2; });
    EXPECT_EQ(CheckedTeams(), "---x");
    EXPECT_EQ(State()->HeadTag(1)->Name()->GetColor(), 0xff4fe400u);
    // A team past C changes nothing here.
    CMsg bad(CStateMatchRoom::MSG_TEAM_NTF);
    bad << uint8_t{0} << uint8_t{9};
    // Nothing visible follows a rejected team, so there is no condition to wait for. The three
    // frames after it give the room time to handle the message before the buttons are compared.
    Send(bad, [&] { return true; });
    ui.Frames(3);
    EXPECT_EQ(CheckedTeams(), "---x");
}

// CheckStart is called directly, because the start button is hidden in the contest rooms and
// cannot be clicked.
TEST_F(StateMatchRoomTest, TheStartCheckShowsWhyOrSendsTheModesRequest) {
    Enter(7);
    Room().gameMode = 0;
    Seat(1, Guest("来宾"), 2);
    // One dancer in team A and one in team B do not make a valid layout for mode 0. The check
    // shows its box and leaves the team layout at 0.
    CPlayerMgr::Instance()->GetOwnPlayer()->team = 1;
    EXPECT_FALSE(State()->CheckStart());
    EXPECT_EQ(BoxText(), "无法开局,请检查组队是否正确！");
    EXPECT_EQ(Room().teamLayout, 0);
    Room().gameMode = 9;
    EXPECT_FALSE(State()->CheckStart());
    // For mode 2 the two players are made a pair: different genders and the same team 1. The check
    // then passes and sends that mode's own request instead of showing a box.
    Room().gameMode = 2;
    Room().seatPlayers[1]->gender = 0;
    CPlayerMgr::Instance()->GetOwnPlayer()->gender = 1;
    Room().seatPlayers[1]->team = 1;
    peer.Expect(4037);
    EXPECT_TRUE(State()->CheckStart());
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
}

TEST_F(StateMatchRoomTest, PlayersArriveChangeTeamsDressMoveAndLeave) {
    Enter(7);
    peer.Ignore(14000);  // the room object asks for the arriving player's details
    RoomPlayerFields arriving;
    arriving.name = "来宾";
    arriving.team = 1;
    arriving.level = 200;
    Send(IntoRoomBroadcastMsg(0, 2, arriving), [&] { return State()->HeadTag(2)->IsShown(); });
    CMatchRoomHeadTag* tag = State()->HeadTag(2);
    EXPECT_EQ(tag->Name()->GetText(), "来宾");
    EXPECT_EQ(tag->Name()->GetColor(), 0xffffa500u);
    EXPECT_EQ(tag->Level()->GetText(), "LV: S5");
    EXPECT_EQ(tag->Title()->GetColor(), 0xffff80c0u);  // no title
    for (int k = 0; k < CMatchRoomHeadTag::ICONS; ++k) EXPECT_TRUE(tag->Icon(k)->GetFrames().empty()) << k;
    EXPECT_EQ(ChatLines().back(), "来宾 进入舞台游戏");
    EXPECT_TRUE(SameSlot(State()->WalkOf(2).at, CStateMatchRoom::SlotPosition(2)));
    EXPECT_TRUE(Shown("charready2"));

    CMsg team(CStateMatchRoom::MSG_TEAM_NTF);
    team << uint8_t{2} << uint8_t{3};
    Send(team, [&] { return tag->Name()->GetColor() == 0xff53c8ffu; });
    EXPECT_EQ(tag->Level()->GetColor(), 0xff53c8ffu);
    // The notice was for seat 2, so the guest's name and level change colour while the own team
    // buttons stay on free.
    EXPECT_EQ(CheckedTeams(), "x---");

    CMsg dress(CStateMatchRoom::MSG_AVATAR_UPDATE_NTF);
    // The body starts with seat 2 and skin tone 1, and ends with a 2 followed by two item ids. The
    // skin tone is checked below together with the worn flags.
    dress << uint8_t{2} << uint8_t{1} << uint8_t{2} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0}
          << int32_t{2} << int32_t{16569} << int32_t{17379};
    CPlayerInfo* guest = Room().seatPlayers[2];
    ASSERT_NE(guest, nullptr);
    // The held item sits in the worn slot the cloud item empties.
    CPlayerMgr::Instance()->SetPartTypeLookup([](int32_t id) { return id == 16569 ? 4 : (id == 17379 ? 8 : -1); });
    Send(dress, [&] { return guest->itemFlags[9] == 1; });
    EXPECT_EQ(guest->itemFlags[7], 0);
    EXPECT_EQ(guest->skinTone, 1);

    // The guest moves from seat 2 to seat 7. Old overlay and new one are both checked, because a
    // move that only fills the new seat would show the player twice. The later leave notice has to
    // name seat 7.
    Send(SeatMoveMsg(2, 7, 0), [&] { return !State()->HeadTag(2)->IsShown(); });
    EXPECT_TRUE(State()->HeadTag(7)->IsShown());
    EXPECT_EQ(State()->HeadTag(7)->Name()->GetText(), "来宾");
    EXPECT_FALSE(Shown("charready2"));  // the seat it left is free again

    Send(LeaveRoomBroadcastMsg(7, 0), [&] { return !State()->HeadTag(7)->IsShown(); });
    EXPECT_EQ(ChatLines().back(), "来宾 离开舞台");
}

TEST_F(StateMatchRoomTest, StickersFollowTheSeatedPlayersItemIcons) {
    Enter(7);
    constexpr int32_t kSticker = 109911, kUnknownSticker = 109912;
    ItemRecord stickerItem;
    stickerItem.viewModel = "datoutie02.an";
    // Only the first item is stored in the dress table. The second player carries an id the table
    // does not know, and the lookup must then show no sticker rather than a wrong or empty
    // picture.
    GetDressTable().Store(kSticker, stickerItem);
    CPlayerInfo* withSticker = Guest("贴纸甲");
    withSticker->iconItemId = kSticker;
    Seat(1, withSticker, 1);
    CPlayerInfo* unknown = Guest("贴纸乙");
    unknown->iconItemId = kUnknownSticker;
    Seat(2, unknown, 1);
    // The records were changed directly and no message told the room, so the seats have to be
    // refreshed by hand. Seat 1 is drawn by "AvatarDatoutie2", as these controls count from 1.
    State()->RefreshSeats();
    EXPECT_FALSE(Shown("AvatarDatoutie1"));  // the own record wears none
    EXPECT_TRUE(Shown("AvatarDatoutie2"));
    EXPECT_FALSE(Shown("AvatarDatoutie3"));  // an item the dress table lacks
    EXPECT_FALSE(Shown("AvatarDatoutie4"));  // an empty seat
}

TEST_F(StateMatchRoomTest, TitlesFollowTheirNoticesAndTheOwnChoiceTurnsBold) {
    Enter(7);
    CPlayerInfo* guest = Guest("来宾");
    Seat(9, guest, 0);
    // The guest was put into the room data directly. An empty room notice makes the screen read
    // the seats again, and only then does seat 9 have an overlay that can show a title.
    Send(CMsg(CStateMatchRoom::MSG_ROOM_INFO_NTF), [&] { return State()->HeadTag(9)->IsShown(); });
    CMsg title(CStateMatchRoom::MSG_TITLE_NTF);
    // The notice names the player and not the seat. The next one, for a name nobody in the room
    // has, must be passed over without touching anyone.
    title << std::string("来宾") << uint8_t{120};
    Send(title, [&] { return guest->wornTitle == 120; });
    EXPECT_FALSE(State()->HeadTag(9)->Title()->GetText().empty());
    CMsg stranger(CStateMatchRoom::MSG_TITLE_NTF);
    stranger << std::string("路人") << uint8_t{5};
    Send(stranger, [&] { return true; });
    CMsg refused(CStateMatchRoom::MSG_TITLE_CHOOSE_ACK);
    refused << uint8_t{1} << uint8_t{0};
    CMsg chosen(CStateMatchRoom::MSG_TITLE_CHOOSE_ACK);
    chosen << uint8_t{0} << uint8_t{0};
    CPlayerInfo* own = CPlayerMgr::Instance()->GetOwnPlayer();
    // Title 90 is set beforehand so that the two answers can be told apart: the refused one
    // carries title 0 as well and must leave 90 standing, and only the accepted one may replace
    // it.
    own->wornTitle = 90;
    Send(refused, [&] { return true; });
    ui.Frames(2);
    EXPECT_EQ(own->wornTitle, 90);
    Send(chosen, [&] { return own->wornTitle == 0; });
    // Title 0 is no title, so the text becomes empty. The bold weight of 700 is set all the same,
    // because it follows the player's own choice and not the text.
    EXPECT_EQ(State()->HeadTag(0)->Title()->GetText(), "");
    EXPECT_EQ(State()->HeadTag(0)->Title()->GetFontWeight(), 700);
}

TEST_F(StateMatchRoomTest, ThePlayerMenuOffersWhatTheTargetAllows) {
    Enter(7);
    CPlayerInfo* pal = Guest("好友");
    pal->isFriend = 1;
    CPlayerInfo* foe = Guest("黑名");
    foe->isBlacklisted = 1;
    Seat(1, pal, 0);
    Seat(2, foe, 0);
    // One character for each button, in the order of the list. The friend's "xx-xxx-" has
    // delete-friend but not add-friend, and can be blacklisted; the blacklisted player's "xxx-x-x"
    // has it the other way round.
    auto shown = [&] {
        std::string out;
        for (const char* name : {"PopBtn_Info", "PopBtn_PrivateChat", "PopBtn_AddFriend", "PopBtn_DelFriend",
                                 "PopBtn_SendMail", "PopBtn_AddBlacklist", "PopBtn_DelBlacklist"}) {
            Ctl2D::CCtlBase* button = ui.Mgr().FindControl(name);
            out += button && button->IsShown() ? "x" : "-";
        }
        return out;
    };
    // The seat is queued and the queue is worked off by a direct call, in place of a right click
    // on the avatar. For the own seat the menu keeps nothing but the info button.
    State()->PlayerMenuQueue() = {0};
    State()->ProcessSeatMenus();
    EXPECT_EQ(State()->GetMenuTarget(), "选手甲");
    EXPECT_EQ(shown(), "x------");
    State()->PlayerMenuQueue() = {1};
    State()->ProcessSeatMenus();
    EXPECT_EQ(shown(), "xx-xxx-");
    State()->PlayerMenuQueue() = {2};
    State()->ProcessSeatMenus();
    EXPECT_EQ(shown(), "xxx-x-x");
    EXPECT_TRUE(State()->PlayerMenuQueue().empty());

    // The buttons: a friend request goes out; mail is refused in a waiting room.
    peer.Expect(CStateMatchRoom::MSG_FRIEND_ADD_REQ).Text("黑名");
    ASSERT_TRUE(ui.Click("PopBtn_AddFriend"));
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    State()->PlayerMenuQueue() = {2};  // the click put the menu away
    State()->ProcessSeatMenus();
    ASSERT_TRUE(ui.Click("PopBtn_SendMail"));
    EXPECT_EQ(BoxText(), "游戏等待房间禁止发送短信");

    // The master's kick gesture: nothing for the own seat, the seat as 32 bits for another.
    State()->KickQueue() = {0};
    State()->ProcessSeatMenus();
    peer.Expect(CStateMatchRoom::MSG_KICK_REQ).U32(2);
    State()->KickQueue() = {2};
    State()->ProcessSeatMenus();
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(State()->KickQueue().empty());
}

// The contest room's dialogs share the dialog layer: the alchemy the server opens closes each kind
// of open dialog first; the pet reward waits for it and opens in the frames after it closed.
TEST_F(StateMatchRoomTest, TheServersDialogsCloseOrWaitForEachOpenDialog) {
    Enter(7);
    // 19000: the synthesis that follows the refine dialog asks for its items.
    for (uint16_t id : {2000, 2086, 2139, 2169, 7000, 7017, 11010, 11014, 19000}) peer.Ignore(id);
    struct Kind {
        const char* what;
        std::function<void()> open;
        CStateMatchRoom::Dialog slot;
    };
    // Each entry opens its dialog with a real click. An ASSERT inside such a lambda leaves only
    // the lambda, so it is the wait for the created dialog afterwards that ends the test if the
    // click failed.
    const Kind kinds[] = {
        {"options", [&] { ASSERT_TRUE(ui.Click("setting")); }, CStateMatchRoom::DLG_OPTION},
        {"pet", [&] { ASSERT_TRUE(ui.Click("RoomPet")); }, CStateMatchRoom::DLG_PET_INFO}};
    // The contest room hides its item bag button: no bag is opened here.
    std::string why;
    EXPECT_FALSE(ui.CanClick("tools", &why));
    EXPECT_NE(why.find("hidden"), std::string::npos) << why;
    // The waits flag separates the two behaviours: a message that closes the open dialog and takes
    // its place, and one that is held back until the player has closed it.
    struct ServerOpened {
        const char* what;
        CMsg message;
        CStateMatchRoom::Dialog slot;
        bool waits;
    };
    const ServerOpened opened[] = {
        {"alchemy", CMsg(19005), CStateMatchRoom::DLG_REFINE, false},
        {"pet reward", CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{1} << uint32_t{101127} << int32_t{0},
         CStateMatchRoom::DLG_RISK_RESULT, true}};
    // Having a dialog in the slot is not enough, because it may still be loading. Its controls and
    // its place on the layer are examined only once it reports that it is created.
    auto created = [&](CStateMatchRoom::Dialog slot) {
        return RunUntil([&] { return State()->GetDialog(slot) && State()->GetDialog(slot)->IsCreated(); });
    };
    for (const ServerOpened& s : opened) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(s.what) + " over " + k.what);
            k.open();
            ASSERT_TRUE(created(k.slot));
            CDlgBase* open = State()->GetDialog(k.slot);
            EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), open);
            peer.Send(s.message);
            if (s.waits) {
                // The pending flag shows that the reward has arrived and is being kept. Without
                // this wait, the check that the old dialog is still open could pass simply because
                // the message had not been read yet.
                ASSERT_TRUE(RunUntil([&] { return State()->GetSocial()->pets.IsHaulPending(); }));
                ui.Frames(5);
                EXPECT_EQ(State()->GetDialog(k.slot), open);
                EXPECT_EQ(State()->GetDialog(s.slot), nullptr);
                ASSERT_TRUE(ui.PressKey("Escape"));
            }
            ASSERT_TRUE(created(s.slot));
            EXPECT_EQ(State()->GetDialog(k.slot), nullptr);
            EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), State()->GetDialog(s.slot));
            // Replacing a dialog must not leave a screen set aside underneath. It would come back
            // when the new dialog closes and keep the layer occupied.
            EXPECT_EQ(ui.Mgr().SetAsideScreens(), 0u);
            ui.Frames(5);
            // Escape closes it; the refine dialog's end opens the synthesis, which Escape closes too.
            ASSERT_TRUE(ui.PressKey("Escape"));
            ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(s.slot) == nullptr; }));
            if (s.slot == CStateMatchRoom::DLG_REFINE) {
                ASSERT_TRUE(RunUntil([&] {
                    CDlgBase* synthesis = State()->GetDialog(CStateMatchRoom::DLG_REFINE_EX);
                    return synthesis && synthesis->IsCreated();
                }));
                ASSERT_TRUE(ui.PressKey("Escape"));
                ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateMatchRoom::DLG_REFINE_EX) == nullptr; }));
            }
            // The layer has to be free at the end of each round, since the next one begins by
            // clicking a button on the room's own screen.
            EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog));
        }
    }
}

// The alchemy the server opens reads its own list answer here, as in the rooms and lobbies.
TEST_F(StateMatchRoomTest, TheAlchemyTheServerOpensReadsItsList) {
    Enter(7);
    for (uint16_t id : {2000, 2086, 2139, 2169, 7000, 7017, 11010, 11014}) peer.Ignore(id);
    peer.Send(CMsg(19005));
    ASSERT_TRUE(RunUntil([&] {
        CDlgBase* refine = State()->GetDialog(CStateMatchRoom::DLG_REFINE);
        return refine && refine->IsCreated();
    }));
    CCtlBase* window = ui.Mgr().FindControl("win_refine");
    ASSERT_NE(window, nullptr);
    // The dialog is created but its window stays hidden until the list arrives. Waiting for the
    // window and not for the dialog is therefore what proves that the answer was read.
    EXPECT_FALSE(window->IsShown());
    peer.Send(CMsg(CRefineDlg::MSG_LIST_ACK) << uint8_t{10} << uint8_t{1} << uint8_t{7} << uint8_t{8});
    ASSERT_TRUE(RunUntil([&] { return window->IsShown(); }));
    State()->CloseDialog(CStateMatchRoom::DLG_REFINE);
}

TEST(MatchRoomMenus, PetActionsFollowTheKindAndTheLearnedMask) {
    // Twelve bits, one for each action index from 0 to 11. Index 12 is accordingly the first for
    // which PetActionWord has no word.
    const uint32_t all = 0xFFF;
    EXPECT_EQ(room_menu::PetActionNames(1000121, all, 1),
              (std::vector<std::string>{"抱", "胜利", "失败", "欢庆"}));
    EXPECT_EQ(room_menu::PetActionNames(1000120, all, 1),
              (std::vector<std::string>{"抱", "胜利", "失败", "欢庆"}));
    // Bits 4 and 5 are set, yet one name comes back, the word of action 4. A learned bit alone
    // does not guarantee an entry in the menu.
    EXPECT_EQ(room_menu::PetActionNames(1000121, (1u << 4) | (1u << 5), 0), (std::vector<std::string>{"求爱"}));
    // The menu covers fewer kinds than the words do. Kind 1000124 gets no entries even with every
    // action learned, while PetActionWord still answers for a kind as high as 1000200.
    EXPECT_TRUE(room_menu::PetActionNames(1000119, all, 0).empty());
    EXPECT_TRUE(room_menu::PetActionNames(1000124, all, 0).empty());
    // The emote words of 11029 and 3048: every kind from 1000121 on takes the second list.
    EXPECT_STREQ(room_menu::PetActionWord(1000121, 4), "求爱");
    EXPECT_STREQ(room_menu::PetActionWord(1000120, 4), "示好");
    EXPECT_STREQ(room_menu::PetActionWord(1000200, 7), "怒");
    EXPECT_EQ(room_menu::PetActionWord(1000119, 4), nullptr);
    EXPECT_EQ(room_menu::PetActionWord(1000121, 12), nullptr);
    int32_t x = 790, y = 590;
    // The position goes in and comes out through x and y. Near the lower right corner both are
    // moved back by 110, from 790 to 680 and from 590 to 480; at 100 and 100 the menu fits and
    // nothing moves.
    room_menu::PlacePopMenu(40, 100, 80, 20, x, y);
    EXPECT_EQ(x, 790 - 110);
    EXPECT_EQ(y, 590 - 110);
    x = 100;
    y = 100;
    room_menu::PlacePopMenu(40, 100, 80, 20, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
}

// The same fixture with another room screen layout. The option has to pass through the
// constructor, because the base class is given the layouts while it is being built; changing it in
// a test body would be too late.
class StateMatchRoomBareTest : public StateMatchRoomTest {
protected:
    StateMatchRoomBareTest() : StateMatchRoomTest(MatchRoomLayoutOptions{"tranwin32"}) {}
};

TEST_F(StateMatchRoomBareTest, RemovalWithoutAClosingEffectLeavesOnceTheFadeIsOver) {
    Enter(7);
    // The transition counts as done without a closing effect having to play first, so the room
    // must not wait for one that this layout cannot run.
    Send(CMsg(CStateMatchRoom::MSG_KICKED_NTF), [&] { return State()->IsTransitionDone(); });
    EXPECT_EQ(State()->GetNextStateId(), CStateMatchRoom::CONTEST_LOBBY_STATE);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateMatchRoom::CONTEST_LOBBY_STATE; }));
}

TEST(ContestCountdownTest, ShowsTheMinutesWithinTheHour) {
    int32_t beeps = kContestBeeps;
    ContestCountdownView view;
    // 3665000 ms are 61 minutes and 5 seconds. The view keeps the minutes within the hour, so it
    // shows 1 and not 61, and the full hour is not visible.
    ASSERT_TRUE(StepContestCountdown(0, 3600000 + 65000, beeps, view));
    EXPECT_EQ(view.minutes, 1u);
    EXPECT_EQ(view.seconds, 5u);
    // With the current time equal to the deadline nothing is left to show, and the step reports
    // false. The caller has to look at the result before it uses the view.
    EXPECT_FALSE(StepContestCountdown(10, 10, beeps, view));
}

}  // namespace
