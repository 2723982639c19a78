// The waiting room's menus against a scripted server: the player menu, opened by a right click on
// a seat's portrait, with its entries for the own player, a friend on the blacklist and a
// stranger, stacked in rows; its requests and the intimacy request after the friend answers; the
// master's removal click; the own pet's actions by their table index, picked in the pet menu; and
// the nearest clicked character.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "MsgHelpers.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "PlayerInfoLayouts.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "SocialLayouts.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "state/room/RoomPopMenu.h"
#include "state/room/StateRoom.h"

using namespace Ctl2D;

namespace {

constexpr uint16_t kPopMenuFence = 65002;

std::vector<std::pair<std::string, std::string>> PopMenuTestLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = {RoomScreenLayout(), RoomPopMenuLayout()};
    for (SocialFile& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    for (PlayerInfoFile& file : PlayerInfoLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

// The shown entries in menu order ("x" shown) and their rows' tops.
std::string PopMenuShown(const CStateRoom& state) {
    std::string out;
    for (int i = 0; i < CStateRoom::MENU_ENTRIES; ++i) {
        CCtlBase* button = state.GetPlayerMenuButton(static_cast<CStateRoom::MenuEntry>(i));
        out += button && button->IsShown() ? "x" : "-";
    }
    return out;
}

std::vector<int> PopMenuRows(const CStateRoom& state) {
    std::vector<int> tops;
    for (int i = 0; i < CStateRoom::MENU_ENTRIES; ++i)
        if (CCtlBase* button = state.GetPlayerMenuButton(static_cast<CStateRoom::MenuEntry>(i)); button && button->IsShown())
            tops.push_back(static_cast<int>(button->m_fY));
    return tops;
}

// The player's menu in the running room: opened with a right click on a seat's portrait, its
// entries clicked.
class RoomPopMenuTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomPopMenuTest() : RoomSessionTest(PopMenuTestLayouts()) {
        own = SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "自己");
        Room().inRoom = 1;
    }

    // Another player's record, seated on `place` before the room is entered.
    CPlayerInfo* Guest(const char* name, uint8_t place, uint8_t gender = 0) {
        CPlayerInfo* added = AddGuest(name, gender);
        Room().seatPlayers[place] = added;
        Room().seatStates[place] = 1;
        return added;
    }
    void Enter() {
        EnterRoom();
        // The room asks for the intimacy data again after a friend answer.
        peer.Unignore(CStateRoom::MSG_INTIMACY_REQ);
    }
    // A right click on the portrait of seat `place`.
    bool OpenMenu(int place) { return ui.RightClick("AvatarCtl" + std::to_string(place + 1)); }
    std::string MenuButton(CStateRoom::MenuEntry entry) {
        CCtlBase* button = State()->GetPlayerMenuButton(entry);
        return button ? button->GetName() : "<no button>";
    }
    // The menu of the player on `place`, then the entry.
    void Press(int place, CStateRoom::MenuEntry entry) {
        ASSERT_TRUE(OpenMenu(place));
        ASSERT_TRUE(ui.Click(MenuButton(entry)));
    }
    // The peer sends `msg`; the client asks for the intimacy data after it.
    void SendAskingIntimacy(const CMsg& msg) {
        peer.Send(msg);
        peer.Expect(CStateRoom::MSG_INTIMACY_REQ);
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << msg.GetID();
        ui.Frames(2);
    }
    bool Fenced() {
        peer.Expect(kPopMenuFence);
        SendToServer(CMsg(kPopMenuFence), 0);
        return ui.PumpUntil([&] { return peer.Done(); });
    }

    CPlayerInfo* own = nullptr;
};

TEST_F(RoomPopMenuTest, TheEntriesFollowWhoTheTargetIsAndStackInRows) {
    CPlayerInfo* pal = Guest("好友", 1);
    pal->isFriend = 1;
    pal->isBlacklisted = 1;
    Guest("路人", 2);
    // A seated player whose record the player manager does not hold.
    CPlayerInfo unknown;
    std::strcpy(unknown.name, "无名");
    Room().seatPlayers[3] = &unknown;
    Room().seatStates[3] = 1;
    Enter();
    // Info, baby, chat, +friend, -friend, mail, +black, -black, pair motion, certificate.
    ASSERT_TRUE(OpenMenu(0));
    EXPECT_EQ(State()->GetPopTargetName(), "自己");
    EXPECT_EQ(PopMenuShown(*State()), "xx------xx");
    EXPECT_EQ(PopMenuRows(*State()), (std::vector<int>{0, 27, 54, 81}));
    ASSERT_TRUE(OpenMenu(1));
    EXPECT_EQ(PopMenuShown(*State()), "x-x-xx-xxx");
    EXPECT_EQ(PopMenuRows(*State()), (std::vector<int>{0, 27, 54, 81, 108, 135, 162}));
    ASSERT_TRUE(OpenMenu(2));
    EXPECT_EQ(PopMenuShown(*State()), "x-xx-xx-xx");
    // A name the player manager does not know opens nothing and keeps the last target.
    ASSERT_TRUE(OpenMenu(3));
    EXPECT_EQ(State()->GetPopTargetName(), "路人");
    // An empty seat's portrait opens nothing.
    ASSERT_TRUE(ui.RightClick("AvatarCtl5"));
    EXPECT_EQ(State()->GetPopTargetName(), "路人");
    Room().seatPlayers[3] = nullptr;

    // The menu ends at 800 x 600 measured with the last blacklist button.
    int32_t x = 790, y = 590;
    room_menu::PlacePopMenu(0, 260, 90, 20, x, y);
    EXPECT_EQ(x, 710);
    EXPECT_EQ(y, 320);
}

TEST_F(RoomPopMenuTest, TheEntriesSendTheirRequestsAndTheAnswersAskForIntimacy) {
    Guest("路人", 2);
    Guest("好友", 3)->isFriend = 1;
    Enter();
    peer.Expect(room_menu::MSG_FRIEND_ADD_REQ).Text("路人");
    Press(2, CStateRoom::MENU_ADD_FRIEND);
    // A stranger is offered the addition only, a friend the removal.
    ASSERT_TRUE(OpenMenu(2));
    EXPECT_FALSE(ui.CanClick(MenuButton(CStateRoom::MENU_DEL_FRIEND)));
    peer.Expect(room_menu::MSG_FRIEND_DEL_REQ).Text("好友");
    Press(3, CStateRoom::MENU_DEL_FRIEND);
    ASSERT_TRUE(Fenced());
    Press(2, CStateRoom::MENU_ADD_BLACKLIST);
    EXPECT_EQ(BoxText(), "确定要将该玩家加入黑名单吗？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));

    // Each answer is told and the intimacy data asked for again, except the married refusal.
    CMsg added(2034);
    added << std::string("路人") << int32_t{0};
    SendAskingIntimacy(added);
    EXPECT_EQ(BoxText(), "已将路人添加到好友列表");
    ui.Mgr().CloseMessageBox();
    CMsg married(2062);
    married << int32_t{-1};
    Send(married);
    EXPECT_EQ(BoxText(), "对不起，无法将结婚伴侣加入黑名单！");
    ui.Mgr().CloseMessageBox();
    CMsg blacked(2062);
    blacked << int32_t{0} << std::string("路人");
    SendAskingIntimacy(blacked);
    ASSERT_TRUE(Fenced());
    ui.Mgr().CloseMessageBox();
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));

