// The waiting room's seats against a scripted server: players entering, moving, swapping, removed
// and leaving, checked after each step against the seat table, the chat lines, the buttons and the
// requests sent; the master's double click; the entrance lines by fame; the seat panel's rules.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "PlayerInfoLayouts.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "scene/DressTable.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

// The client sends this request with the newcomer's name after an entry broadcast. Enter() has the
// peer ignore it, so a test that wants to see it must call Unignore first.
constexpr uint16_t kSeatsLookupReq = 14000;

// The bytes go into the message in list order, one byte per value. A kick answer of {0, 3}
// therefore carries the 0 first and the 3 second.
CMsg SeatsMsg(uint16_t id, std::initializer_list<uint8_t> bytes) {
    CMsg msg(id);
    for (uint8_t b : bytes) msg << b;
    return msg;
}

// The room's screens and the profile dialog a click on a seat opens.
std::vector<std::pair<std::string, std::string>> SeatsLayouts() {
    // The profile layouts are needed even though these tests are about seats, because a click on a
    // seated player opens that dialog over the room.
    std::vector<std::pair<std::string, std::string>> layouts = {RoomScreenLayout(), RoomPopMenuLayout()};
    for (const auto& layout : PlayerInfoLayouts()) layouts.push_back(layout);
    return layouts;
}

// The constructor prepares the room data and the own player's record while no room screen exists
// yet. Each test then calls Enter() before it uses State(), the chat lines or the controls.
class RoomSeatsTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomSeatsTest() : RoomSessionTest(SeatsLayouts()) {
        CRoomInfo& r = Room();
        // Reset comes before the assignments so that it cannot undo them. The own player is seated
        // last, on place 0, which is also the master's seat.
        r.Reset();
        r.inRoom = 1;
        r.channelGroup = 1;
        r.roomNumber = 3;
        r.levelBand = r.monsterBand = r.qkBand = 255;
        r.SetKeyMode(0);
        r.materialAward = 255;
        SeatOwnPlayerAlone(r, *CPlayerMgr::Instance(), "舞者甲");
    }

    // The profile dialog asks for the player's details as it opens.
    void Enter() {
        using Info = CPlayerInformationDlg;
        // These requests are side effects of entering, of arrivals and of the profile dialog.
        // Naming them here keeps them from disturbing the tests that expect one particular
        // request, such as the kick.
        EnterRoom({kSeatsLookupReq, Info::MSG_PHOTO_REQ, Info::MSG_DETAIL_REQ, Info::MSG_BALANCE_REQ, Info::MSG_BAG_REQ,
                   Info::MSG_CONSTELLATION_REQ, Info::MSG_ANGEL_INFO_REQ, Info::MSG_BADGE_LIST_REQ,
                   Info::MSG_ACHIEVE_LIST_REQ, Info::MSG_VIP_LEVEL_REQ});
    }
    // Reads the seat table of the room data, while Places() reads the names the room screen holds.
    // Tests compare both, since a handler could update one and forget the other. Each entry ends
    // in a space, as in "0:舞者甲 1:乙 ".
    std::string Seats() {
        std::string text;
        for (int p = 0; p < CRoomInfo::SEAT_COUNT; ++p)
            if (Room().seatPlayers[p]) text += std::to_string(p) + ":" + Room().seatPlayers[p]->name + " ";
        return text;
    }
    // Walks the screen's places and skips those with an empty name, so an emptied place vanishes
    // from the text instead of leaving a gap.
    std::string Places() {
        std::string text;
        for (int p = 0; p < CStateRoom::PLACES; ++p)
            if (!State()->GetPlaceName(p).empty()) text += std::to_string(p) + ":" + State()->GetPlaceName(p) + " ";
        return text;
    }
    // Shown and enabled of a control as "se", "s-", "-e" or "--".
    std::string Look(const char* name) {
        Ctl2D::CCtlBase* c = State()->Control(name);
        // A missing control yields a text that matches no expected look, so a wrong name fails the
        // comparison instead of dereferencing null.
        if (!c) return "none";
        return std::string(c->IsShown() ? "s" : "-") + (!c->IsDisabled() ? "e" : "-");
    }
    // Seats a guest through the entry broadcast and returns once the screen has a name on that
    // place. The place must be empty beforehand, or the wait is met at once by the old name. The
    // fame decides whether an entrance line precedes the entry line.
    void Arrive(uint8_t place, const char* name, int32_t fame) {
        RoomPlayerFields player;
        player.name = name;
        player.famePoints = fame;
        player.pet = player.petChild = false;
        Send(IntoRoomBroadcastMsg(0, place, player), [&] { return !State()->GetPlaceName(place).empty(); });
    }
};

