// The waiting room's battle items and prop items against a scripted server: the free mode's three
// slots, the bought items of mode 5 with their answers, the role notices and markers, the prop
// item's panel and F4 use, the use answers and notices, the magic mirror's chat lines and the
// party costume's music timeline.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "RoomJoinWriter.h"
#include "RoomLayouts.h"
#include "ScenePickClicks.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/global/WormGameDlg.h"
#include "dialog/plant/GetPlantDlg.h"
#include "dialog/plant/LingQuDlg.h"
#include "dialog/plant/PlantCheckoutDlgs.h"
#include "dialog/plant/PlantDlg.h"
#include "dialog/plant/PlantDoDlg.h"
#include "dialog/room/CheerbandDlg.h"
#include "dialog/LoginDlg.h"
#include "2DControl/CtlScrollBar.h"
#include "state/room/RoomHonours.h"
#include "state/room/RoomItems.h"
#include "state/room/RoomPropItems.h"
#include "state/room/RoomSeatTag.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "scene/Scene.h"
#include "2DControl/CtlAvtShow.h"
#include "platform/core/Time.h"
#include "state/room/StateRoom.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

constexpr uint16_t kItemsTestAttackBuy = 3065;
constexpr uint16_t kItemsTestDefendBuy = 3067;
constexpr uint16_t kItemsTestRoleReq = 3073;
constexpr uint16_t kItemsTestUseReq = 3044;
constexpr uint16_t kItemsTestProbe = 2999;

}  // namespace

class RoomItemsTest : public RoomSessionTest<CStateRoom> {
protected:
    // `dataFiles` join the session's packs.
    explicit RoomItemsTest(const std::vector<FixtureEntry>& dataFiles = {})
        : RoomSessionTest({RoomScreenLayout(), RoomPopMenuLayout(), RoomCheerbandLayout()}, nullptr, UseRoomStateFactory,
                          dataFiles) {
        CPlayerMgr* mgr = CPlayerMgr::Instance();
        CPlayerInfo record;
        std::strcpy(record.name, "舞者乙");
        mgr->AddPlayer(record, true, true);
        for (const char* name : {"舞者丙", "舞者丁"}) AddGuest(name, 1);
        CRoomInfo& r = Room();
        r.Reset();
        r.inRoom = 1;
        r.channelGroup = 1;
        r.gameMode = 5;
        r.roomNumber = 4;
        r.ownSeat = r.masterSeat = 0;
        r.seatStates[0] = r.seatStates[1] = r.seatStates[7] = 1;
        r.seatPlayers[0] = Own();
        r.seatPlayers[1] = mgr->FindPlayer("舞者丙");
        r.seatPlayers[7] = mgr->FindPlayer("舞者丁");
        r.SetKeyMode(0);
        r.levelBand = r.monsterBand = r.qkBand = 255;
        std::fill(std::begin(r.freeItemSlots), std::end(r.freeItemSlots), CRoomInfo::NO_FREE_ITEM);
    }

    CPlayerInfo* Own() { return OwnRecord(); }
    CPlayerInfo* Other() { return CPlayerMgr::Instance()->FindPlayer("舞者丙"); }
    void Enter(uint8_t playMode) {
        Room().gameMode = playMode;
        EnterRoom({4000, 4002, 4130});
    }
    void Receive(CMsg msg) { State()->OnMessage(msg); }
    void ExpectNothingSent() { RoomSessionTest::ExpectNothingSent(kItemsTestProbe); }
    std::string Label(const std::string& name) { return Text(name); }
    std::string Slots() {
        std::string text;
        for (uint8_t slot : Room().freeItemSlots) text += std::to_string(slot) + " ";
        return text;
    }
};

TEST(RoomBattleItems, CodesAndPicturesFollowTheTypeIndex) {
    EXPECT_EQ(RoomBattleItems::CodeOf(0), 1);
    EXPECT_EQ(RoomBattleItems::CodeOf(2), 3);
    EXPECT_EQ(RoomBattleItems::CodeOf(3), 1);
    EXPECT_EQ(RoomBattleItems::CodeOf(14), 12);
    EXPECT_EQ(RoomBattleItems::Picture(RoomBattleItems::AttackIndex(1)), "Room\\ItemType3_a.an");
    EXPECT_EQ(RoomBattleItems::Picture(RoomBattleItems::DefendIndex(1)), "Room\\ItemType0_a.an");
    EXPECT_EQ(RoomBattleItems::Picture(RoomBattleItems::AttackIndex(13)), "Room\\ItemType_empty.an");
    EXPECT_EQ(RoomBattleItems::DefendIndex(4), -1);
    EXPECT_EQ(RoomBattleItems::AttackIndex(0), -1);
    EXPECT_STREQ(RoomBattleItems::Tip(14), "嘲讽小丑  每100COMBO触发一次，有小丑在NOTES面板上干扰");
}

// A mode notice puts the item panel up by the battle modes' own rule: a seated player sees it in
// the free mode too, a watcher sees it in neither.
TEST_F(RoomItemsTest, AModeChangeShowsTheItemPanelToASeatedPlayerOnly) {
    Enter(0);
    EXPECT_FALSE(Shown("winItem"));
    auto mode = [](uint8_t playMode) {
        CMsg msg(4007);
        for (uint8_t b : {uint8_t{0}, playMode, uint8_t{0}, uint8_t{0}}) CMsgWriteU8(msg, b);
        return msg;
    };
    Send(mode(11));
    EXPECT_TRUE(Shown("winItem"));
    EXPECT_TRUE(Shown("ziyouBG"));
    EXPECT_FALSE(Shown("ItemBG"));
    Send(mode(5));
    EXPECT_TRUE(Shown("winItem"));
    EXPECT_TRUE(Shown("ItemBG"));
    // The own player moves to a watcher's place.
    Room().seatPlayers[7] = Own();
    Room().seatPlayers[0] = nullptr;
    Room().ownSeat = 7;
    Room().masterSeat = 1;
    Send(mode(0));
    Send(mode(5));
    EXPECT_FALSE(Shown("winItem"));
}

TEST_F(RoomItemsTest, FreeModeFillsSlotsAThenBThenOverwritesCAndSendsNothing) {
    Enter(11);
    const struct {
        const char* button;
        const char* slots;
    } steps[] = {
        {"type0", "255 255 255 "},  // defend items are not choosable here
        {"type3", "1 255 255 "},    {"type14", "1 12 255 "}, {"type5", "1 12 3 "},
        {"type6", "1 12 4 "},       {"type2", "1 12 4 "},    {"sellfree", "1 255 4 "},
        {"type4", "1 2 4 "},        {"sellattack", "255 2 4 "}, {"selldefend", "255 2 255 "},
        {"type7", "5 2 255 "},
    };
    for (const auto& step : steps) {
        Click(step.button);
        EXPECT_EQ(Slots(), step.slots) << step.button;
    }
    EXPECT_EQ(Label("GB_remain"), "");
    EXPECT_EQ(Label("price3"), "");
    ExpectNothingSent();
}