    // The whisper entry fills the chat line; the own menu has none; the certificate sends nothing.
    Press(2, CStateRoom::MENU_PRIVATE_CHAT);
    auto* edit = dynamic_cast<CCtlEdit*>(State()->Control("ChatEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "[路人] ");
    ASSERT_TRUE(OpenMenu(0));
    EXPECT_FALSE(ui.CanClick(MenuButton(CStateRoom::MENU_PRIVATE_CHAT)));
    // The certificate entry opens the own certificate, which asks for it by name.
    peer.Expect(6518).Text("自己");
    ASSERT_TRUE(ui.Click(MenuButton(CStateRoom::MENU_CERTIFICATE)));
    EXPECT_TRUE(Fenced());
}

// The info entry opens the profile of the menu's target through the room's own dialog makers
// (none replaced here); the profile covers the seats, so the player closes it before the next
// menu; the mail entry opens the mail dialog addressed to the target.
TEST_F(RoomPopMenuTest, TheInfoEntryOpensTheTargetsProfileAndTheMailEntryTheMailDialog) {
    CStateRoom::SetDialogMaker(CStateRoom::DLG_PLAYER_INFO, nullptr);
    CStateRoom::SetDialogMaker(CStateRoom::DLG_MAIL, nullptr);
    Guest("路人", 2, 1);
    Guest("好友", 3, 0);
    Enter();
    ASSERT_TRUE(OpenMenu(3));
    Press(2, CStateRoom::MENU_INFO);
    auto* info = dynamic_cast<CPlayerInformationDlg*>(State()->GetDialog(CStateRoom::DLG_PLAYER_INFO));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPlayerName(), "路人");
    EXPECT_EQ(CPlayerMgr::Instance()->targetName, "路人");
    EXPECT_EQ(CPlayerMgr::Instance()->targetGender, 1);
    ASSERT_TRUE(RunUntil([&] { return info->IsOpened(); }));
    EXPECT_FALSE(ui.CanClick("AvatarCtl4"));
    ASSERT_TRUE(ui.Click("close"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_PLAYER_INFO) == nullptr; }));
    Press(3, CStateRoom::MENU_INFO);
    info = dynamic_cast<CPlayerInformationDlg*>(State()->GetDialog(CStateRoom::DLG_PLAYER_INFO));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPlayerName(), "好友");
    ASSERT_TRUE(RunUntil([&] { return info->IsOpened(); }));
    ASSERT_TRUE(ui.Click("close"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_PLAYER_INFO) == nullptr; }));

    Press(3, CStateRoom::MENU_SEND_MAIL);
    auto* mail = dynamic_cast<CMailDlg*>(State()->GetDialog(CStateRoom::DLG_MAIL));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetReceiver(), "好友");
}

