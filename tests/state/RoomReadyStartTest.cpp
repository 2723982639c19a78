// Ready and start in the waiting room against a scripted server: the speed report before every
// start, the drop item's price check and two-pass confirmation, the pay codes of 4008 and 4010,
// the drop panel, the shortcut keys, and the seats held while the rename dialog is open.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "HallDialogLayouts.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "state/room/StateRoom.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// The room's screen with the rename dialog's layout.
std::vector<std::pair<std::string, std::string>> ReadyStartLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{RoomScreenLayout(), RoomPopMenuLayout()};
    for (HallDialogFile& file : HallDialogLayouts())
        if (file.first == "RoomDlg\\RoomNameEditDlg.xml") layouts.push_back(std::move(file));
    return layouts;
}

constexpr uint16_t kReadyStartReady = 4008;
constexpr uint16_t kReadyStartSpeed = 4130;
constexpr uint16_t kReadyStartStart = 4010;

}  // namespace

class RoomReadyStartTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomReadyStartTest() : RoomSessionTest(ReadyStartLayouts()) {
        CPlayerInfo record;
        std::strcpy(record.name, "舞者乙");
        CPlayerMgr::Instance()->AddPlayer(record, true, true);
        CRoomInfo& r = Room();
        r.Reset();
        r.inRoom = 1;
        r.channelGroup = 1;
        r.gameMode = 0;
        r.roomNumber = 4;
        r.ownSeat = r.masterSeat = 0;
        r.seatStates[0] = 1;
        r.seatPlayers[0] = Own();
        Own()->roomNumber = r.roomNumber;  // as the server's records have it
        r.sceneFlag = 0;
        r.SetKeyMode(0);
        r.levelBand = r.monsterBand = r.qkBand = 255;
        r.keyboardMode = 1;
        r.speedIndex = 3;
        CUserSettings::Instance()->m_nEventTheme = 3;  // the drop event is on
    }
    ~RoomReadyStartTest() override {
        ui.States().Release();
        CUserSettings::Instance()->m_nEventTheme = 0;
    }

    CPlayerInfo* Own() { return OwnRecord(); }
    // The entry's own requests are another concern.
    void Enter() { EnterRoom({4000, 4002}); }
    std::string Label(const char* name) { return Text(name); }
    // Another player seated on place 1 as the room's master: the own player is a guest.
    CPlayerInfo* SeatMaster() {
        CPlayerInfo* master = AddGuest("舞者丙");
        master->roomNumber = Room().roomNumber;
        Room().seatPlayers[1] = master;
        Room().seatStates[1] = 1;
        Room().masterSeat = 1;
        return master;
    }
    // The server's word that the player on `seat` is ready or not (4009).
    void ReadyNotice(uint8_t seat, uint8_t ready) {
        CMsg notice(4009);
        CMsgWriteU8(notice, seat);
        CMsgWriteU8(notice, ready);
        Send(notice, [&] { return Room().seatPlayers[seat]->readyFlag == ready; });
    }
    // The player closes the message box; the room's screen takes clicks again once it has gone.
    void CloseBox() {
        ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    }
    // Chooses a drop item on the panel by stepping right from none.
    void ChooseDrop(int item) {
        for (int i = 0; i < item; ++i) Click("AFitemRight");
    }
};

TEST_F(RoomReadyStartTest, TooLittleMoneyShowsTheTextAfterTheSpeedReportAndSendsNoStart) {
    Enter();
    Own()->gCoins = 19999;
    ChooseDrop(1);
    peer.Expect(kReadyStartSpeed).U8(3);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "没有足够的货币，支付所选物品！");
    // The next start (no drop item) is the next thing the server sees.
    CloseBox();
    ChooseDrop(3);
    peer.Expect(kReadyStartSpeed).U8(3);
    peer.Expect(kReadyStartStart).U8(0).U8(0);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Room().startData.teamMode, 0);
}

// The pet mode needs a companion on every seat: a pet record whose id is -1 is none.
TEST_F(RoomReadyStartTest, APetRecordOfIdMinusOneIsNoCompanionForThePetMode) {
    Enter();
    Room().gameMode = 6;
    Own()->pets[0] = new CPetInfo();
    Own()->currentPet = Own()->pets[0];
    ASSERT_EQ(Own()->currentPet->petId, -1);
    peer.Expect(kReadyStartSpeed).U8(3);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "伙伴模式无法开启");
    CloseBox();
    Own()->currentPet->petId = 11;
    peer.Expect(kReadyStartSpeed).U8(3);
    peer.Expect(kReadyStartStart).U8(0).U8(0);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "<no box>");
}