TEST_F(RoomItemsTest, BattleModeBuysAndGivesBackOnTheServer) {
    Enter(5);
    EXPECT_EQ(Label("price0"), "100G");
    EXPECT_EQ(Label("price14"), "500G");
    for (int index = 0; index < RoomBattleItems::COUNT; ++index) {
        peer.Expect(index < 3 ? kItemsTestDefendBuy : kItemsTestAttackBuy).U8(RoomBattleItems::CodeOf(index));
        Click(RoomNumbered("type%d", index));
    }
    peer.Expect(3069);
    Click("sellattack");
    peer.Expect(3071);
    Click("selldefend");
    Click("sellfree");  // nothing in this mode
    ASSERT_TRUE(peer.WaitDone());
    ExpectNothingSent();
    // Nothing is chosen until the answers come.
    EXPECT_EQ(Own()->attackItem, 0);
    EXPECT_EQ(Own()->defendItem, 0);
}

TEST_F(RoomItemsTest, BuyAnswersStoreTheCodeAndBalanceAndRejectBadOnes) {
    Enter(5);
    auto ack = [](uint16_t id, int32_t result, uint8_t code, uint32_t balance) {
        CMsg msg(id);
        CMsgWriteU32(msg, static_cast<uint32_t>(result));
        if (result == 0) {
            CMsgWriteU8(msg, code);
            CMsgWriteU32(msg, balance);
        }
        return msg;
    };
    for (uint8_t code = 1; code <= 12; ++code) {
        Receive(ack(3066, 0, code, 1000u + code));
        EXPECT_EQ(Own()->attackItem, code);
        EXPECT_EQ(Label("GB_remain"), std::to_string(1000 + code));
    }
    for (uint8_t code = 1; code <= 3; ++code) {
        Receive(ack(3068, 0, code, 2000u + code));
        EXPECT_EQ(Own()->defendItem, code);
    }
    const struct {
        uint16_t id;
        int32_t result;
        uint8_t code;
    } ignored[] = {{3066, 0, 13}, {3068, 0, 4}, {3066, -1, 1}, {3068, 2, 1}, {3070, 0, 200}};
    for (const auto& bad : ignored) {
        Receive(ack(bad.id, bad.result, bad.code, 7));
        EXPECT_EQ(Own()->attackItem, 12) << bad.id;
        EXPECT_EQ(Own()->defendItem, 3) << bad.id;
        EXPECT_EQ(Label("GB_remain"), "2003") << bad.id;
    }
    // A message shorter than it says is dropped.
    CMsg cut(3066);
    CMsgWriteU32(cut, 0);
    CMsgWriteU8(cut, 2);
    Receive(cut);
    EXPECT_EQ(Own()->attackItem, 12);
    // Giving back answers with code 0.
    Receive(ack(3070, 0, 0, 2100));
    Receive(ack(3072, 0, 0, 3100));
    EXPECT_EQ(Own()->attackItem, 0);
    EXPECT_EQ(Own()->defendItem, 0);
    EXPECT_EQ(Label("GB_remain"), "3100");
}

TEST_F(RoomItemsTest, RoleNoticesMoveTheMarkersAndTheSwitchAsksTheServer) {
    Enter(5);
    EXPECT_TRUE(Shown("attacker0"));
    EXPECT_TRUE(Shown("attacker1"));
    EXPECT_FALSE(Shown("defender1"));
    EXPECT_FALSE(Shown("attacker2"));  // empty seat
    peer.Expect(kItemsTestRoleReq).U8(1);
    Click("juese");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Own()->battleRole, 0);  // only the notice changes it
    auto role = [](uint8_t place, uint8_t value) {
        CMsg msg(3074);
        CMsgWriteU8(msg, place);
        CMsgWriteU8(msg, value);
        return msg;
    };
    Receive(role(1, 1));
    EXPECT_EQ(Other()->battleRole, 1);
    EXPECT_TRUE(Shown("defender1"));
    EXPECT_FALSE(Shown("attacker1"));
    for (uint8_t bad : {2, 16, 255}) Receive(role(bad, 1));  // empty or outside the room
    EXPECT_EQ(Own()->battleRole, 0);
    Receive(role(0, 1));
    peer.Expect(kItemsTestRoleReq).U8(0);
    Click("juese");
    ASSERT_TRUE(peer.WaitDone());
    // Hidden interface: no marker after a refresh in mode 5.
    Click("uihide");
    State()->RefreshItemPanel();
    for (int s = 0; s < 6; ++s) {
        EXPECT_FALSE(Shown(RoomNumbered("attacker%d", s))) << s;
        EXPECT_FALSE(Shown(RoomNumbered("defender%d", s))) << s;
    }
}

// A watcher of a free-mode room sees the role marker of a player who sits down: the seat panel
// refreshes the item panel's markers whoever looks, not only for the seated.
TEST_F(RoomItemsTest, AWatcherSeesTheRoleMarkerOfAPlayerWhoSitsDown) {
    CRoomInfo& r = Room();
    r.seatPlayers[0] = CPlayerMgr::Instance()->FindPlayer("舞者丁");
    r.seatPlayers[7] = Own();
    r.ownSeat = 7;
    r.masterSeat = 0;
    Enter(11);
    EXPECT_TRUE(Shown("attacker0"));
    EXPECT_FALSE(Shown("attacker2"));
    EXPECT_FALSE(Shown("winItem"));
    peer.Ignore(14000);  // the room object asks for the newcomer's details
    RoomPlayerFields player;
    player.name = "舞者戊";
    player.pet = player.petChild = false;
    peer.Send(IntoRoomBroadcastMsg(0, 2, player));
    ASSERT_TRUE(RunUntil([&] { return State()->GetPlaceName(2) == "舞者戊"; }));
    EXPECT_TRUE(Shown("attacker2"));
    EXPECT_FALSE(Shown("winItem"));
}

TEST_F(RoomItemsTest, ReleaseModeAndFoldingStayOnTheClient) {
    Enter(5);
    Click("notAuto");
    EXPECT_EQ(Own()->manualRelease, 1);
    Click("isAuto");
    EXPECT_EQ(Own()->manualRelease, 0);
    Click("Itemshow");
    EXPECT_TRUE(Shown("winItemtype"));
    EXPECT_TRUE(Shown("Itemhide"));
    EXPECT_FALSE(Shown("Itemshow"));
    Click("Itemhide");
    EXPECT_FALSE(Shown("winItemtype"));
    EXPECT_TRUE(Shown("Itemshow"));
    ExpectNothingSent();
}