TEST_F(RoomSeatsTest, PlayersArriveMoveSwapAreRemovedAndLeave) {
    Enter();
    ASSERT_EQ(Places(), "0:舞者甲 ");
    // Later counts are relative to this one, so lines already written on entering the room do not
    // matter.
    const size_t before = ChatLines().size();

    Arrive(1, "乙", 600);
    EXPECT_EQ(Seats(), "0:舞者甲 1:乙 ");
    std::vector<std::string> lines = ChatLines();
    // Fame 600 lies in the band from 312 to 1295, so the arrival adds two lines: the entrance line
    // first, then the entry line.
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "玩家乙(知名度600)闪亮登场");
    EXPECT_EQ(lines[before + 1], "乙 进入舞台游戏");
    // The own player is still the master on seat 0, so the start button is usable and the ready
    // button is neither shown nor enabled.
    EXPECT_EQ(Look("start"), "se");
    EXPECT_EQ(Look("ready"), "--");
    EXPECT_EQ(Look("look"), "se");
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(State()->Control("AvatarName1"))->GetText(), "乙");

    // Place 7 is a watcher's place, which changes the wording of the entry line. With fame 100
    // this arrival adds a single line.
    Arrive(7, "丙", 100);
    EXPECT_EQ(Places(), "0:舞者甲 1:乙 7:丙 ");
    EXPECT_EQ(ChatLines().back(), "丙 进入舞台旁观");
    EXPECT_EQ(ChatLines().size(), before + 3);  // no fame line below 312

    // The wait looks at the place being left. The checks after it make sure that the same player
    // has turned up on place 8 and that the old name label was cleared.
    Send(SeatMoveMsg(1, 8, 0), [&] { return State()->GetPlaceName(1).empty(); });
    EXPECT_EQ(Seats(), "0:舞者甲 7:丙 8:乙 ");
    EXPECT_EQ(Places(), "0:舞者甲 7:丙 8:乙 ");
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(State()->Control("AvatarName1"))->GetText(), "");

    // The own player swaps with a watcher: now watching, no longer the master's seat.
    Send(SeatSwapMsg(0, 7, 0), [&] { return State()->GetPlaceName(0) == "丙"; });
    // The swap message names two places and not the own player, so the client has to notice that
    // its own seat was one of them and move ownSeat from 0 to 7.
    EXPECT_EQ(Room().ownSeat, 7);
    EXPECT_EQ(Places(), "0:丙 7:舞者甲 8:乙 ");
    EXPECT_EQ(Look("look"), "-e");
    EXPECT_EQ(Look("play"), "se");
    EXPECT_FALSE(State()->Control("start")->IsShown());
    EXPECT_EQ(Look("cancel_ready"), "s-");

    // Seat 0 removed (state 3): its place is cleared without a line.
    Send(SeatsMsg(CStateRoom::MSG_KICK_ACK, {0, 3}), [&] { return State()->GetPlaceName(0).empty(); });
    EXPECT_EQ(Seats(), "7:舞者甲 8:乙 ");
    // Still before + 3: the move and the swap wrote no chat line either.
    EXPECT_EQ(ChatLines().size(), before + 3);

    Send(LeaveRoomBroadcastMsg(8, 0), [&] { return State()->GetPlaceName(8).empty(); });
    EXPECT_EQ(ChatLines().back(), "乙 离开舞台");
    EXPECT_EQ(Places(), "7:舞者甲 ");

    // Removed by the master: the closing curtain plays first, and its end lets the room go.
    Send(CMsg(CStateRoom::MSG_KICKED_NTF), [&] { return State()->GetNextStateId() == CStateRoom::HALL_STATE; });
    ASSERT_NE(State()->Effect("tranwin12"), nullptr);
    EXPECT_TRUE(State()->Effect("tranwin12")->IsRunning());
    EXPECT_FALSE(State()->IsLeaving());
    // The state may already be gone when the curtain ends, so the null test has to come before
    // IsLeaving().
    ASSERT_TRUE(RunUntil([&] { return !State() || State()->IsLeaving(); }));
}

TEST_F(RoomSeatsTest, EveryEntryAndLeaveAsksForTheIntimacyList) {
    Enter();
    // Enter() left both requests ignored. They must be watched again before the broadcast goes
    // out, or the expectations below would never be met.
    peer.Unignore(kSeatsLookupReq);
    peer.Unignore(CStateRoom::MSG_INTIMACY_REQ);
    RoomPlayerFields player;
    player.name = "乙";
    player.pet = player.petChild = false;
    // The entry must bring two requests in this order, the lookup by name and then the intimacy
    // list. The leave must bring the intimacy list alone.
    peer.Send(IntoRoomBroadcastMsg(0, 2, player));
    peer.Expect(kSeatsLookupReq).Text("乙");
    peer.Expect(CStateRoom::MSG_INTIMACY_REQ);
    peer.Send(LeaveRoomBroadcastMsg(2, 0));
    peer.Expect(CStateRoom::MSG_INTIMACY_REQ);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ChatLines().back(), "乙 离开舞台");
}