// A student's acceptance in the room is told in a box, and with a profile open too the room asks
// for no student list: only the hall's profile shows the students.
TEST_F(RoomPopMenuTest, AStudentsAcceptanceWithAProfileOpenAsksForNoStudentList) {
    CStateRoom::SetDialogMaker(CStateRoom::DLG_PLAYER_INFO, nullptr);
    Guest("路人", 2, 1);
    Enter();
    // Counted as they arrive, among the profile's own requests; the fence goes after the answer.
    std::atomic<int> studentLists{0};
    std::atomic<bool> fenced{false};
    peer.Answer(4520, [&studentLists](plat::CMsg&) {
        ++studentLists;
        return std::vector<plat::CMsg>{};
    });
    peer.Answer(kPopMenuFence, [&fenced](plat::CMsg&) {
        fenced = true;
        return std::vector<plat::CMsg>{};
    });
    Press(2, CStateRoom::MENU_INFO);
    CDlgBase* info = State()->GetDialog(CStateRoom::DLG_PLAYER_INFO);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(RunUntil([&] { return info->IsOpened(); }));
    peer.Send(CMsg(4507) << std::string("学员") << uint8_t{0} << uint8_t{0});
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(BoxText(), "玩家学员已经接受您的请求，已经成为您的学员");
    SendToServer(CMsg(kPopMenuFence), 0);
    ASSERT_TRUE(RunUntil([&] { return fenced.load(); }));
    EXPECT_EQ(studentLists, 0);
}

// The characters' click queues, filled here as the characters' own clicks fill them (those are
// RoomActorsTest's), on a room made outside the state manager.
class RoomPopQueueTest : public RoomOwnedTest {
protected:
    RoomPopQueueTest() : RoomOwnedTest(PopMenuTestLayouts()) { state = std::make_unique<CStateRoom>(); }
    bool Fenced() { return RoomOwnedTest::Fenced(kPopMenuFence); }
};