TEST_F(RoomItemsTest, F4UsesTheHeldPropItem) {
    Own()->propItemId = 100956;
    Own()->propItemCount = 2;
    Enter(0);
    EXPECT_EQ(Label("CheerbandAmount"), "2");
    EXPECT_TRUE(Shown("colorletter1"));
    // The letter goes with the own name and never opens a dialog.
    peer.Expect(kItemsTestUseReq).Text("舞者乙").U32(100956);
    ASSERT_TRUE(ui.PressKey("F4"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_CHEERBAND), nullptr);
    // The party item asks first; only yes sends, with the mask of the occupied seats.
    Own()->propItemId = 101198;
    ASSERT_TRUE(ui.PressKey("F4"));
    EXPECT_EQ(BoxText(), "您确定要对所有玩家使用该道具么？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    peer.Expect(kItemsTestUseReq).Text("舞者乙").U32(101198).U32(0x3);
    ASSERT_TRUE(ui.PressKey("F4"));
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    // A spectator is refused.
    Room().ownSeat = 7;
    Room().seatPlayers[7] = Own();
    ASSERT_TRUE(ui.PressKey("F4"));
    EXPECT_EQ(BoxText(), "对不起，旁观玩家无法使用该道具~");
    ui.Mgr().CloseMessageBox();
    ExpectNothingSent();
}

TEST_F(RoomItemsTest, TheCheerPanelShowsTheUnusablePictureToAReadyGuest) {
    Own()->propItemId = 100929;
    Own()->propItemCount = 1;
    Enter(0);
    EXPECT_TRUE(Shown("Cheerband2"));
    EXPECT_FALSE(Shown("Cheerband3"));
    Room().masterSeat = 1;
    Own()->readyFlag = 1;
    State()->RefreshCheerPanel();
    EXPECT_FALSE(Shown("Cheerband2"));
    EXPECT_TRUE(Shown("Cheerband3"));
    ASSERT_TRUE(ui.PressKey("F4"));
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_CHEERBAND), nullptr);
    Own()->propItemId = CPlayerInfo::EMPTY_ID;
    State()->RefreshCheerPanel();
    EXPECT_EQ(Label("CheerbandAmount"), "");
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(Shown(RoomNumbered("Cheerband%d", i)));
}

TEST_F(RoomItemsTest, UseAnswersCountDownAndTellBusyRooms) {
    Own()->propItemCount = 5;
    Enter(0);
    auto use = [](int32_t result, const char* target, uint32_t item, uint32_t count) {
        CMsg msg(3045);
        CMsgWriteU32(msg, static_cast<uint32_t>(result));
        if (result == 0) {
            msg << target;
            CMsgWriteU32(msg, item);
            CMsgWriteU32(msg, count);
        }
        return msg;
    };
    for (uint32_t item : {100928u, 100929u, 100930u, 101150u, 101151u, 100956u}) {
        Own()->propItemId = static_cast<int32_t>(item);
        Receive(use(0, "舞者丙", item, 3));
        EXPECT_EQ(Own()->propItemCount, 3) << item;
        EXPECT_EQ(Own()->propItemId, static_cast<int32_t>(item)) << item;
        Receive(use(0, "nobody", item, 0));
        EXPECT_EQ(Own()->propItemId, CPlayerInfo::EMPTY_ID) << item;
    }
    EXPECT_TRUE(State()->IsLetterShown());
    EXPECT_TRUE(Shown("winletter"));
    // The party item keeps its id at 0 and dresses every occupied seat.
    Own()->propItemId = 101198;
    Receive(use(0, "舞者乙", 101198, 0));
    EXPECT_EQ(Own()->propItemId, 101198);
    EXPECT_EQ(State()->GetTransformMask(), 0x3u);
    EXPECT_EQ(State()->GetPartyTimeline().GetStage(), 1);
    Receive(use(-3, "", 0, 0));
    EXPECT_EQ(BoxText(), "<no box>");
    Receive(use(-5, "", 0, 0));
    EXPECT_EQ(BoxText(), "房间内正在播放其他道具动作，请稍后重试~");
    ui.Mgr().CloseMessageBox();
    // The banner goes after six seconds.
    ui.Frames(6000 / UiSession::kFrameMs + 2);
    EXPECT_FALSE(Shown("winletter"));
}

TEST_F(RoomItemsTest, TheMagicMirrorWritesWhoWasTurnedBack) {
    Enter(0);
    auto mirror = [](uint32_t mask) {
        CMsg msg(3041);
        CMsgWriteU32(msg, 0);
        CMsgWriteU8(msg, 19);
        CMsgWriteU32(msg, mask);
        for (int s = 0; s < 6; ++s) CMsgWriteU8(msg, s == 1 ? 2 : 0);
        return msg;
    };
    // Long lines may wrap: the rows after the first are read as one text.
    const size_t before = ChatLines().size();
    auto since = [&] {
        std::string text;
        const std::vector<std::string> lines = ChatLines();
        for (size_t i = before; i < lines.size(); ++i) text += lines[i];
        return text;
    };
    Receive(mirror(0x1));
    Receive(mirror(0x2));
    Receive(mirror(0x3));
    Receive(mirror(0x4));  // nobody there: no line
    const std::string mirrorLines = "舞者乙使用梦幻魔镜……把自己变回了原形~舞者乙使用梦幻魔镜……把舞者丙变回了原形~"
                                    "舞者乙使用梦幻魔镜……把大家变回了原形~";
    EXPECT_EQ(since(), mirrorLines);
    EXPECT_EQ(Other()->transformKind, 2);
    // The room's notice names the user at its position; a bad position or form is ignored.
    CMsg ntf(3042);
    CMsgWriteU8(ntf, 0);
    CMsgWriteU8(ntf, 19);
    CMsgWriteU32(ntf, 0x1);
    CMsgWriteU8(ntf, 1);
    for (int s = 0; s < 6; ++s) CMsgWriteU8(ntf, 1);
    Receive(ntf);
    EXPECT_EQ(since(), mirrorLines + "舞者丙使用梦幻魔镜……把舞者乙变回了原形~");
    CMsg bad(3042);
    CMsgWriteU8(bad, 0);
    CMsgWriteU8(bad, 19);
    CMsgWriteU32(bad, 0x1);
    CMsgWriteU8(bad, 16);
    for (int s = 0; s < 6; ++s) CMsgWriteU8(bad, 1);
    Receive(bad);
    EXPECT_EQ(since(), mirrorLines + "舞者丙使用梦幻魔镜……把舞者乙变回了原形~");
    // A mirror that turns a player back sends the own-outfit form: it is stored like any other.
    Own()->transformKind = 2;
    CMsg back(3041);
    CMsgWriteU32(back, 0);
    CMsgWriteU8(back, 19);
    CMsgWriteU32(back, 0x1);
    for (int s = 0; s < 6; ++s) CMsgWriteU8(back, 255);
    Receive(back);
    EXPECT_EQ(Own()->transformKind, 255);
}