TEST_F(RoomSeatsTest, TheMasterRemovesAPlayerWithTwoQuickClicksOnTheSameSeat) {
    Enter();
    // The portrait controls count from one, so "AvatarCtl2" is seat 1 and "AvatarCtl3" is seat 2.
    // Names such as "AvatarName1" and "close3" count from zero.
    Arrive(1, "乙", 0);
    Arrive(2, "丁", 0);
    // A click takes three frames of 20 ms: pointed at, pressed, let go.
    auto click = [&](const char* seat) { ASSERT_TRUE(ui.Click(seat)); };
    // Seat 1 then seat 2: different seats never kick; an empty seat never kicks.
    click("AvatarCtl2");
    // With the 60 ms of a click this leaves 160 ms between clicks, well inside the double-click
    // time. It is the change of seat, and later the empty seat, that prevents the kick, not the
    // delay.
    ui.Frame(100);
    click("AvatarCtl3");
    ui.Frame(100);
    click("AvatarCtl4");
    ui.Frame(100);
    click("AvatarCtl4");
    // Two clicks 660 ms apart send nothing: the first shows the player after 500 ms, and her
    // profile covers the seats until the player closes it.
    click("AvatarCtl2");
    ui.Frame(600);
    ASSERT_NE(State()->GetDialog(CStateRoom::DLG_PLAYER_INFO), nullptr);
    EXPECT_FALSE(ui.CanClick("AvatarCtl2"));
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("close"); }));
    ASSERT_TRUE(ui.Click("close"));
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("AvatarCtl2"); }));
    // Then two clicks within 500 ms kick.
    click("AvatarCtl2");
    // 200 ms plus the 60 ms of the next click stay below 500 ms, so the second click counts as
    // part of a double click.
    ui.Frame(200);
    // The expectation must stand before the second click, which is the one that sends the request.
    // The byte is the zero-based seat, 1 for "AvatarCtl2".
    peer.Expect(CStateRoom::MSG_KICK_REQ).U8(1);
    click("AvatarCtl2");
    ASSERT_TRUE(peer.WaitDone());
    // A refusal shows the anti-kick text and still walks the seat states.
    Room().seatStates[3] = 2;
    Send(SeatsMsg(CStateRoom::MSG_KICK_ACK, {1, 255}), [&] { return ui.Mgr().GetMessageBox() != nullptr; });
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "该玩家装备防踢卡，无法踢出舞台");
    // Seat 3 was set to state 2 directly in the data, which draws nothing by itself. Its mark can
    // be shown here because handling the refusal went through the seat states.
    EXPECT_TRUE(State()->Control("close3")->IsShown());
}

// The master's single click waits out the double-click time, then shows the player; a click
// on an empty seat shows nobody, even once a player sits there.
TEST_F(RoomSeatsTest, TheMastersSingleClickShowsThePlayerOnceNoSecondClickFollows) {
    Enter();
    auto click = [&](const char* seat) { ASSERT_TRUE(ui.Click(seat)); };
    // Gives the name in the open profile, or "-" while none is open, so the same comparison covers
    // both outcomes.
    auto shown = [&] {
        auto* info = dynamic_cast<CPlayerInformationDlg*>(State()->GetDialog(CStateRoom::DLG_PLAYER_INFO));
        return info ? info->GetPlayerName() : std::string("-");
    };
    // Seat 1 is still empty at this click and is filled before the double-click time has run out.
    // The 800 ms that follow would be enough to show a player if the click had been remembered.
    click("AvatarCtl2");
    Arrive(1, "乙", 0);
    ui.Frames(2, 400);
    EXPECT_EQ(shown(), "-");

    click("AvatarCtl2");
    // The first 300 ms stay below the 500 ms limit and show nothing. The next 300 ms pass it, and
    // with no second click the profile opens.
    ui.Frame(300);
    EXPECT_EQ(shown(), "-");
    ui.Frame(300);
    EXPECT_EQ(shown(), "乙");
}

TEST_F(RoomSeatsTest, SpectateAnswersAndTheBossNotice) {
    Enter();
    peer.Expect(CStateRoom::MSG_SPECTATE_REQ);
    ASSERT_TRUE(ui.Click("look"));
    ASSERT_TRUE(peer.WaitDone());
    const std::pair<int32_t, const char*> answers[] = {{-1, "旁观位置已满，无法旁观"},
                                                       {-2, "玩家栏的位置已满，无法进入"},
                                                       {-3, "您的同屋伙伴不在房间中，您无法旁观"}};
    for (const auto& [result, text] : answers) {
        // The box of the previous answer has to go first, or the wait for a box would be met by
        // the old one and its text compared.
        ui.Mgr().CloseMessageBox();
        Send(CMsg(CStateRoom::MSG_SPECTATE_ACK) << result, [&] { return ui.Mgr().GetMessageBox() != nullptr; });
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), text);
    }
    ui.Mgr().CloseMessageBox();
    // Success shows nothing, so there is no event to wait for. The condition holds at once, and
    // the three frames after it give a wrong box the time to appear.
    Send(CMsg(CStateRoom::MSG_SPECTATE_ACK) << int32_t{0}, [&] { return true; });
    ui.Frames(3);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);

    Send(CMsg(CStateRoom::MSG_ROOM_COUNT_ACK) << int32_t{1} << int32_t{2} << int32_t{5000},
         [&] { return State()->GetDialog(CStateRoom::DLG_THE_BOSS) != nullptr; });
    // The third value, 5000 seconds, is split: the part above one hour becomes the waiting time,
    // 5000 - 3600 = 1400, and the remaining 3600 go to bossSeconds.
    EXPECT_EQ(CPlayerMgr::Instance()->bossWaitSeconds, 1400u);
    EXPECT_EQ(CPlayerMgr::Instance()->bossSeconds, 3600u);
    // The notice on screen is marked finished (the room would delete it on its next frame): the
    // second answer puts a new one in its place (it may take the old one's address).
    State()->GetDialog(CStateRoom::DLG_THE_BOSS)->SetFinished();
    // A dialog being present is not enough for this wait, because the finished notice may still be
    // there. Testing that it is not closed tells the two apart even if the new one reuses the
    // address.
    Send(CMsg(CStateRoom::MSG_ROOM_COUNT_ACK) << int32_t{1} << int32_t{2} << int32_t{-5}, [&] {
        const CDlgBase* notice = State()->GetDialog(CStateRoom::DLG_THE_BOSS);
        return notice && !notice->IsClosed();
    });
    EXPECT_EQ(CPlayerMgr::Instance()->bossWaitSeconds, 0u);
    // A value below one hour leaves no waiting time and is stored as it is. The field is unsigned,
    // so -5 wraps to 4294967291.
    EXPECT_EQ(CPlayerMgr::Instance()->bossSeconds, static_cast<uint32_t>(-5));
}