TEST_F(RoomPopQueueTest, OnlyTheMastersRemovalClickOnAnotherPlayerSendsItsPlaceAsOneByte) {
    CRoomInfo& room = *CRoomInfo::Instance();
    Guest("路人", 2);
    state->PickQueue() = {0};
    state->ProcessAvatarClicks();
    peer.Expect(CStateRoom::MSG_KICK_REQ).U8(2);
    state->PickQueue() = {2, 0};
    state->ProcessAvatarClicks();
    ASSERT_TRUE(Fenced());
    room.masterSeat = 2;
    state->PickQueue() = {0};
    state->ProcessAvatarClicks();
    EXPECT_TRUE(state->PickQueue().empty());
    // The menu queue opens the menu of the first listed place when none has a character.
    state->AvatarMenuQueue() = {2, 0};
    state->ProcessAvatarClicks();
    EXPECT_EQ(state->GetPopTargetName(), "路人");
    EXPECT_TRUE(state->AvatarMenuQueue().empty());
    EXPECT_TRUE(Fenced());

    // The nearest character wins; a tie keeps the first listed, places off the table are skipped.
    const float depths[16] = {5, 3, 3, 9};
    auto depth = [&](int place, float& z) {
        if (place > 3) return false;
        z = depths[place];
        return true;
    };
    EXPECT_EQ(room_menu::NearestQueued({0, 2, 1}, depth), 2);
    EXPECT_EQ(room_menu::NearestQueued({7, 3}, depth), 3);
    EXPECT_EQ(room_menu::NearestQueued({-1, 16, 9}, depth), 9);
    EXPECT_EQ(room_menu::NearestQueued({}, depth), -1);
}

TEST_F(RoomPopQueueTest, ThePetMenuSendsTheActionsTableIndex) {
    auto pet = std::make_unique<CPetInfo>();
    pet->petId = 77;
    pet->petValueA = 1000120;
    pet->petValueD = (1 << 0) | (1 << 8) | (1 << 5);
    own->currentPet = pet.get();
    CPlayerInfo* other = Guest("路人", 1);
    other->currentPet = pet.get();

    // Another player's pet opens nothing.
    state->PetMenuQueue() = {1};
    state->ShowPetActionMenu();
    EXPECT_EQ(ui.Mgr().FindControl("dongzuobody"), nullptr);
    state->PetMenuQueue() = {0};
    state->ShowPetActionMenu();
    ASSERT_NE(ui.Mgr().FindControl("dongzuobody"), nullptr);
    EXPECT_TRUE(state->PetMenuQueue().empty());

    // Both kinds one after the other, then the second single action: "倒" goes as 8.
    ASSERT_TRUE(ui.ClickRow("dongzuobody", 1));
    auto* combo = dynamic_cast<CCtlComboButton*>(ui.Mgr().FindControl("Pop_Button"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetButtons()[0]->GetText(), "抱");
    ASSERT_TRUE(ui.ClickRow("dongzuobody", 0));
    ASSERT_GE(combo->GetButtons().size(), 2u);
    EXPECT_EQ(combo->GetButtons()[0]->GetText(), "高兴");
    EXPECT_EQ(combo->GetButtons()[1]->GetText(), "倒");
    peer.Expect(room_menu::MSG_PET_ACTION_REQ).U32(77).U32(8);
    ASSERT_TRUE(ui.Pick("Pop_Button", 1));
    ASSERT_TRUE(Fenced());

    // A transformed player gets the refusal and no list.
    own->transformKind = 1;
    state->PetMenuQueue() = {0};
    state->ShowPetActionMenu();
    ASSERT_TRUE(ui.ClickRow("dongzuobody", 0));
    EXPECT_EQ(BoxText(), "对不起，不能在变身的时候做其他动作！");
    own->transformKind = 255;
    own->currentPet = nullptr;
    other->currentPet = nullptr;
    EXPECT_EQ(room_menu::PetActionIndex(1000121, "求爱"), 4);
    EXPECT_EQ(room_menu::PetActionIndex(1000121, "示好"), -1);
}

}  // namespace