TEST(RoomPartyTimeline, SoundsAtTheirMarksAndTheMusicBackAfterThirtySeconds) {
    CRoomPartyTimeline timeline;
    timeline.Start(1000, 180);
    const struct {
        uint32_t at;
        int32_t sound, volume;
    } steps[] = {{1999, -1, -1}, {2000, 336, -1}, {2000, -1, -1}, {3999, -1, -1}, {4000, 337, -1},
                 {7799, -1, -1}, {7800, 338, -1}, {30999, -1, -1}, {31000, -1, 180}, {40000, -1, -1}};
    for (const auto& s : steps) {
        const CRoomPartyTimeline::Step step = timeline.Advance(s.at);
        EXPECT_EQ(step.sound, s.sound) << s.at;
        EXPECT_EQ(step.volume, s.volume) << s.at;
    }
    EXPECT_EQ(timeline.GetStage(), 0);
    // A second costume restarts the clock and keeps the first one's volume.
    timeline.Start(50000, 200);
    timeline.Advance(52000);
    timeline.Start(60000, 0);
    EXPECT_EQ(timeline.Advance(89999).volume, -1);
    for (uint32_t t = 61000; t < 90000; t += 1000) timeline.Advance(t);
    EXPECT_EQ(timeline.Advance(90000).volume, 200);
}

TEST_F(RoomItemsTest, VipNoticesReplyForTheKindsThatNeedIt) {
    Enter(0);
    const struct {
        uint8_t place;
        int32_t result;
        uint32_t kind;
        bool reply;
    } cases[] = {{0, 0, 0, false}, {0, 0, 1, false}, {1, 0, 2, false}, {1, 0, 3, false}, {0, 0, 4, false},
                 {0, 0, 5, true},  {1, 0, 6, true},  {1, 0, 7, true},  {0, 0, 8, true},  {0, 0, 9, true},
                 {0, 0, 10, false}, {0, 1, 0, true}, {1, 2, 0, true},  {16, 0, 7, false}, {200, 1, 0, false}};
    for (const auto& c : cases) {
        CMsg msg(17013);
        CMsgWriteU8(msg, c.place);
        CMsgWriteU32(msg, static_cast<uint32_t>(c.result));
        if (c.result == 0) CMsgWriteU32(msg, c.kind);
        if (c.reply) peer.Expect(3077);
        Receive(msg);
        ASSERT_TRUE(peer.WaitDone()) << int(c.place) << " " << c.result << " " << c.kind;
        // The badge: a picture for kinds 0-4, the VIP item for 5-9, the empty picture, disabled,
        // for result 1.
        CRoomSeatTag* tag = c.place < 2 ? State()->GetSeatTag(c.place) : nullptr;
        if (!tag) continue;
        Ctl2D::CCtlAvtShow* vip = tag->Vip();
        ASSERT_NE(vip, nullptr);
        if (c.result == 0 && c.kind <= 4) {
            EXPECT_EQ(tag->PictureOf(vip), "Item2D_Pack\\Vip" + std::to_string(c.kind) + ".an");
            EXPECT_FALSE(vip->IsDisabled());
        } else if (c.result == 0 && c.kind <= 9) {
            EXPECT_EQ(vip->GetCurrentItem(), 102038 + static_cast<int32_t>(c.kind) - 5);
            EXPECT_FALSE(vip->IsDisabled());
        } else if (c.result == 1) {
            EXPECT_EQ(tag->PictureOf(vip), "Item2D_Pack\\empty.an");
            EXPECT_TRUE(vip->IsDisabled());
        }
    }
    ExpectNothingSent();
    EXPECT_EQ(State()->GetVipKind(0), -1);  // result 1 took the badge away
    EXPECT_EQ(State()->GetVipKind(1), -1);
    auto* name = State()->GetSeatTag(1) ? State()->GetSeatTag(1)->Name() : nullptr;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetColor(), 0xFFFFE400u);
}

TEST_F(RoomItemsTest, AnItemPackTakesTheTagsPlaceInTurnsUntilItStops) {
    Enter(0);
    CRoomSeatTag* tag = State()->GetSeatTag(1);
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(tag->Name()->IsShown());
    const bool levelShown = tag->Level()->IsShown();
    auto pack = [&](uint8_t place, uint8_t on, uint32_t item) {
        CMsg msg(14006);
        CMsgWriteU8(msg, place);
        CMsgWriteU8(msg, on);
        CMsgWriteU32(msg, item);
        Receive(msg);
    };
    // Frame counts and times by item; the frames are named item, underscore, number.
    const struct {
        uint32_t item;
        size_t frames;
        uint32_t interval;
    } items[] = {{101314, 6, 400}, {102002, 8, 200}, {102020, 10, 200}, {555, 0, 0}};
    for (const auto& c : items) {
        pack(1, 1, c.item);
        EXPECT_EQ(State()->GetItemPackNames().size(), c.frames) << c.item;
        EXPECT_EQ(State()->GetItemPackInterval(), c.interval) << c.item;
    }
    pack(1, 0, 0);
    const uint32_t start = plat::timeGetTime();
    pack(1, 1, 102002);
    EXPECT_EQ(State()->GetItemPackNames().back(), "Item2D_Pack\\102002_7.an");
    EXPECT_FALSE(State()->IsItemPackPending());
    // The pack shows and the tag hides for 10 s, then the tag is back for 40 s, and again.
    EXPECT_TRUE(tag->IsItemPackActive());
    EXPECT_TRUE(tag->ItemPack()->IsShown());
    EXPECT_FALSE(tag->Name()->IsShown());
    // (Wide steps: the pack started a moment after `start`.)
    const struct {
        uint32_t at;
        int phase;
    } steps[] = {{5000, 1}, {11000, 2}, {50000, 2}, {53000, 1}};
    for (const auto& step : steps) {
        tag->StepItemPack(start + step.at);
        EXPECT_EQ(tag->ItemPackPhase(), step.phase) << step.at;
        EXPECT_EQ(tag->ItemPack()->IsShown(), step.phase == 1) << step.at;
        EXPECT_EQ(tag->Name()->IsShown(), step.phase == 2) << step.at;
    }
    // Off: the tag is back as it was; a place outside the sixteen changes nothing.
    pack(1, 0, 102002);
    EXPECT_FALSE(tag->IsItemPackActive());
    EXPECT_FALSE(tag->ItemPack()->IsShown());
    EXPECT_TRUE(tag->Name()->IsShown());
    EXPECT_EQ(tag->Level()->IsShown(), levelShown);
    pack(16, 1, 102002);
    EXPECT_FALSE(tag->IsItemPackActive());
}