TEST_F(RoomReadyStartTest, CancellingTheDropBoxSendsNoStartAndConfirmingSendsOne) {
    Enter();
    Own()->gCoins = 20000;
    ChooseDrop(1);
    peer.Expect(kReadyStartSpeed).U8(3);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(),
              "您选择在游戏里掉落鲜花，击中鲜花形状的NOTES后，可以赠送给异性，赠送成功会消耗20000G的哦，确定吗？");
    // The frame step makes the second pass: its speed report, then nothing.
    peer.Expect(kReadyStartSpeed).U8(3);
    Answer("Dialog-Cancel");
    ASSERT_TRUE(RunUntil([&] { return peer.Done() && !State()->IsDropConfirmPending(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(kReadyStartSpeed).U8(3);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(kReadyStartSpeed).U8(3);
    peer.Expect(kReadyStartStart).U8(1).U8(0);
    Answer("Dialog-OK");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    // Nothing more.
    ExpectNothingSent();
}

TEST_F(RoomReadyStartTest, TheGiftPackGoesAsThreeInTheStart) {
    Room().startData.giftPackCount = 1;
    Enter();
    CUserSettings::Instance()->m_nEventTheme = 0;  // no confirmation box
    ChooseDrop(1);
    Click("AFUseLeft");  // below G wraps to the gift pack while one is held
    EXPECT_EQ(State()->GetPayKind(), 3);
    EXPECT_EQ(Label("AFitemNum"), "天使花束礼包");
    peer.Expect(kReadyStartSpeed).U8(3);
    peer.Expect(kReadyStartStart).U8(1).U8(3);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(RoomReadyStartTest, AGuestsReadyPaysFiftyForTheGiftPackAndFourInP) {
    Room().startData.giftPackCount = 1;
    SeatMaster();
    Enter();
    CUserSettings::Instance()->m_nEventTheme = 0;  // no confirmation box
    ChooseDrop(1);
    Click("AFUseLeft");
    EXPECT_EQ(State()->GetPayKind(), 3);
    peer.Expect(kReadyStartReady).U8(3).U8(1).U8(50);
    Click("ready");
    ASSERT_TRUE(peer.WaitDone());
    // Another item takes the gift pack back to G; P goes as 4.
    Click("AFitemRight");
    EXPECT_EQ(State()->GetPayKind(), 0);
    EXPECT_EQ(Label("AFitemNum"), "20000 G");
    Click("AFUseLeft");
    EXPECT_EQ(State()->GetPayKind(), 2);
    EXPECT_EQ(Label("AFitemNum"), "2 P");
    EXPECT_EQ(Room().dropKind, 2);
    EXPECT_EQ(Room().dropPayKind, 2);
    // Once the server has the player ready, the button cancels it, with the choice shown.
    ReadyNotice(0, 1);
    ASSERT_TRUE(RunUntil([&] { return Shown("cancel_ready"); }));
    peer.Expect(kReadyStartReady).U8(3).U8(2).U8(4);
    Click("cancel_ready");
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(RoomReadyStartTest, EnterPressesOnlyOnADanceMatAndF1ReadiesAGuest) {
    SeatMaster();
    Enter();
    ASSERT_TRUE(ui.PressKey("Return"));  // a keyboard player's Enter does nothing
    peer.Expect(kReadyStartReady).U8(3).U8(0).U8(0);
    ASSERT_TRUE(ui.PressKey("F1"));
    ASSERT_TRUE(peer.WaitDone());
    Room().keyboardMode = 0;
    peer.Expect(kReadyStartReady).U8(3).U8(0).U8(0);
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(peer.WaitDone());
    // The master's F1 starts.
    Room().masterSeat = 0;
    peer.Expect(kReadyStartSpeed).U8(3);
    peer.Expect(kReadyStartStart).U8(0).U8(0);
    ASSERT_TRUE(ui.PressKey("F1"));
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(RoomReadyStartTest, ARefusedStartShowsItsTextAndAnUnknownModeSendsNothing) {
    CPlayerInfo other;
    std::strcpy(other.name, "舞者丙");
    other.team = 2;
    other.roomNumber = Room().roomNumber;
    CPlayerMgr::Instance()->AddPlayer(other, false, true);
    Room().seatPlayers[1] = CPlayerMgr::Instance()->FindPlayer("舞者丙");
    Room().seatStates[1] = 1;
    Own()->team = 1;
    Enter();
    peer.Expect(kReadyStartSpeed).U8(3);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "无法开局,请检查组队是否正确！");
    CloseBox();
    Room().gameMode = 9;
    peer.Expect(kReadyStartSpeed).U8(3);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "无法开局,请检查组队是否正确！");
    CloseBox();
    Room().gameMode = 5;
    peer.Expect(kReadyStartSpeed).U8(3);
    peer.Expect(kReadyStartStart).U8(0).U8(0);
    Click("start");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Room().startData.teamMode, 0);
}

TEST_F(RoomReadyStartTest, WhileTheRenameDialogIsOpenTheSeatsHoldAndTheSeatPanelFollowsEachFrame) {
    CPlayerInfo other;
    std::strcpy(other.name, "舞者丙");
    other.roomNumber = Room().roomNumber;
    other.seatByteA = 1;  // a keyboard
    CPlayerMgr::Instance()->AddPlayer(other, false, true);
    CPlayerInfo* guest = CPlayerMgr::Instance()->FindPlayer("舞者丙");
    Room().seatPlayers[1] = guest;
    Room().seatStates[1] = 1;
    Enter();
    ASSERT_FALSE(Shown("paduser1"));
    // Frames alone do not redraw the seat panel: the guest's dance mat in the record shows nowhere.
    guest->seatByteA = 0;
    ui.Frames(3);
    EXPECT_FALSE(Shown("paduser1"));
    Click("changeroomname");
    ASSERT_NE(State()->GetDialog(CStateRoom::DLG_ROOM_NAME), nullptr);
    EXPECT_EQ(State()->m_bFurnitureHold, 1);
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().FindControl("Dialog-Cancel") != nullptr; }));
    EXPECT_TRUE(Shown("paduser1"));
    guest->seatByteA = 1;
    ui.Frames(2);
    EXPECT_FALSE(Shown("paduser1"));
    // Cancel sends nothing; the closed dialog is deleted and the seats are free again.
    Answer("Dialog-Cancel");
    ASSERT_TRUE(RunUntil([&] {
        return State()->GetDialog(CStateRoom::DLG_ROOM_NAME) == nullptr && State()->m_bFurnitureHold == 0;
    }));
    guest->seatByteA = 0;
    ui.Frames(3);
    EXPECT_FALSE(Shown("paduser1"));
    ExpectNothingSent();
}