TEST_F(RoomSeatsTest, TheReadyNoticeRedrawsTheSeatMarks) {
    Enter();
    Arrive(1, "乙", 0);
    Ctl2D::CCtlBase* mark = State()->Control("charready1");
    ASSERT_NE(mark, nullptr);
    // The guest arrives ready; each notice redraws the mark at once.
    EXPECT_TRUE(mark->IsShown());
    // The first byte is the seat and the second the new ready flag. The waits look at the mark
    // itself, so a handler that changed only the record would fail here.
    Send(SeatsMsg(CStateRoom::MSG_SEAT_READY_NTF, {1, 0}), [&] { return !mark->IsShown(); });
    EXPECT_EQ(Room().seatPlayers[1]->readyFlag, 0);
    Send(SeatsMsg(CStateRoom::MSG_SEAT_READY_NTF, {1, 1}), [&] { return mark->IsShown(); });
}

TEST_F(RoomSeatsTest, TheTagShowsLevelHeadsAndTheMaskedLevelByName) {
    Enter();
    RoomPlayerFields player;
    player.name = "乙";
    player.level = 191;
    player.pet = player.petChild = false;
    // Just the third kind is set, yet the heads below stand at -37, -12 and 13, the row for three
    // heads: the unused kinds before it still take up their places.
    player.kindValues = {-1, -1, 7, -1, -1, -1};
    Send(IntoRoomBroadcastMsg(0, 1, player), [&] { return !State()->GetPlaceName(1).empty(); });
    CRoomSeatTag* tag = State()->GetSeatTag(1);
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->IsShown());
    EXPECT_EQ(tag->Name()->GetText(), "乙");
    EXPECT_EQ(tag->Level()->GetText(), "");
    EXPECT_EQ(tag->PictureOf(tag->LevelPicture()), "Room\\level_pic191.an");
    EXPECT_EQ(CRoomSeatTag::X(tag->Head(0)), -37);
    EXPECT_EQ(CRoomSeatTag::X(tag->Head(1)), -12);
    EXPECT_EQ(CRoomSeatTag::X(tag->Head(2)), 13);
    EXPECT_EQ(tag->Title()->GetText(), "");
    EXPECT_FALSE(tag->Arrow()->IsShown());
    // The arrow marks the own player's tag on seat 0 and stays hidden on the guest's.
    EXPECT_TRUE(State()->GetSeatTag(0)->Arrow()->IsShown());

    // A name that matches no place changes nothing; the exact name masks the level.
    Send(CMsg(CStateRoom::MSG_SEAT_VALUES_NTF) << std::string("乙乙") << int32_t{1} << int32_t{2} << int32_t{3},
         [&] { return true; });
    // "乙乙" begins with the seated player's name, so a comparison by prefix would wrongly match.
    // Nothing is expected to change, hence a few frames instead of a condition.
    ui.Frames(3);
    EXPECT_EQ(tag->Level()->GetText(), "");
    Send(CMsg(CStateRoom::MSG_SEAT_VALUES_NTF) << std::string("乙") << int32_t{1} << int32_t{2} << int32_t{3},
         [&] { return tag->Level()->GetText() == "LV: ???"; });
    EXPECT_EQ(Room().seatPlayers[1]->seatValueC, 3);
    Send(LeaveRoomBroadcastMsg(1, 0), [&] { return !tag->IsShown(); });
}

