// The waiting room's menus against a scripted server: the player menu's entries for the own
// player, a friend on the blacklist and a stranger, stacked in rows; its requests and the
// intimacy request after the friend answers; the master's removal click; the own pet's actions
// by their table index; and the nearest clicked character.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "MsgHelpers.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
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
    std::vector<std::pair<std::string, std::string>> layouts = {RoomPopMenuLayout()};
    for (SocialFile& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

class RoomPopMenuTest : public RoomOwnedTest {
protected:
    RoomPopMenuTest() : RoomOwnedTest(PopMenuTestLayouts()) { state = std::make_unique<CStateRoom>(); }

    // The shown entries in menu order ("x" shown) and their rows' tops.
    std::string Shown() {
        std::string out;
        for (int i = 0; i < CStateRoom::MENU_ENTRIES; ++i) {
            CCtlBase* button = state->GetPlayerMenuButton(static_cast<CStateRoom::MenuEntry>(i));
            out += button && button->IsShown() ? "x" : "-";
        }
        return out;
    }
    std::vector<int> Rows() {
        std::vector<int> tops;
        for (int i = 0; i < CStateRoom::MENU_ENTRIES; ++i)
            if (CCtlBase* button = state->GetPlayerMenuButton(static_cast<CStateRoom::MenuEntry>(i)); button && button->IsShown())
                tops.push_back(static_cast<int>(button->m_fY));
        return tops;
    }
    void Click(CStateRoom::MenuEntry entry) {
        state->OnPlayerMenuButton(CTL_CMD_CLICK, state->GetPlayerMenuButton(entry), 0);
    }
    bool Fenced() { return RoomOwnedTest::Fenced(kPopMenuFence); }
};

TEST_F(RoomPopMenuTest, TheEntriesFollowWhoTheTargetIsAndStackInRows) {
    CPlayerInfo* pal = Guest("好友", 1);
    pal->isFriend = 1;
    pal->isBlacklisted = 1;
    Guest("路人", 2);
    // Info, baby, chat, +friend, -friend, mail, +black, -black, pair motion, certificate.
    state->BuildPlayerMenu("自己");
    EXPECT_EQ(state->GetPopTargetName(), "自己");
    EXPECT_EQ(Shown(), "xx------xx");
    EXPECT_EQ(Rows(), (std::vector<int>{0, 27, 54, 81}));
    state->BuildPlayerMenu("好友");
    EXPECT_EQ(Shown(), "x-x-xx-xxx");
    EXPECT_EQ(Rows(), (std::vector<int>{0, 27, 54, 81, 108, 135, 162}));
    state->BuildPlayerMenu("路人");
    EXPECT_EQ(Shown(), "x-xx-xx-xx");
    // A name the player manager does not know opens nothing and keeps the last target.
    state->BuildPlayerMenu("无名");
    EXPECT_EQ(state->GetPopTargetName(), "路人");

    // The seat control's right press opens the menu of that seat's player; an empty seat nothing.
    CRoomInfo::Instance()->seatPlayers[3] = nullptr;
    state->ShowPlayerMenu(nullptr, 0);
    EXPECT_EQ(state->GetPopTargetName(), "路人");

    // The menu ends at 800 x 600 measured with the last blacklist button.
    int32_t x = 790, y = 590;
    room_menu::PlacePopMenu(0, 260, 90, 20, x, y);
    EXPECT_EQ(x, 710);
    EXPECT_EQ(y, 320);
}

TEST_F(RoomPopMenuTest, TheEntriesSendTheirRequestsAndTheAnswersAskForIntimacy) {
    Guest("路人", 2);
    state->BuildPlayerMenu("路人");
    peer.Expect(room_menu::MSG_FRIEND_ADD_REQ).Text("路人");
    Click(CStateRoom::MENU_ADD_FRIEND);
    peer.Expect(room_menu::MSG_FRIEND_DEL_REQ).Text("路人");
    Click(CStateRoom::MENU_DEL_FRIEND);
    ASSERT_TRUE(Fenced());
    Click(CStateRoom::MENU_ADD_BLACKLIST);
    EXPECT_EQ(BoxText(), "确定要将该玩家加入黑名单吗？");
    ui.Mgr().CloseMessageBox();

    // Each answer is told and the intimacy data asked for again, except the married refusal.
    CMsg added(2034);
    added << std::string("路人") << int32_t{0};
    peer.Expect(CStateRoom::MSG_INTIMACY_REQ);
    state->OnMessage(added);
    EXPECT_EQ(BoxText(), "已将路人添加到好友列表");
    CMsg married(2062);
    married << int32_t{-1};
    state->OnMessage(married);
    EXPECT_EQ(BoxText(), "对不起，无法将结婚伴侣加入黑名单！");
    CMsg blacked(2062);
    blacked << int32_t{0} << std::string("路人");
    peer.Expect(CStateRoom::MSG_INTIMACY_REQ);
    state->OnMessage(blacked);
    ASSERT_TRUE(Fenced());

    // The whisper entry fills the chat line; on the own name it does nothing.
    Click(CStateRoom::MENU_PRIVATE_CHAT);
    state->BuildPlayerMenu("自己");
    Click(CStateRoom::MENU_PRIVATE_CHAT);
    Click(CStateRoom::MENU_CERTIFICATE);
    EXPECT_TRUE(Fenced());
}

// The info entry opens the profile of the menu's target through the room's own dialog makers
// (none replaced here); the mail entry opens the mail dialog addressed to the target.
TEST_F(RoomPopMenuTest, TheInfoEntryOpensTheTargetsProfileAndTheMailEntryTheMailDialog) {
    CStateRoom::SetDialogMaker(CStateRoom::DLG_PLAYER_INFO, nullptr);
    CStateRoom::SetDialogMaker(CStateRoom::DLG_MAIL, nullptr);
    Guest("路人", 2, 1);
    Guest("好友", 3, 0);
    state->BuildPlayerMenu("好友");
    state->BuildPlayerMenu("路人");
    Click(CStateRoom::MENU_INFO);
    auto* info = dynamic_cast<CPlayerInformationDlg*>(state->GetDialog(CStateRoom::DLG_PLAYER_INFO));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPlayerName(), "路人");
    EXPECT_EQ(CPlayerMgr::Instance()->targetName, "路人");
    EXPECT_EQ(CPlayerMgr::Instance()->targetGender, 1);
    // Another target replaces the open profile.
    state->BuildPlayerMenu("好友");
    Click(CStateRoom::MENU_INFO);
    info = dynamic_cast<CPlayerInformationDlg*>(state->GetDialog(CStateRoom::DLG_PLAYER_INFO));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPlayerName(), "好友");
    state->DeleteDialog(CStateRoom::DLG_PLAYER_INFO);

    Click(CStateRoom::MENU_SEND_MAIL);
    auto* mail = dynamic_cast<CMailDlg*>(state->GetDialog(CStateRoom::DLG_MAIL));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetReceiver(), "好友");
}