TEST_F(RoomItemsTest, TitleAndAchievementNoticesChangeTheNamedPlace) {
    Enter(0);
    auto title = [](const char* who, uint8_t index) {
        CMsg msg(3047);
        msg << who;
        CMsgWriteU8(msg, index);
        return msg;
    };
    Receive(title("舞者丙", 130));
    EXPECT_EQ(Other()->wornTitle, 130);
    Receive(title("nobody", 7));
    EXPECT_EQ(Own()->wornTitle, 0);
    EXPECT_EQ(Other()->wornTitle, 130);
    struct Entry {
        int32_t id;
        uint8_t slot;
    };
    auto list = [](uint8_t place, int32_t count, std::vector<Entry> entries) {
        CMsg msg(3060);
        CMsgWriteU8(msg, place);
        CMsgWriteU32(msg, static_cast<uint32_t>(count));
        for (const Entry& e : entries) {
            CMsgWriteU32(msg, static_cast<uint32_t>(e.id));
            msg << "x";
            CMsgWriteU8(msg, e.slot);
        }
        return msg;
    };
    Other()->kindIds[3] = 77;
    Receive(list(1, 3, {{501, 1}, {502, 6}, {503, 9}}));
    EXPECT_EQ(Other()->kindIds[0], 501);
    EXPECT_EQ(Other()->kindIds[5], 502);
    EXPECT_EQ(Other()->kindIds[3], -1);  // emptied, and slot 9 fills nothing
    // A count the bytes cannot hold, a cut entry, or an empty place: nothing changes.
    Receive(list(1, 4, {{601, 1}, {602, 2}, {603, 3}}));
    Receive(list(1, 1000000, {{601, 1}}));
    Receive(list(1, -1, {}));
    Receive(list(2, 1, {{601, 1}}));
    EXPECT_EQ(Other()->kindIds[0], 501);
    EXPECT_EQ(Other()->kindIds[1], -1);
}

TEST(RoomHonourHitTest, ThePanelOpensBesideTheLastSeatHitAndStaysWithinTheScreen) {
    RoomHonourScene scene;
    for (int s = 0; s < 6; ++s) {
        scene.views[static_cast<size_t>(s)] = plat::RECT{s * 120, 100, s * 120 + 100, 300};
        scene.withActor[static_cast<size_t>(s)] = s != 2;
    }
    scene.views[5] = plat::RECT{700, 100, 790, 300};
    scene.panel = plat::RECT{300, 160, 500, 280};
    const struct {
        bool panelShown;
        int32_t x, y;
        bool hit;
        int seat;
        int32_t panelX, panelY;
    } cases[] = {
        {false, 50, 150, true, 0, 50, 200},    {false, 0, 150, false, -1, 0, 0},  // edges are outside
        {false, 250, 150, false, -1, 0, 0},   // a seat without a character
        {false, 750, 150, true, 5, 545, 200}, // 745 + 200 passes 800: moved left by the width
        {true, 400, 200, true, -1, 0, 0},     // inside the open panel
        {false, 400, 200, true, 3, 410, 200}, {false, 50, 50, false, -1, 0, 0},
    };
    for (const auto& c : cases) {
        scene.panelShown = c.panelShown;
        const RoomHonourHit hit = RoomHonourHitTest(scene, c.x, c.y);
        EXPECT_EQ(hit.hit, c.hit) << c.x;
        EXPECT_EQ(hit.seat, c.seat) << c.x;
        if (c.seat >= 0) {
            EXPECT_EQ(hit.panelX, c.panelX) << c.x;
            EXPECT_EQ(hit.panelY, c.panelY) << c.x;
        }
    }
    // Overlapping views: the later seat wins.
    scene.views[1] = plat::RECT{0, 100, 100, 300};
    scene.panelShown = false;
    EXPECT_EQ(RoomHonourHitTest(scene, 50, 150).seat, 1);
}

TEST_F(RoomItemsTest, TheHonourListShowsTenAtATimeWithABarFromEleven) {
    Enter(0);
    auto fill = [](const char* name, int count) {
        HonourLists& lists = CPlayerMgr::Instance()->honourLists[name];
        lists.completedHonours.clear();
        for (int i = 0; i < count; ++i) lists.completedHonours.push_back(HonourEntry{500 + i, 100, 0});
    };
    auto* bar = dynamic_cast<CCtlScrollBar*>(State()->Control("Scr_HonourFullList"));
    ASSERT_NE(bar, nullptr);
    fill("舞者丙", 10);
    State()->ShowHonourList("舞者丙");
    EXPECT_EQ(State()->GetShownHonours().size(), 10u);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_TRUE(Shown("Avt_HonourFull_9"));
    fill("舞者丁", 11);
    State()->ShowHonourList("舞者丁");
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), 1);
    EXPECT_EQ(State()->GetShownHonours().front(), 500);
    // The bar scrolls the shown player's list.
    State()->OnScenePointerMove(nullptr, -5, -5);  // a miss: the panel closes
    EXPECT_FALSE(Shown("Win_HonourPanel"));
    State()->OnHonourScroll(bar, 1);
    ASSERT_EQ(State()->GetShownHonours().size(), 10u);
    EXPECT_EQ(State()->GetShownHonours().front(), 501);
    EXPECT_EQ(State()->GetShownHonours().back(), 510);
    // A player without honours shows nothing; hidden interface: pointer moves change nothing.
    State()->ShowHonourList("nobody");
    EXPECT_TRUE(State()->GetShownHonours().empty());
    EXPECT_FALSE(bar->IsShown());
    Click("uihide");
    State()->Control("Win_HonourPanel")->Show(true);
    State()->OnScenePointerMove(nullptr, -5, -5);
    EXPECT_TRUE(Shown("Win_HonourPanel"));
}