TEST_F(RoomSeatsTest, TitlesAndFamilyPlaceTheTagsWidgets) {
    Enter();
    CRoomSeatTag tag(ui.Mgr().GetSlotWindow(3));
    CPlayerInfo record;
    std::strcpy(record.name, "丙");
    struct Case {
        uint8_t title;
        const char* text;
        uint32_t colour;
    };
    const Case cases[] = {{0, "", 0xff9cf558}, {90, "", 0xffffffff}, {120, "不显示", 0xffff7487}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.title));
        // Each title gets a new tag, so no position or text can remain from the case before.
        CRoomSeatTag fresh(nullptr);
        record.wornTitle = c.title;
        fresh.Draw(record, false, false);
        EXPECT_EQ(fresh.Title()->GetText(), c.text);
        EXPECT_EQ(fresh.Title()->GetColor(), c.colour);
        // The title moves two units left for each byte of its text, not for each character,
        // starting from -40 for an empty one.
        EXPECT_EQ(CRoomSeatTag::X(fresh.Title()), -40 - 2 * static_cast<int32_t>(std::strlen(c.text)));
        EXPECT_EQ(CRoomSeatTag::Y(fresh.Title()), -44);
    }
    record.familyByteB = 1;
    record.familyValueA = 3;
    std::strcpy(record.familyName, "家族");
    tag.Draw(record, true, true);
    // A family makes room for its own line: the title rises from -44 to -70, and the arrow stands
    // at -110 instead of the -65 checked further down.
    EXPECT_EQ(CRoomSeatTag::Y(tag.Arrow()), -110);
    EXPECT_EQ(CRoomSeatTag::Y(tag.Title()), -70);
    EXPECT_TRUE(tag.Arrow()->IsShown());
    EXPECT_EQ(tag.Name()->GetColor(), 0xfffffecfu);
    EXPECT_EQ(tag.Name()->GetFontWeight(), 700);
    EXPECT_EQ(tag.Level()->GetFontWeight(), 700);
    EXPECT_FALSE(tag.FamilyRank()->IsShown());
    // The family's rank from the join data picks one of five pictures beside the emblem.
    for (uint8_t rank : {uint8_t{3}, uint8_t{6}, uint8_t{0}}) {
        SCOPED_TRACE(int(rank));
        CRoomSeatTag ranked(nullptr);
        // 3 has a picture, while 6 and 0 lie just beyond either end of the five ranks and must
        // leave the widget hidden with no picture.
        record.familyByteC = rank;
        ranked.Draw(record, true, false);
        EXPECT_EQ(ranked.FamilyRank()->IsShown(), rank == 3);
        EXPECT_EQ(ranked.PictureOf(ranked.FamilyRank()), rank == 3 ? "Room\\emblem_eft3.an" : "");
        if (rank == 3) {
            EXPECT_EQ(CRoomSeatTag::X(ranked.FamilyRank()), CRoomSeatTag::X(ranked.Emblem()) - 22);
            EXPECT_EQ(CRoomSeatTag::Y(ranked.FamilyRank()), CRoomSeatTag::Y(ranked.Emblem()) - 22);
        }
        // The side viewer hangs on the emblem, so its distance of 45 is the same whether the rank
        // picture is shown or not.
        EXPECT_EQ(CRoomSeatTag::X(ranked.SideViewer()), CRoomSeatTag::X(ranked.Emblem()) - 45);
    }
    record.familyByteC = 0;
    // With -1 the record counts as having no family, although familyName and familyByteB are still
    // filled.
    record.familyValueA = -1;
    tag.Draw(record, false, true);
    EXPECT_EQ(CRoomSeatTag::Y(tag.Arrow()), -65);
    EXPECT_EQ(CRoomSeatTag::Y(tag.Head(0)), -45);
    EXPECT_EQ(tag.Name()->GetColor(), 0xffffea74u);
    // Watchers' names and levels are not bold; drawing again keeps the side viewer in place.
    EXPECT_EQ(tag.Name()->GetFontWeight(), 400);
    EXPECT_EQ(tag.Level()->GetFontWeight(), 400);
    tag.Draw(record, false, true);
    EXPECT_EQ(CRoomSeatTag::X(tag.SideViewer()), -15);
    EXPECT_EQ(CRoomSeatTag::Y(tag.SideViewer()), -67);
}

TEST_F(RoomSeatsTest, WornHonoursFillTheShowcaseAndHideTheTitlesAndHeads) {
    Enter();
    CPlayerMgr& players = *CPlayerMgr::Instance();
    // A worn honour with this id goes to the side viewer instead of the showcase. That is why
    // three worn honours, one of them this, fill two viewers and the side.
    constexpr int32_t kGroupA = 100168;
    struct Case {
        const char* what;
        std::vector<int32_t> all;
        std::vector<int32_t> worn;
        int shownViewers;
        bool side;
        bool titlesShown;
    };
    // Honours are displayed when both lists have entries: with the first list empty, the worn one
    // shows nothing and the title stays. Nine worn honours fill the seven viewers, and the other
    // two are dropped.
    const Case cases[] = {
        {"lists not known", {}, {}, 0, false, true},
        {"three worn, one of group A", {1, 2, 3}, {100500, kGroupA, 100501}, 2, true, false},
        {"worn, but the first list empty", {}, {100500}, 0, false, true},
        {"more worn than viewers", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {100500, 100501, 100502, 100503, 100504, 100505,
                                                                  100506, 100507, 100508},
         7, false, false},
    };
    uint8_t place = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "丁" + std::to_string(place);
        players.honourLists.erase(name);
        if (!c.all.empty() || !c.worn.empty()) {
            // The bare subscript creates the entry for this name. The first case skips this block,
            // so its name has no entry, which is what "not known" means here.
            players.honourLists[name];
            // The last argument chooses the list: 0 adds to the full list, 1 to the worn one.
            for (int32_t id : c.all) players.AddHonourEntry(name, id, 0, 0);
            for (int32_t id : c.worn) players.AddHonourEntry(name, id, 0, 1);
        }
        RoomPlayerFields player;
        player.name = name;
        player.pet = player.petChild = false;
        player.kindValues = {7, 7, -1, -1, -1, -1};
        Send(IntoRoomBroadcastMsg(0, place, player), [&] { return State()->GetPlaceName(place) == name; });
        CRoomSeatTag* tag = State()->GetSeatTag(place);
        int shown = 0;
        for (int k = 0; k < CRoomSeatTag::SHOWCASE; ++k) shown += tag->Showcase(k)->IsShown() ? 1 : 0;
        EXPECT_EQ(shown, c.shownViewers);
        EXPECT_EQ(tag->SideViewer()->IsShown(), c.side);
        // Worn honours leave the head pictures where they were; the title stays as drawn.
        const bool worn = !c.worn.empty();
        // Two kinds are set, so the two-head row would start at -25. A worn list alone is enough
        // to leave the heads at -35, even in the case where the empty first list keeps the
        // showcase hidden.
        EXPECT_EQ(CRoomSeatTag::X(tag->Head(0)), worn ? -35 : -25);
        EXPECT_EQ(tag->Title()->IsShown(), c.titlesShown);
        EXPECT_EQ(State()->GetSeatTag(0)->Title()->IsShown(), c.titlesShown);
        players.honourLists.erase(name);
        Send(LeaveRoomBroadcastMsg(place, 0), [&] { return State()->GetPlaceName(place).empty(); });
        // The next case expects to start from a shown title on seat 0, so the one hidden here is
        // brought back.
        State()->GetSeatTag(0)->Title()->Show(true);
        ++place;
    }
}