TEST_F(RoomPopMenuTest, OnlyTheMastersRemovalClickOnAnotherPlayerSendsItsPlaceAsOneByte) {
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

TEST_F(RoomPopMenuTest, ThePetMenuSendsTheActionsTableIndex) {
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
    state->PetMenu().OnKind(nullptr, 1);
    auto* combo = dynamic_cast<CCtlComboButton*>(ui.Mgr().FindControl("Pop_Button"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetButtons()[0]->GetText(), "抱");
    state->PetMenu().OnKind(nullptr, 0);
    ASSERT_GE(combo->GetButtons().size(), 2u);
    EXPECT_EQ(combo->GetButtons()[0]->GetText(), "高兴");
    EXPECT_EQ(combo->GetButtons()[1]->GetText(), "倒");
    peer.Expect(room_menu::MSG_PET_ACTION_REQ).U32(77).U32(8);
    state->PetMenu().OnAction(nullptr, 1);
    ASSERT_TRUE(Fenced());

    // A transformed player gets the refusal and no list.
    own->transformKind = 1;
    state->PetMenu().OnKind(nullptr, 0);
    EXPECT_EQ(BoxText(), "对不起，不能在变身的时候做其他动作！");
    own->transformKind = 255;
    own->currentPet = nullptr;
    other->currentPet = nullptr;
    EXPECT_EQ(room_menu::PetActionIndex(1000121, "求爱"), 4);
    EXPECT_EQ(room_menu::PetActionIndex(1000121, "示好"), -1);
}

}  // namespace