TEST_F(RoomItemsTest, SocialNoticesOfTheRoomUpdateTheRecordsAndAskForTheBagOnce) {
    Enter(0);
    auto mailbox = [](uint8_t read) {
        CMsg msg(6001);
        CMsgWriteU32(msg, 1);
        CMsgWriteU8(msg, 0);
        CMsgWriteU32(msg, 77);
        msg << "系统" << "标题" << "日期";
        CMsgWriteU32(msg, 0);
        CMsgWriteU8(msg, read);
        return msg;
    };
    peer.Expect(7000).U32(0);
    peer.Expect(7017);
    Receive(mailbox(1));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(State()->HasNewMail());
    Receive(mailbox(0));
    EXPECT_TRUE(State()->HasNewMail());
    CMsg lying(6001);
    CMsgWriteU32(lying, 1000);
    CMsgWriteU8(lying, 0);
    Receive(lying);
    ExpectNothingSent();
    // Seat states: a marker of 255 leaves the seat alone.
    CMsg states(4099);
    for (int s = 0; s < 6; ++s) {
        CMsgWriteU8(states, s == 0 ? 255 : 1);
        CMsgWriteU8(states, 10 + s);
        CMsgWriteU8(states, 20 + s);
    }
    Receive(states);
    EXPECT_EQ(Own()->itemFlags[0], 0);
    EXPECT_EQ(Other()->itemFlags[0], 11);
    EXPECT_EQ(Other()->itemFlags[6], 21);
    // The own title, the intimacy flag.
    CMsg title(4093);
    CMsgWriteU8(title, 0);
    CMsgWriteU8(title, 125);
    ASSERT_NE(State()->GetSeatTag(0), nullptr);
    EXPECT_EQ(State()->GetSeatTag(0)->Title()->GetFontWeight(), 400);
    Receive(title);
    EXPECT_EQ(Own()->wornTitle, 125);
    EXPECT_EQ(State()->GetSeatTag(0)->Title()->GetFontWeight(), 700);
    CMsg flag(58005);
    CMsgWriteU8(flag, 1);
    Receive(flag);
    EXPECT_EQ(Room().intimacyPlayFlag, 1);
    // The own pet's action: a check byte above 5 plays nothing.
    CPetInfo pet;
    pet.petValueA = 1000120;
    Own()->currentPet = &pet;
    auto action = [](uint8_t index, uint8_t check) {
        CMsg msg(11029);
        CMsgWriteU32(msg, 0);
        CMsgWriteU8(msg, index);
        CMsgWriteU8(msg, check);
        return msg;
    };
    Receive(action(4, 6));
    EXPECT_EQ(State()->GetLastPetWord(), "");
    Receive(action(4, 5));
    EXPECT_EQ(State()->GetLastPetWord(), "示好");
    Receive(action(12, 0));  // no word for it
    EXPECT_EQ(State()->GetLastPetWord(), "");
    Own()->currentPet = nullptr;
    // A guardian for a place outside the room is ignored.
    CMsg guardian(56017);
    CMsgWriteU8(guardian, 16);
    CMsgWriteU8(guardian, 12);
    Receive(guardian);
}

TEST_F(RoomItemsTest, AnUnreadMailThenABagUpdateFlashesTheMailButtonAndAsks) {
    Enter(0);
    auto bag = [](uint8_t mailCheck) {
        CMsg msg(7018);
        CMsgWriteU32(msg, 0);
        CMsgWriteU8(msg, mailCheck);
        CMsgWriteU32(msg, 0);
        return msg;
    };
    // Without unread mail the plain button stays.
    Receive(bag(1));
    EXPECT_TRUE(Shown("NotesButton"));
    EXPECT_FALSE(Shown("NotesButtonFlash"));
    peer.Expect(7000).U32(0);
    peer.Expect(7017);
    CMsg mailbox(6001);
    CMsgWriteU32(mailbox, 1);
    CMsgWriteU8(mailbox, 0);
    CMsgWriteU32(mailbox, 78);
    mailbox << "系统" << "标题" << "日期";
    CMsgWriteU32(mailbox, 0);
    CMsgWriteU8(mailbox, 0);
    Receive(mailbox);
    ASSERT_TRUE(peer.WaitDone());
    // A bag update without the mail check leaves the buttons; with it the button flashes and asks.
    Receive(bag(0));
    EXPECT_FALSE(Shown("NotesButtonFlash"));
    Receive(bag(1));
    EXPECT_TRUE(Shown("NotesButtonFlash"));
    EXPECT_FALSE(Shown("NotesButton"));
    EXPECT_EQ(BoxText(), "尊敬的玩家，您的信箱中有新邮件，需要现在查看吗？");
    ui.Mgr().CloseMessageBox();
    // A damaged update changes nothing; room type 3 refreshes only the tip and the mode window.
    CMsg cut(7018);
    CMsgWriteU32(cut, 0);
    Receive(cut);
    EXPECT_EQ(BoxText(), "<no box>");
    State()->Control("NotesButtonFlash")->Show(false);
    Room().roomClass = 3;
    Receive(bag(1));
    EXPECT_FALSE(Shown("NotesButtonFlash"));
    EXPECT_EQ(BoxText(), "<no box>");
    // The shared promoter question reaches the room's player.
    CMsg recruit(4504);
    recruit << "推广员甲";
    CMsgWriteU32(recruit, 5);
    Receive(recruit);
    EXPECT_EQ(BoxText(), "推广员推广员甲邀请您成为其学员,是否同意\n(学员可以从推广员处获得学习点数以强化属性)");
}

// The love-house room answers its plant messages as the love house does (the same replies, on the
// room's sheets and scene), all sent by the scripted server to a room entered through the state
// manager; a visitor, whom the list's first byte names, may only water. Pots are clicked where the
// player sees them.
class RoomLoveHouseAnswersTest : public RoomItemsTest {
protected:
    RoomLoveHouseAnswersTest() : RoomItemsTest(LoveHouseSceneFiles()) {}
    // The room leaves while the scene manager and the cameras it uses are still there.
    ~RoomLoveHouseAnswersTest() override { ui.States().Release(); }
    void EnterHouse(uint8_t kind) {
        Room().memberRoom = 1;
        CRoomMemberData::Instance()->houseKind = kind;
        Enter(0);
        ASSERT_NE(State()->GetScene(), nullptr);
        ASSERT_EQ(State()->GetScene()->GetSceneId(), 38 + kind);
    }
    HousePlantSlot& Pot(int number) { return CRoomMemberData::Instance()->plantSlots[static_cast<size_t>(number - 1)]; }
    void PickPot(int32_t object) {
        peer.Expect(CStateRoom::MSG_GARDEN_REQ).U8(0);
        ASSERT_TRUE(ClickLoveHouseObject(ui, State()->GetScene(), object));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(State()->GetSelectedPot(), object + 1);
    }
    template <class Sheet>
    Sheet* Open(CStateRoom::Dialog slot) {
        return dynamic_cast<Sheet*>(State()->GetDialog(slot));
    }
    // A plant list of (pot, kind, stage) entries with its tail.
    static CMsg PlantList(std::vector<std::array<uint8_t, 3>> plants, uint8_t sheetFlag, uint32_t count = 0xFFFFFFFF) {
        CMsg msg(13042);
        CMsgWriteU32(msg, 0);
        CMsgWriteU32(msg, count == 0xFFFFFFFF ? static_cast<uint32_t>(plants.size()) : count);
        for (const auto& p : plants) {
            msg << p[0] << p[1] << p[2] << uint32_t{40};
            for (uint8_t care : {0, 0, 1, 0}) msg << care;
        }
        msg << sheetFlag << uint8_t{1} << uint8_t{5} << uint8_t{0} << uint8_t{1};
        return msg;
    }
    static CMsg Result(uint16_t id, int32_t result) {
        CMsg msg(id);
        CMsgWriteU32(msg, static_cast<uint32_t>(result));
        return msg;
    }
    // A care answer (13044): 11 points, growth 22, the partner flag (1: the plant is the player's).
    static CMsg Care(uint8_t pot, uint8_t action, uint8_t partner = 1) {
        CMsg msg = Result(13044, 0);
        msg << pot << action << uint32_t{11} << uint32_t{22} << partner << uint8_t{0} << uint8_t{0} << uint8_t{0};
        return msg;
    }