// Honours worn after the player sat down reach the tag on the next frame, once per change.
TEST_F(RoomSeatsTest, ChangedHonoursRedrawTheSeatedPlayersShowcases) {
    Enter();
    Arrive(1, "乙", 0);
    CPlayerMgr& players = *CPlayerMgr::Instance();
    CRoomSeatTag* tag = State()->GetSeatTag(1);
    ASSERT_EQ(tag->ShowcaseCount(), 0);
    players.honourLists["乙"];
    players.AddHonourEntry("乙", 1, 0, 0);
    players.AddHonourEntry("乙", 100500, 0, 1);
    // The lists have changed but the flag has not been raised, so this frame must not touch the
    // tag.
    ui.Frame();
    EXPECT_EQ(tag->ShowcaseCount(), 0);
    players.honourChanged = 1;
    ui.Frame();
    EXPECT_EQ(tag->ShowcaseCount(), 1);
    EXPECT_TRUE(tag->Showcase(0)->IsShown());
    EXPECT_FALSE(tag->Title()->IsShown());
    // The frame clears the flag after redrawing. Code that changes the lists has to raise it again
    // each time.
    EXPECT_EQ(players.honourChanged, 0);
}

// A player with a baby asks for the baby list once a minute; without one, never.
TEST_F(RoomSeatsTest, TheBabyListIsAskedForOnceAMinuteWhileThePlayerHasABaby) {
    Enter();
    constexpr uint16_t kBabyListReq = 11506;
    // Two frames of 40 seconds pass the minute, so it is the missing baby and not the time that
    // keeps the request back.
    ui.Frames(2, 40000);
    ExpectNothingSent();
    CPlayerMgr::Instance()->GetOwnPlayer()->petChild = new CPetChildInfo();
    peer.Expect(kBabyListReq);
    // The minute ran out during the frames before, so the first request goes out on the very next
    // frame after the baby appears.
    ui.Frame();
    ASSERT_TRUE(peer.WaitDone());
    // 58 seconds are just short of the interval. The frame of 2 seconds further down completes the
    // minute.
    ui.Frames(2, 29000);
    ExpectNothingSent();
    peer.Expect(kBabyListReq);
    ui.Frame(2000);
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(RoomSeatsTest, TheSeatPanelFollowsTheOwnPlaceTheMasterAndTheRoomKinds) {
    Enter();
    CRoomInfo& r = Room();
    CPlayerInfo* own = CPlayerMgr::Instance()->GetOwnPlayer();
    std::vector<CPlayerInfo*> others;
    for (const char* name : {"甲1", "甲2", "甲3", "甲4", "甲5", "甲6"}) {
        CPlayerInfo record;
        std::strcpy(record.name, name);
        record.roomNumber = r.roomNumber;
        CPlayerMgr::Instance()->AddPlayer(record, false, true);
        // The local record ends with this turn of the loop, so the seats must point to the record
        // the manager holds, which is looked up by name.
        others.push_back(CPlayerMgr::Instance()->FindPlayer(name));
    }
    // The master alone on seat 0 of an ordinary room, every control shown and usable before.
    auto baseline = [&] {
        // Everything a case may change is put back here, which makes the cases independent of
        // their order. A new case that touches another field needs that field reset as well.
        for (int p = 0; p < CRoomInfo::SEAT_COUNT; ++p) {
            r.seatPlayers[p] = nullptr;
            r.seatStates[p] = 0;
        }
        r.ownSeat = r.masterSeat = 0;
        r.seatPlayers[0] = own;
        r.seatStates[0] = 1;
        r.channelGroup = 1;
        r.roomClass = r.roomKind = r.gameMode = r.showTime = 0;
        r.SetKeyMode(0);
        own->readyFlag = own->hallFlag = 0;
        for (CPlayerInfo* p : others) p->iconItemId = INT_MAX;
        CUserSettings::Instance()->m_nEventTheme = 0;
        for (const char* name : {"start", "ready", "cancel_ready", "songselect", "songpre", "songnext", "changeroomname",
                                 "look", "play", "teamA", "teamB", "teamC", "teamFreedom"}) {
            // Starting from shown and enabled, a look of "s-" means the refresh disabled the
            // control, and "-e" means it hid it without disabling.
            State()->Control(name)->Show(true);
            State()->Control(name)->Enable(true);
        }
        // The drop panel starts the other way round, so "se" proves that the refresh both showed
        // and enabled it.
        State()->Control("AngleFlowerPanel")->Show(false);
        State()->Control("AngleFlowerPanel")->Enable(false);
    };
    // A sticker item with a picture, and one the dress table lacks.
    constexpr int32_t kSticker = 109901, kUnknownSticker = 109902;
    ItemRecord stickerItem;
    stickerItem.viewModel = "datoutie01.an";
    GetDressTable().Store(kSticker, stickerItem);
    auto seatOthers = [&](int count) {
        // Fills the seats from 0 upwards and so pushes the own player off seat 0. The watcher
        // cases then put the own player on place 7 themselves.
        for (int s = 0; s < count; ++s) {
            r.seatPlayers[s] = others[static_cast<size_t>(s)];
            r.seatStates[s] = 1;
        }
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    const std::vector<Case> cases = {
        {"master alone", [] {},
         {{"start", "se"}, {"ready", "--"}, {"cancel_ready", "--"}, {"songselect", "se"}, {"songpre", "se"},
          {"songnext", "se"}, {"changeroomname", "se"}, {"look", "se"}, {"play", "-e"}, {"teamA", "se"},
          {"teamFreedom", "se"}}},
        {"key type 3", [&] { r.SetKeyMode(3); }, {{"songpre", "s-"}, {"songnext", "s-"}, {"songselect", "se"}}},
        {"wedding hall", [&] { own->hallFlag = 1; }, {{"changeroomname", "s-"}}},
        {"room kind 8 keeps the name button",
         [&] {
             r.channelGroup = 8;
             // Disabled in advance: "s-" then shows that the refresh left the button alone, which
             // the baseline's "se" could not tell from enabling it.
             State()->Control("changeroomname")->Enable(false);
         },
         {{"changeroomname", "s-"}, {"start", "se"}}},
        {"a player who is not ready",
         [&] {
             r.masterSeat = 1;
             r.seatPlayers[1] = others[0];
             r.seatStates[1] = 1;
         },
         {{"ready", "se"}, {"cancel_ready", "-e"}, {"start", "-e"}, {"songselect", "s-"}, {"changeroomname", "s-"}}},
        {"a watcher with six seats taken",
         [&] {
             // Six players take seats 0 to 5, which leaves no seat to play on, so the button stays
             // visible but disabled. With five it can be used.
             seatOthers(6);
             r.seatPlayers[7] = own;
             r.seatStates[7] = 1;
             r.ownSeat = 7;
         },
         {{"play", "s-"}, {"look", "-e"}, {"cancel_ready", "s-"}, {"ready", "-e"}, {"songpre", "s-"}, {"teamA", "s-"}}},
        {"a watcher with five seats taken",
         [&] {
             seatOthers(5);
             r.seatPlayers[7] = own;
             r.seatStates[7] = 1;
             r.ownSeat = 7;
         },
         {{"play", "se"}}},
        {"a wedding room",
         [&] {
             r.roomKind = 4;
             // Disabled beforehand, so that a refresh which enabled them again in this room would
             // be noticed.
             State()->Control("look")->Enable(false);
             for (const char* team : {"teamA", "teamB"}) State()->Control(team)->Enable(false);
         },
         {{"look", "s-"}, {"teamA", "s-"}, {"teamB", "s-"}}},
        {"room kind 5", [&] { r.channelGroup = 5; }, {{"songselect", "s-"}, {"teamA", "s-"}, {"teamFreedom", "s-"}}},
        {"a seated player of another room counts for nothing",
         [&] {
             r.seatPlayers[0] = others[0];
             r.ownSeat = 255;
             // The number differs from the room's by one, so this player gets no ready mark
             // although the seat table holds the record. The loop below puts the number back after
             // each case.
             others[0]->roomNumber = static_cast<uint8_t>(r.roomNumber + 1);
         },
         {{"charready0", "--"}}},
        {"the drop event shows the master its drop panel",
         [&] { CUserSettings::Instance()->m_nEventTheme = 3; }, {{"AngleFlowerPanel", "se"}}},
        {"the drop event in play mode 2",
         [&] {
             CUserSettings::Instance()->m_nEventTheme = 3;
             r.gameMode = 2;
         },
         {{"AngleFlowerPanel", "se"}}},
        {"the drop event leaves a room of play mode 12 alone",
         [&] {
             CUserSettings::Instance()->m_nEventTheme = 3;
             r.gameMode = 12;
         },
         {{"AngleFlowerPanel", "--"}}},
        {"the drop event hides the panel from a watcher",
         [&] {
             CUserSettings::Instance()->m_nEventTheme = 3;
             // The baseline hides the panel, so it is shown first. Otherwise "--" would prove
             // nothing about hiding it from a watcher.
             State()->Control("AngleFlowerPanel")->Show(true);
             r.seatPlayers[7] = own;
             r.seatStates[7] = 1;
             r.ownSeat = 7;
         },
         {{"AngleFlowerPanel", "--"}}},
        {"without the drop event the panel keeps its state", [] {}, {{"AngleFlowerPanel", "--"}}},
        {"stickers follow the seated players' item icons",
         [&] {
             // Seats 0 and 3 have no icon item, seat 1 has the stored sticker, and seat 2 has one
             // missing from the dress table. The controls count from one, so just
             // "AvatarDatoutie2" is shown, and the empty seat behind number 6 loses its sticker.
             seatOthers(4);
             others[1]->iconItemId = kSticker;
             others[2]->iconItemId = kUnknownSticker;
             State()->Control("AvatarDatoutie1")->Show(true);
             State()->Control("AvatarDatoutie6")->Show(true);
         },
         {{"AvatarDatoutie1", "-e"}, {"AvatarDatoutie2", "se"}, {"AvatarDatoutie3", "-e"}, {"AvatarDatoutie4", "-e"},
          {"AvatarDatoutie6", "-e"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        baseline();
        c.prepare();
        // The refresh must follow prepare(), since setting the data or the controls redraws
        // nothing by itself.
        State()->RefreshSeatPanel();
        for (const auto& [name, look] : c.expected) EXPECT_EQ(Look(name), look) << name;
        others[0]->roomNumber = r.roomNumber;
    }
    // The settings object is shared by the whole test program, so the event must not stay on for
    // later tests.
    CUserSettings::Instance()->m_nEventTheme = 0;
}

TEST(RoomSeatTagRules, LevelTextsAndHeadLayouts) {
    struct LevelCase {
        uint16_t level;
        bool masked;
        const char* text;
        int picture;
    };
    // Levels 191 to 195 give no text but a picture index counted from 191, so 195 gives 4. From
    // 196 the text counts anew, 196 - 195 = 1 giving "LV: S1". Masking wins over an ordinary level
    // such as 100.
    const LevelCase levels[] = {{190, false, "LV: 190", -1}, {191, false, "", 0},        {195, false, "", 4},
                                {196, false, "LV: S1", -1},  {65535, false, "LV: ???", -1}, {100, true, "LV: ???", -1}};
    for (const LevelCase& c : levels) {
        // 99 is no valid result, so the check fails if LevelText leaves the output untouched
        // instead of writing -1 for "no picture".
        int picture = 99;
        EXPECT_EQ(CRoomSeatTag::LevelText(c.level, c.masked, picture), c.text) << c.level;
        EXPECT_EQ(picture, c.picture) << c.level;
    }
    using Xs = std::array<int32_t, CRoomSeatTag::HEADS>;
    const Xs before{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(CRoomSeatTag::HeadLayout(0, before), before);
    // Heads stand 25 apart and the row starts at half its width to the left, cut to a whole
    // number: two start at -25, three at -37, six at -75. Positions beyond the count keep their
    // values from before.
    EXPECT_EQ(CRoomSeatTag::HeadLayout(2, before), (Xs{-25, 0, 3, 4, 5, 6}));
    EXPECT_EQ(CRoomSeatTag::HeadLayout(3, before), (Xs{-37, -12, 13, 4, 5, 6}));
    EXPECT_EQ(CRoomSeatTag::HeadLayout(6, before), (Xs{-75, -50, -25, 0, 25, 50}));
}

TEST(RoomSeatsFame, OtherPlayersEntranceLinesFollowTheirBands) {
    struct Case {
        int32_t fame;
        const char* text;  // null: no line
        bool emphasised, allChat;
    };
    // The bands are tested at both edges, as 1295 against 1296, so a limit moved by one fails.
    const Case cases[] = {
        {311, nullptr, false, false},
        {312, "玩家甲(知名度312)闪亮登场", false, false},
        {1295, "玩家甲(知名度1295)闪亮登场", false, false},
        {1296, "玩家甲(知名度1296)粉墨登场", false, false},
        {2951, "玩家甲(知名度2951)粉墨登场", false, false},
        {2952, "云梭红人甲(知名度2952)大驾光临", true, false},
        {5279, "云梭红人甲(知名度5279)大驾光临", true, false},
        {5280, "大明星甲(知名度5280)华丽现身", true, false},
        {21311, "大明星甲(知名度21311)华丽现身", true, false},
        {21312, "无人不知的甲(知名度21312)缤纷登场", true, false},
        {46106, "无人不知的甲(知名度46106)缤纷登场", true, false},
        {46107, "天空一声巨响！甲(知名度46107)闪亮登场", true, true},
        {46108, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fame);
        CStateRoom::EntranceLine line;
        ASSERT_EQ(CStateRoom::EntranceAnnouncement(c.fame, "甲", line), c.text != nullptr);
        // For a fame without a line just the false return counts, and the contents of the line are
        // not looked at.
        if (!c.text) continue;
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.emphasised, c.emphasised);
        EXPECT_EQ(line.allChat, c.allChat);
        // Emphasised lines are opaque white and the others orange, in alpha, red, green, blue
        // order.
        EXPECT_EQ(line.colour, c.emphasised ? 0xffffffffu : 0xffffa500u);
    }
}

}  // namespace