    LoginResources resources;  // the scene's meshes load through it
    CSceneMgr scene;
    CCameraMgr cameras;
};

TEST_F(RoomLoveHouseAnswersTest, RefusalsShowTheRoomsTexts) {
    EnterHouse(1);
    const struct {
        uint16_t id;
        int32_t result;
        const char* text;
    } cases[] = {
        {13040, -1, "申请的植物类型不对"}, {13040, -2, "植物的位置不正确,或该花盆已有花，请刷新"},
        {13040, -4, "玩家不是小屋主人"}, {13040, -8, nullptr},
        {13044, -1, "今天已完成该培育，别忘了明天再来哦~"}, {13044, -7, "待状态下不可以操作植物"},
        {13044, -10, "伙伴的饱食度、心情值或者行动力不足！"}, {13044, -11, nullptr},
        {13047, -2, "您今天已经培育过这颗植物了"}, {13047, -5, "您或您的同屋伙伴G币不够"},
        {13047, -6, "您的伙伴已取消双人培育邀请"}, {13047, 3, nullptr},
        {13051, -1, "植物信息错误，或该植物已被收获，请刷新"}, {13051, -2, "未成熟"}, {13051, -3, nullptr},
        {13042, -1, "植物信息错误"}, {13042, -2, "准备状态不可操作植物"}, {13042, 4, nullptr},
    };
    for (const auto& c : cases) {
        Send(Result(c.id, c.result));
        EXPECT_EQ(BoxText(), c.text ? c.text : "<no box>") << c.id << " " << c.result;
        ui.Mgr().CloseMessageBox();
    }
}

TEST_F(RoomLoveHouseAnswersTest, ThePlantListOfThePickedPotAsksToWaterOrHarvest) {
    Own()->gCoins = 1000;
    EnterHouse(2);
    PickPot(1);
    // An empty list clears every pot; a ripe pot under the harvest sheet asks, No sends nothing.
    Pot(4).plant = 3;
    Send(PlantList({}, 1));
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(Pot(n).plant, 0) << n;
        EXPECT_EQ(Pot(n).status[3], 255) << n;
    }
    ui.Mgr().CloseMessageBox();
    Send(PlantList({{2, 8, 3}, {3, 4, 1}}, 1));
    EXPECT_EQ(Pot(2).plant, 8);
    EXPECT_EQ(Pot(3).lastByte, 1);
    EXPECT_EQ(Pot(2).idle, 0);
    EXPECT_EQ(CGardenStore::Instance()->potStyle, 1);
    EXPECT_EQ(BoxText(), "您确定要收获该植物吗？");
    Answer("Dialog-No");
    ExpectNothingSent();
    Send(PlantList({{2, 8, 3}, {3, 4, 1}}, 1));
    peer.Expect(13050).Text("舞者乙").U8(2).U8(8).U32(0);
    Answer("Dialog-Yes");
    ASSERT_TRUE(peer.WaitDone());
    // A visitor's list: a ripe plant is refused, a growing one asks and Yes waters.
    Send(PlantList({{2, 8, 3}, {3, 4, 1}}, 0));
    EXPECT_EQ(BoxText(), "你所选的植物已经成熟");
    ui.Mgr().CloseMessageBox();
    // The planting sheet the empty list opened lies over the pots: the player closes it with its
    // button (Escape would leave the room, the sheet not being one the room's Escape closes), then
    // picks the pot on the scene.
    ASSERT_NE(Open<CPlantDlg>(CStateRoom::DLG_PLANT), nullptr);
    ASSERT_TRUE(ui.Click("close"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_PLANT) == nullptr; }));
    PickPot(2);
    Send(PlantList({{2, 8, 3}, {3, 4, 1}}, 0));
    EXPECT_EQ(BoxText(), "你确定为所选植物浇水吗？");
    peer.Expect(13043).U8(3).U8(4).U8(0).U8(0).Text("舞者乙").U8(0).U8(0);
    Answer("Dialog-Yes");
    ASSERT_TRUE(peer.WaitDone());
    // The visitor's watering shows the growth given; a resident's, the own result sheet.
    Send(Care(3, 4, 0));
    EXPECT_NE(Open<COtherCheckoutDlg>(CStateRoom::DLG_OTHER_CHECKOUT), nullptr);
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_MY_CHECKOUT), nullptr);
    Send(Care(3, 4, 1));
    EXPECT_NE(Open<CMyCheckoutDlg>(CStateRoom::DLG_MY_CHECKOUT), nullptr);
    // A planted pot under the plant sheet opens the care sheet; an empty one the planting sheet.
    Send(PlantList({{3, 4, 1}}, 1));
    ASSERT_NE(Open<CPlantDoDlg>(CStateRoom::DLG_PLANT_DO), nullptr);
    // A refusal without a text leaves the care sheet, one with a text closes it.
    Send(Result(13044, -12));
    EXPECT_NE(State()->GetDialog(CStateRoom::DLG_PLANT_DO), nullptr);
    Send(Result(13044, -3));
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_PLANT_DO), nullptr);
    ui.Mgr().CloseMessageBox();
    Send(PlantList({}, 1));
    // The choice sheet opens on the own purse at the list's price (level 1: 90 %).
    auto* choice = Open<CPlantDlg>(CStateRoom::DLG_PLANT);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetPrice(0), 450u);
    // Lies: more entries than pots, or than the bytes hold, drop the list whole.
    Send(PlantList({{3, 4, 1}}, 0, 7));
    Send(PlantList({{3, 4, 1}}, 0, 2));
    EXPECT_EQ(Pot(3).plant, 0);
    EXPECT_EQ(BoxText(), "<no box>");

    // Fertilising: the cost comes off the G money and the result sheet opens.
    Send(Care(3, 3));
    EXPECT_EQ(Own()->gCoins, 500);
    EXPECT_NE(Open<CMyCheckoutDlg>(CStateRoom::DLG_MY_CHECKOUT), nullptr);
    // The worm game plays for the answer's pot.
    Send(Care(3, 1));
    auto* worm = Open<CWormGameDlg>(CStateRoom::DLG_WORM_GAME);
    ASSERT_NE(worm, nullptr);
    EXPECT_EQ(worm->BuildReport()[0], 3);
    EXPECT_EQ(worm->BuildReport()[2], 0);
    // A planting answer fills its pot and pays in its currency; pot 7 is ignored.
    auto added = [](uint8_t pot, uint8_t currency, uint32_t cost = 100) {
        CMsg msg = Result(13040, 0);
        msg << pot << uint8_t{2} << uint8_t{1} << uint32_t{0};
        for (int i = 0; i < 4; ++i) msg << uint8_t{0};
        msg << cost << currency << uint8_t{0};
        return msg;
    };
    Send(added(5, 0));
    EXPECT_EQ(Pot(5).plant, 2);
    EXPECT_EQ(Pot(5).idle, 1);
    EXPECT_EQ(Own()->gCoins, 400);
    Send(added(7, 0));
    EXPECT_EQ(Own()->gCoins, 400);
    // A cost beyond the balance (here beyond 31 bits) empties it instead of wrapping it.
    Send(added(4, 0, 0x80000000u));
    EXPECT_EQ(Own()->gCoins, 0);
}

TEST_F(RoomLoveHouseAnswersTest, HarvestsAndRaisingTogetherDriveTheRoomsSheets) {
    EnterHouse(3);
    auto harvest = [](uint8_t pot, uint8_t kind, uint8_t together) {
        CMsg msg = Result(13051, 0);
        msg << pot << kind << together << uint8_t{0};
        return msg;
    };
    Send(harvest(1, 9, 0));
    EXPECT_EQ(BoxText(), "您收获了小桃树，获得了100经验值");
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_GET_PLANT), nullptr);
    ui.Mgr().CloseMessageBox();
    const struct {
        uint8_t kind, together;
        uint32_t shown;
    } cases[] = {{17, 0, 101202}, {18, 0, 101203}, {3, 0, 101000}, {8, 1, 2}, {12, 1, 4}};
    for (const auto& c : cases) {
        Send(harvest(2, c.kind, c.together));
        auto* sheet = Open<CGetPlantDlg>(CStateRoom::DLG_GET_PLANT);
        ASSERT_NE(sheet, nullptr) << int(c.kind);
        EXPECT_EQ(sheet->GetProduct(), c.shown) << int(c.kind);
        EXPECT_EQ(sheet->GetTogether(), c.together) << int(c.kind);
    }
    // Kinds without a product and pots outside 1-6 are ignored.
    Send(harvest(2, 14, 0));
    Send(harvest(9, 3, 0));
    EXPECT_EQ(Open<CGetPlantDlg>(CStateRoom::DLG_GET_PLANT)->GetProduct(), 4u);
    // The claim replaces the harvest sheet.
    Send(Result(13083, 0) << uint32_t{30});
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_GET_PLANT), nullptr);
    EXPECT_NE(Open<CLingQuDlg>(CStateRoom::DLG_LING_QU), nullptr);

    // Raising together: the invitation keeps its bytes for the answer; the sent one waits and
    // may be withdrawn; the server's go opens the game together, its result the result sheet.
    Send(CMsg(13065) << uint8_t{7} << uint8_t{8});
    EXPECT_EQ(BoxText(), "愿意一起培育吗？");
    peer.Expect(13064).U8(0).U8(7).U8(8);
    Answer("Dialog-No");
    ASSERT_TRUE(peer.WaitDone());
    Send(Result(13045, 0));
    EXPECT_EQ(BoxText(), "您的邀请已发出，请等待,\n单击“取消”取消邀请");
    peer.Expect(13071);
    Answer("Dialog-Cancel");
    ASSERT_TRUE(peer.WaitDone());
    Send(Result(13045, 0));
    Send(Result(13047, 0) << uint8_t{4} << uint8_t{1});
    EXPECT_EQ(BoxText(), "<no box>");
    auto* worm = Open<CWormGameDlg>(CStateRoom::DLG_WORM_GAME);
    ASSERT_NE(worm, nullptr);
    EXPECT_EQ(worm->BuildReport()[2], 1);
    // A second go replaces the game: the mini game stays on while the new one runs.
    Send(Result(13047, 0) << uint8_t{4} << uint8_t{1});
    EXPECT_NE(State()->GetDialog(CStateRoom::DLG_WORM_GAME), nullptr);
    EXPECT_EQ(CStateMgr::Instance()->m_bMiniGame, 1);
    CMsg result = Result(13049, 0);
    result << uint8_t{4} << uint8_t{1} << uint8_t{1} << uint8_t{0} << uint32_t{5} << uint32_t{60} << uint8_t{0}
           << uint8_t{0} << uint8_t{0};
    Send(result);
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_WORM_GAME), nullptr);
    EXPECT_EQ(CStateMgr::Instance()->m_bMiniGame, 0);
    EXPECT_NE(Open<CMyCheckoutDlg>(CStateRoom::DLG_MY_CHECKOUT), nullptr);

    // The watering notice names the plant of its pot.
    Pot(4).plant = 9;
    CMsg watered(13073);
    watered << "舞者丙" << uint8_t{4};
    Send(watered);
    ASSERT_FALSE(ChatLines().empty());
    EXPECT_EQ(ChatLines().back(), "舞者丙给植物“新手桃树”浇水，增加了1点成长度");
}

TEST_F(RoomItemsTest, TheCheerBandPicksASeatedPlayerAndFollowsTheSeats) {
    Own()->propItemId = 100929;
    Own()->propItemCount = 1;
    Enter(0);
    // F4 with a usable cheer item opens the dialog over the seated players.
    ASSERT_TRUE(ui.PressKey("F4"));
    auto* dialog = dynamic_cast<CCheerbandDlg*>(State()->GetDialog(CStateRoom::DLG_CHEERBAND));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(RunUntil([&] { return dialog->IsCreated(); }));
    ASSERT_EQ(dialog->GetRowCount(), 2);  // seats 0 and 1; the watcher is not listed
    EXPECT_EQ(dialog->GetRowSeat(1), 1);
    // A player entering seat 3 is added at the end; one on a watcher place is not. The room's
    // own record takes each message first.
    peer.Ignore(14000);  // the room object asks for the newcomers' details
    RoomPlayerFields newcomer;
    newcomer.name = "舞者戊";
    newcomer.pet = newcomer.petChild = false;
    peer.Send(IntoRoomBroadcastMsg(0, 3, newcomer));
    RoomPlayerFields watcher = newcomer;
    watcher.name = "舞者己";
    peer.Send(IntoRoomBroadcastMsg(0, 8, watcher));
    ASSERT_TRUE(RunUntil([&] { return State()->GetPlaceName(8) == "舞者己"; }));
    ASSERT_EQ(dialog->GetRowCount(), 3);
    EXPECT_EQ(dialog->GetRowSeat(2), 3);
    // The selection stays on its player when a row above it goes; its own row going selects row 0.
    ASSERT_TRUE(ui.ClickRow("CheckList", 2));
    peer.Send(LeaveRoomBroadcastMsg(1, 0));
    ASSERT_TRUE(RunUntil([&] { return dialog->GetRowCount() == 2; }));
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    EXPECT_EQ(dialog->GetRowSeat(1), 3);
    peer.Send(LeaveRoomBroadcastMsg(3, 0));
    ASSERT_TRUE(RunUntil([&] { return dialog->GetRowCount() == 1; }));
    EXPECT_EQ(dialog->GetSelectedRow(), 0);
    // OK uses the item on the selected player and closes.
    peer.Expect(kItemsTestUseReq).Text("舞者乙").U32(100929);
    ASSERT_TRUE(ui.Click("OK"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_CHEERBAND) == nullptr; }));
}
