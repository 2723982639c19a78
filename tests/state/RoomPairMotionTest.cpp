// Pair motions in the waiting room. In the entered room on real bodies against a scripted server:
// the dialog opened from the player menu by a right click on a character (greyed rows, the free
// partners, the invite checks in order and the invitation), a watcher's dialog, the invited
// player's refusals and question, and the answers to the own invitation; the love house's mode of
// the dialog. On real actors: a started motion placing the partner by its row, the stage spot, a
// posed pair left alone, and the snowball's one start request and its flight on the injected clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ActorFixture.h"
#include "RoomActorTest.h"
#include "RoomBodyClicks.h"
#include "RoomSessionTest.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "ScriptedPeer.h"
#include "SocialLayouts.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "state/room/InterMotionDlg.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "state/room/RoomPairMotion.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/InstanceMgr.h"

using namespace Ctl2D;

namespace {

constexpr uint16_t kPairFence = 65003;

CMsg PairInvite(const char* from, uint8_t place, uint32_t card, uint8_t sub) {
    CMsg msg(room_pair::MSG_INVITE_NTF);
    msg << std::string(from) << place << card << sub;
    msg.Clear();
    return msg;
}

CMsg PairAck(int32_t result, const char* name = "", uint8_t answer = 0, uint32_t card = 0, uint8_t sub = 0,
             uint8_t place = 0) {
    CMsg msg(room_pair::MSG_INVITE_ACK);
    msg << result;
    if (result == 0) msg << std::string(name) << answer << card << sub << place;
    msg.Clear();
    return msg;
}

CMsg PairStart(const char* leader, const char* partner, uint32_t card, uint8_t sub) {
    CMsg msg(room_pair::MSG_START_NTF);
    msg << std::string(leader) << std::string(partner) << card << sub;
    msg.Clear();
    return msg;
}

std::vector<std::pair<std::string, std::string>> PairDialogLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = {RoomPopMenuLayout(), RoomInterMotionLayout()};
    for (SocialFile& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

// --- the dialog, the invitation and its answers ------------------------------------------------

// The waiting room entered with "自己" (a man) on place 0, "她" on 1 and "他" on 2, on real
// bodies: the dialog is opened as the player opens it, by a right click on a character and the
// menu's pair-motion entry, and messages come from the scripted server.
class RoomPairDialogTest : public RoomBodyClicksTest {
protected:
    RoomPairDialogTest() : RoomBodyClicksTest("自己") {
        own->gender = 1;
        // Cards in use: the first couple card (kind 24) and the snowball.
        own->useSlots2[2].itemId = 101181;
        own->kindItems39[0] = 101255;
        her = SeatGuest("她", 1, 0);
        SeatGuest("他", 2, 1);
    }
    void SetUp() override { EnterRoom(); }

    // The player's right click on the character on `place`, then the menu's pair-motion entry.
    CInterMotionDlg* Open(int place) {
        // The player waits for a message box to be gone: while it closes the screen takes no click.
        if (!RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; })) {
            ADD_FAILURE() << "a message box stays open";
            return nullptr;
        }
        if (!RightClickBody(place) || !ui.Click("PopBtn_InterMotion")) return nullptr;
        if (!RunUntil([&] { return Dialog() != nullptr && Motions() != nullptr; })) {
            ADD_FAILURE() << "the pair-motion dialog did not open";
            return nullptr;
        }
        return Dialog();
    }
    CInterMotionDlg* Dialog() {
        return dynamic_cast<CInterMotionDlg*>(State()->GetDialog(CStateRoom::DLG_INTER_MOTION));
    }
    // The room lets go of a closed dialog in its next frames.
    bool DialogGone() { return RunUntil([&] { return Dialog() == nullptr; }); }
    // The player clicks a row of the motions, the invite button, or types the partner's name.
    bool PickMotion(int row) { return ui.ClickRow("dongzuoitem", row); }
    bool Invite() {
        if (!ui.Click("bt_yaoqing")) return false;
        ui.Frame();
        return true;
    }
    bool TypeName(const std::string& name) {
        if (!ui.Click("PlayerName")) return false;
        while (!Name()->GetText().empty())
            if (!ui.PressKey("Backspace")) return false;
        ui.TypeText(name);
        ui.Frame();
        return Name()->GetText() == name;
    }
    CCtlListCtrl* Motions() { return dynamic_cast<CCtlListCtrl*>(ui.Mgr().FindControl("dongzuoitem")); }
    CCtlEdit* Name() { return dynamic_cast<CCtlEdit*>(ui.Mgr().FindControl("PlayerName")); }
    bool InviteEnabled() {
        CCtlBase* button = ui.Mgr().FindControl("bt_yaoqing");
        return button && !button->IsDisabled();
    }
    // The text of the message box on the screen, empty without one.
    std::string Box() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }
    // Every message sent before the fence has been expected: nothing else went out.
    bool Fenced() {
        peer.Expect(kPairFence);
        SendToServer(CMsg(kPairFence), 0);
        return ui.PumpUntil([&] { return peer.Done(); });
    }

    CPlayerInfo* her = nullptr;
};

TEST_F(RoomPairDialogTest, TheDialogGreysRowsWithoutTheirCardAndOffersTheFreePlayers) {
    CInterMotionDlg* dialog = Open(1);
    ASSERT_NE(dialog, nullptr);
    CCtlListCtrl* motions = Motions();
    ASSERT_EQ(motions->GetRowCount(), 20);
    for (int row = 0; row < 20; ++row) {
        const bool usable = row <= 2 || row == 17;
        EXPECT_EQ(dialog->IsUsable(row), usable) << row;
        EXPECT_EQ(motions->GetRow(row)->cells.at(0).color == CInterMotionDlg::GREY, !usable) << row;
    }
    EXPECT_EQ(motions->GetCurSel(), 0);
    EXPECT_EQ(dialog->GetCandidates(), (std::vector<std::string>{"她", "他"}));
    EXPECT_EQ(Name()->GetText(), "她");
    EXPECT_TRUE(InviteEnabled());
    // The description of a row follows the own gender.
    ASSERT_TRUE(PickMotion(2));
    auto* explain = dynamic_cast<CCtlLabel*>(ui.Mgr().FindControl("Explain"));
    EXPECT_EQ(explain->GetText(), room_pair::Description(2, true));
    EXPECT_NE(explain->GetText(), room_pair::Description(2, false));
    // The partner list fills the name and folds away. (Its first button: the test pack has no
    // pictures, and a combo spaces its buttons by its picture's height.)
    ASSERT_TRUE(TypeName("路人"));
    ASSERT_TRUE(ui.Click("bt_xiala"));
    EXPECT_TRUE(ui.Mgr().FindControl("playerlist")->IsShown());
    ASSERT_TRUE(ui.Pick("playerlist", 0));
    EXPECT_EQ(Name()->GetText(), "她");
    EXPECT_FALSE(ui.Mgr().FindControl("playerlist")->IsShown());
    ASSERT_TRUE(ui.Click("bt_close"));
    ASSERT_TRUE(DialogGone());

    // Opened on the own character: no name; inviting without one tells the player and closes.
    dialog = Open(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Name()->GetText(), "");
    ASSERT_TRUE(Invite());
    EXPECT_EQ(Box(), "请先选择一位玩家与你一起播放动作吧");
    EXPECT_TRUE(DialogGone());
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));

    // A posed partner is left out: with both others in a pair motion nobody is offered.
    Send(PairStart("她", "他", 101181, 1));
    ASSERT_EQ(State()->GetPlaceActor(1)->posing, 1);
    ASSERT_EQ(State()->GetPlaceActor(2)->posing, 1);
    dialog = Open(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetCandidates().empty());
    EXPECT_FALSE(InviteEnabled());
    EXPECT_TRUE(Fenced());
}

// The own player on a watcher's place (9), "她" on place 1.
class RoomPairWatcherTest : public RoomBodyClicksTest {
protected:
    RoomPairWatcherTest() : RoomBodyClicksTest("自己") {
        Room().seatPlayers[0] = nullptr;
        Room().seatStates[0] = 0;
        Room().seatPlayers[9] = own;
        Room().seatStates[9] = 1;
        Room().ownSeat = 9;
        own->gender = 1;
        own->useSlots2[2].itemId = 101181;
        SeatGuest("她", 1, 0);
        Room().masterSeat = 1;
    }
};

// From a watcher's place the dialog invites nobody, and an invitation is refused with the own
// place in the reply.
TEST_F(RoomPairWatcherTest, AWatcherInvitesNobodyAndRefusesInvitations) {
    EnterRoom();
    ASSERT_TRUE(RightClickBody(1));
    ASSERT_TRUE(ui.Click("PopBtn_InterMotion"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().FindControl("bt_yaoqing") != nullptr; }));
    EXPECT_TRUE(ui.Mgr().FindControl("bt_yaoqing")->IsDisabled());
    ASSERT_TRUE(ui.Click("bt_close"));

    Send(PairInvite("她", 1, 101182, 2));
    peer.Expect(room_pair::MSG_REPLY_REQ).U8(0).U8(1).U32(101182).U8(2).U8(9);
    EXPECT_EQ(BoxText(), "当前状态不能做交互动作！");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(State()->GetPairState().questionOpen);
}

TEST_F(RoomPairDialogTest, InvitingChecksTheChoiceInOrderThenSendsTheInvitation) {
    struct Case {
        int target;
        int row;
        std::function<void()> setUp;
        const char* text;  // null: the invitation goes out
    } cases[] = {
        {1, 3, [] {}, "请先装备交互动作卡，或去商城购买"},
        {2, 0, [] {}, "同性玩家不能播放该动作，请邀请异性玩家吧！"},
        {1, 0, [this] { her->transformKind = 1; }, "对不起，不能在变身的时候做其他动作！"},
        {1, 0, [this] { own->itemFlags[9] = 1; }, "请卸下筋斗云之后，再做交互动作！"},
        {1, 17, [this] { her->itemFlags[18] = 1; }, "该玩家装备了跷跷板，不能邀请该玩家做交互动作！"},
        {1, 0, [this] { her->itemFlags[10] = 1; }, "该玩家装备了扫把，不能邀请该玩家做交互动作！"},
        {1, 7,
         [this] {
             own->gender = 0;
             own->kindItems39[1] = 101180;
         },
         "需男性玩家邀请，才可播放该动作！"},
        {1, 25, [] {}, "请选择交互动作！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        own->gender = 1;
        own->kindItems39[1] = CPlayerInfo::EMPTY_ID;
        std::memset(own->itemFlags, 0, sizeof own->itemFlags);
        std::memset(her->itemFlags, 0, sizeof her->itemFlags);
        her->transformKind = 255;
        c.setUp();
        ASSERT_NE(Open(c.target), nullptr);
        if (c.row < 20) {
            ASSERT_TRUE(PickMotion(c.row));
        } else {
            // No row chosen: the list opens on its first row and a click always chooses one, so
            // only the list's own call stands for a choice undone.
            Motions()->ClearSel();
        }
        ASSERT_TRUE(Invite());
        EXPECT_EQ(Box(), c.text);
        ASSERT_TRUE(DialogGone());
        EXPECT_TRUE(ui.AnswerBox("Dialog-Close"));
        EXPECT_FALSE(State()->GetPairState().inviteOutstanding);
    }
    std::memset(own->itemFlags, 0, sizeof own->itemFlags);
    std::memset(her->itemFlags, 0, sizeof her->itemFlags);
    her->transformKind = 255;
    own->gender = 1;
    ASSERT_TRUE(Fenced());

    // A name on no seat goes to place 6; a good choice goes out and waits for its answer.
    ASSERT_NE(Open(1), nullptr);
    ASSERT_TRUE(TypeName("路人"));
    ASSERT_TRUE(PickMotion(17));
    peer.Expect(room_pair::MSG_INVITE_REQ).U8(6).Text("路人").U32(101255).U8(1);
    ASSERT_TRUE(Invite());
    ASSERT_TRUE(DialogGone());
    ASSERT_NE(Open(1), nullptr);
    ASSERT_TRUE(PickMotion(1));
    peer.Expect(room_pair::MSG_INVITE_REQ).U8(1).Text("她").U32(101181).U8(2);
    ASSERT_TRUE(Invite());
    ASSERT_TRUE(Fenced());
    EXPECT_TRUE(State()->GetPairState().inviteOutstanding);
    EXPECT_EQ(State()->GetPairState().inviteTarget, 1);
}

TEST_F(RoomPairDialogTest, TheInvitedPlayerRefusesWhatItCannotDoAndAsksTheRest) {
    // Refusals: the reply carries the inviter's place, the card and the sub-motion. (From a
    // watcher's place: RoomPairWatcher.)
    struct Case {
        int flag;
        const char* text;
    } cases[] = {
        {12, "请卸下吊篮之后，再做交互动作！"}, {10, "请卸下扫把之后，再做交互动作！"},
        {25, "请卸下坐骑后再做交互动作"},       {27, "请卸下尾巴后再做交互动作"},
        {30, "请卸下气球之后，再做交互动作！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(own->itemFlags, 0, sizeof own->itemFlags);
        own->itemFlags[c.flag] = 1;
        Send(PairInvite("她", 1, 101182, 2));
        peer.Expect(room_pair::MSG_REPLY_REQ).U8(0).U8(1).U32(101182).U8(2).U8(0);
        EXPECT_EQ(Box(), c.text);
        ASSERT_TRUE(Fenced());
        EXPECT_FALSE(State()->GetPairState().questionOpen);
        ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
        ui.Frames(3);
    }
    std::memset(own->itemFlags, 0, sizeof own->itemFlags);

    // A motion the table does not have is refused without a question.
    Send(PairInvite("她", 1, 555, 1));
    peer.Expect(room_pair::MSG_REPLY_REQ).U8(0).U8(1).U32(555).U8(1).U8(0);
    ASSERT_TRUE(Fenced());

    // A question; a second invitation refuses the first and asks anew; Yes accepts that one.
    Send(PairInvite("她", 1, 101181, 1));
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetKind(), 6);
    EXPECT_EQ(box->GetText(), "她邀请您播放贴面舞步交互动作,您是否愿意？");
    Send(PairInvite("%s他", 2, 101255, 1));
    peer.Expect(room_pair::MSG_REPLY_REQ).U8(0).U8(1).U32(101181).U8(1).U8(0);
    EXPECT_EQ(Box(), "%s他邀请您播放打雪仗交互动作,您是否愿意？");
    ASSERT_TRUE(Fenced());
    peer.Expect(room_pair::MSG_REPLY_REQ).U8(1).U8(2).U32(101255).U8(1).U8(0);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(Fenced());
    EXPECT_FALSE(State()->GetPairState().questionOpen);
    ui.Frames(3);

    // While the own invitation waits, an invitation is refused without a word.
    ASSERT_NE(Open(1), nullptr);
    ASSERT_TRUE(PickMotion(0));
    peer.Expect(room_pair::MSG_INVITE_REQ).AndMore();
    ASSERT_TRUE(Invite());
    ASSERT_TRUE(Fenced());
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    Send(PairInvite("他", 2, 101182, 1));
    peer.Expect(room_pair::MSG_REPLY_REQ).U8(0).U8(2).U32(101182).U8(1).U8(0);
    EXPECT_EQ(Box(), "");
    ASSERT_TRUE(Fenced());
}

TEST_F(RoomPairDialogTest, EveryAnswerToTheOwnInvitationEndsItsWait) {
    auto invite = [this] {
        ASSERT_NE(Open(1), nullptr);
        ASSERT_TRUE(PickMotion(0));
        peer.Expect(room_pair::MSG_INVITE_REQ).AndMore();
        ASSERT_TRUE(Invite());
        ASSERT_TRUE(DialogGone());
        ASSERT_TRUE(State()->GetPairState().inviteOutstanding);
    };
    struct Case {
        CMsg ack;
        const char* text;
    } cases[] = {
        {PairAck(-1), "该卡片未装备"},
        {PairAck(-2), "未找到该玩家"},
        {PairAck(-3), "玩家昵称不符"},
        {PairAck(-9), ""},
        {PairAck(0, "她", 0, 101181, 1, 1), "玩家她已经拒绝您的请求"},
        {PairAck(0, "她", 1, 101181, 1, 1), ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        invite();
        EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
        Send(c.ack);
        EXPECT_EQ(Box(), c.text);
        if (*c.text) {
            EXPECT_TRUE(ui.AnswerBox("Dialog-Close"));
            ui.Frames(3);
        }
        EXPECT_FALSE(State()->GetPairState().inviteOutstanding);
        EXPECT_EQ(State()->GetPairState().inviteTarget, -1);
    }
    // After -2 a new invitation is asked, not refused.
    invite();
    Send(PairAck(-2));
    Send(PairInvite("她", 1, 101181, 1));
    EXPECT_TRUE(State()->GetPairState().questionOpen);
    peer.Expect(room_pair::MSG_REPLY_REQ).AndMore();
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    ui.Frames(3);
    // Damaged messages change nothing.
    invite();
    CMsg cut(room_pair::MSG_INVITE_ACK);
    cut << int32_t{0} << std::string("她");
    cut.Clear();
    Send(cut);
    EXPECT_TRUE(State()->GetPairState().inviteOutstanding);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    // The invited player leaving ends the wait too; another place's leaving does not. (The room's
    // intimacy request on each leaving goes by with the entry's requests.)
    CMsg other(CStateRoom::MSG_LEAVE_ROOM_BC);
    other << uint8_t{2};
    other.Clear();
    Send(other);
    EXPECT_TRUE(State()->GetPairState().inviteOutstanding);
    CMsg left(CStateRoom::MSG_LEAVE_ROOM_BC);
    left << uint8_t{1};
    left.Clear();
    Send(left);
    EXPECT_FALSE(State()->GetPairState().inviteOutstanding);
    EXPECT_TRUE(Fenced());
}

// The love house's mode of the dialog, on its own: the love house opens it from its residents'
// menu with its two residents as the fixed pair (CohabitRunTest, by the player's clicks); here the
// dialog is made as the house makes it, and clicked as the player clicks it.
class RoomPairLoveHouseDialogTest : public RoomOwnedTest {
protected:
    RoomPairLoveHouseDialogTest() : RoomOwnedTest(PairDialogLayouts()) {
        own->gender = 1;
        own->useSlots2[2].itemId = 101181;
        state = std::make_unique<CStateRoom>();
    }
    bool PickMotion(int row) { return ui.ClickRow("dongzuoitem", row); }
    bool Invite() { return ui.Click("bt_yaoqing"); }
    CCtlEdit* Name() { return dynamic_cast<CCtlEdit*>(ui.Mgr().FindControl("PlayerName")); }
    bool InviteEnabled() {
        CCtlBase* button = ui.Mgr().FindControl("bt_yaoqing");
        return button && !button->IsDisabled();
    }
    bool Fenced() { return RoomOwnedTest::Fenced(kPairFence); }
};

TEST_F(RoomPairLoveHouseDialogTest, TheLoveHouseOffersOnlyItsFixedPartnerAndInvitesHerPlace) {
    // Without a fixed partner the love house offers nobody.
    const int32_t posed[2] = {0, 0};
    CInterMotionDlg alone(posed, 2, "她");
    alone.SetLoveHouseMode(true);
    alone.Process();
    EXPECT_TRUE(alone.GetCandidates().empty());
    EXPECT_FALSE(InviteEnabled());
    alone.Close();

    // The partner lives at the house's place 1 whatever the room seats say; her gender decides.
    CInterMotionDlg house(posed, 2, "伴侣");
    house.SetLoveHouseMode(true);
    house.SetPresetPartner("自己", "伴侣", 0, 1);
    house.Process();
    EXPECT_EQ(house.GetCandidates(), (std::vector<std::string>{"伴侣"}));
    EXPECT_EQ(Name()->GetText(), "伴侣");
    EXPECT_TRUE(InviteEnabled());
    ASSERT_TRUE(PickMotion(1));
    peer.Expect(room_pair::MSG_INVITE_REQ).U8(1).Text("伴侣").U32(101181).U8(2);
    ASSERT_TRUE(Invite());
    ASSERT_TRUE(Fenced());
    EXPECT_TRUE(house.IsClosed());

    // A male fixed partner cannot take an opposite-gender motion.
    CInterMotionDlg same(posed, 2, "他");
    same.SetLoveHouseMode(true);
    same.SetPresetPartner("自己", "他", 1, 1);
    same.Process();
    ASSERT_TRUE(PickMotion(0));
    ASSERT_TRUE(Invite());
    EXPECT_EQ(BoxText(), "同性玩家不能播放该动作，请邀请异性玩家吧！");
    EXPECT_TRUE(Fenced());
}

// --- staging on the characters ------------------------------------------------------------------

class RoomPairStagingTest : public RoomActorTest<CStateRoom> {
protected:
    RoomPairStagingTest() { LinkToPeer(); }

    void Build() {
        state = std::make_unique<CStateRoom>();
        state->CreateRoomScene(0);
        state->RebuildPlaces();
        players.AddPlayer(*records[0], true, true);
    }
    void Place(uint8_t place, float x, float y, float z) { state->GetPlaceActor(place)->SetPosition(x, y, z); }
    bool Plays(uint8_t place, int group, uint32_t index) {
        CAvatar* body = state->GetPlaceAvatar(place);
        CAnimPlayer* anim = body ? body->GetAnimPlayer() : nullptr;
        const uint8_t male = records[place]->gender != 0 ? 1 : 0;
        return anim && anim->m_pMotion && anim->m_pMotion == world.library.GetMotion(group, index, male);
    }
    void Receive(CMsg msg) { state->OnMessage(msg); }
    bool Fenced() { return RoomActorTest::Fenced(kPairFence); }
    // Ends the motion as the frame step would: the animations stop, the pass restores.
    void EndMotion() {
        for (uint8_t p = 0; p < 6; ++p)
            if (CAvatar* body = state->GetPlaceAvatar(p); body && body->GetAnimPlayer())
                body->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;
        state->UpdateActors();
    }
};

TEST_F(RoomPairStagingTest, AStartedMotionPlacesThePartnerByItsRowAndPlaysBothParts) {
    Seat(0, "甲", true);
    Seat(1, "乙", false);
    Seat(2, "丙", true);
    Build();
    struct Case {
        uint32_t card;
        uint8_t sub;
        float partnerDx;  // from the leader's place after it made room
        float yaw;
        int group;
        uint32_t leaderIndex, partnerIndex;
    } cases[] = {
        {101181, 1, 42, 270, 86, 0, 1},  {101182, 2, 36, 270, 90, 2, 3}, {101180, 2, 36, 270, 93, 2, 0},
        {101190, 1, 2, 0, 95, 0, 0},     {101197, 1, 2, 0, 100, 0, 0},  {100894, 1, 28, -90, 40, 0, 0},
        {100893, 1, -40, 90, 39, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card * 10 + c.sub);
        Place(0, -100, 0, 20);
        Place(1, 60, 0, 80);
        Receive(PairStart("甲", "乙", c.card, c.sub));
        CAvatarActor* lead = state->GetPlaceActor(0);
        CAvatarActor* partner = state->GetPlaceActor(1);
        EXPECT_EQ(lead->posing, 1);
        EXPECT_EQ(partner->posing, 1);
        EXPECT_TRUE(lead->IsInPairAction());
        EXPECT_TRUE(state->IsOwnInPairMotion());
        EXPECT_NEAR(partner->position.x - lead->position.x, c.partnerDx, 1e-3);
        EXPECT_NEAR(partner->position.z, lead->position.z, 1e-3);
        EXPECT_NEAR(lead->yaw, c.yaw, 1e-3);
        EXPECT_TRUE(Plays(0, c.group, c.leaderIndex));
        EXPECT_TRUE(Plays(1, c.group, c.partnerIndex));
        EXPECT_EQ(state->m_nPairPlaced, 1);
        // (That an arrow does not walk the held own character off: RoomWalkKeysTest, at the keyboard.)
        // The dance cards link the two.
        EXPECT_EQ(lead->pairLinked != 0, c.card >= 101190 && c.card <= 101197);
        EndMotion();
        EXPECT_EQ(lead->posing, 0);
        EXPECT_FALSE(lead->IsInPairAction());
        EXPECT_FALSE(state->IsOwnInPairMotion());
        state->UnlinkDancePartners(0);
        ASSERT_TRUE(Fenced());
    }
}

TEST_F(RoomPairStagingTest, StageMotionsUseTheSpotAndAPosedPairOrAnUnknownMotionStagesNothing) {
    Seat(0, "甲", true);
    Seat(1, "乙", false);
    Seat(3, "丁", true);
    Build();
    Place(1, 10, 0, 30);
    Place(3, 50, 0, 40);
    // Rows 18 and 19: both to the spot facing front, their places kept for the end.
    Receive(PairStart("乙", "丁", 101291, 1));
    for (uint8_t p : {1, 3}) {
        EXPECT_TRUE(SameVector(state->GetPlaceActor(p)->position, room_pair::STAGE_SPOT));
        EXPECT_NEAR(state->GetPlaceActor(p)->yaw, 0, 1e-3);
        EXPECT_TRUE(Plays(p, 128, 0));
    }
    EXPECT_FALSE(state->IsOwnInPairMotion());
    EXPECT_TRUE(SameVector(state->GetStageSavedPos(3), plat::D3DXVECTOR3(50, 0, 40)));

    // Another start naming a posed player changes nothing.
    const plat::D3DXVECTOR3 ownAt = state->GetPlaceActor(0)->position;
    Receive(PairStart("甲", "丁", 101181, 1));
    EXPECT_EQ(state->GetPlaceActor(0)->posing, 0);
    EXPECT_TRUE(SameVector(state->GetPlaceActor(0)->position, ownAt));
    EndMotion();
    EXPECT_TRUE(SameVector(state->GetPlaceActor(3)->position, plat::D3DXVECTOR3(50, 0, 40)));

    // Unknown cards, sub-motions past the card and names on no seat are not staged.
    for (CMsg msg : {PairStart("甲", "丁", 4242, 1), PairStart("甲", "丁", 101181, 4), PairStart("甲", "无人", 101181, 1)}) {
        Receive(msg);
        EXPECT_EQ(state->GetPlaceActor(0)->posing, 0);
    }
    // A female leader of a sweet motion changes places first, then the partner stands by gender.
    Place(1, 10, 0, 30);
    Place(3, 50, 0, 40);
    Receive(PairStart("乙", "丁", 100893, 1));
    EXPECT_NEAR(state->GetPlaceActor(3)->position.x - state->GetPlaceActor(1)->position.x, 40, 1e-3);
    EXPECT_TRUE(Fenced());
}

TEST_F(RoomPairStagingTest, TheSnowballLeaderSendsOneStartAndTheBallFliesOnTheClock) {
    Seat(0, "甲", true);
    Seat(1, "乙", false);
    Build();
    Place(0, 0, 0, 0);
    Place(1, -30, 40, 10);  // 50 units over x and the height
    peer.Expect(room_pair::MSG_SNOWBALL_START_REQ);
    Receive(PairStart("甲", "乙", room_pair::SNOWBALL_CARD, 1));
    ASSERT_TRUE(Fenced());
    // Neither moves; both turn by the throw; the flight takes 8 ms a unit, at most a second.
    EXPECT_TRUE(SameVector(state->GetPlaceActor(0)->position, plat::D3DXVECTOR3(0, 0, 0)));
    EXPECT_TRUE(SameVector(state->GetPlaceActor(1)->position, plat::D3DXVECTOR3(-30, 40, 10)));
    const room_pair::RoomState& pair = state->GetPairState();
    EXPECT_EQ(pair.snowballTime, 400);
    EXPECT_TRUE(pair.snowballActive);
    const float a = std::sin(30.0f / 50.0f) * 180.0f * 0.3184713375796178f;
    EXPECT_NEAR(state->GetPlaceActor(0)->yaw, 180 - a, 1e-3);
    EXPECT_NEAR(state->GetPlaceActor(1)->yaw, 360 - a, 1e-3);
    EXPECT_EQ(state->GetPlaceActor(0)->pairLinked, 1u);
    EXPECT_TRUE(Plays(0, 113, 0));
    EXPECT_TRUE(Plays(1, 112, 0));

    // The flight: half-way out, the burst for the last 100 ms and 1100 ms after, then over.
    world.Step(150);
    state->StepSnowball();
    EXPECT_TRUE(SameVector(pair.snowballEffect.GetPosition(), plat::D3DXVECTOR3(-30 * 150.0f / 400 + 30, 26 + 40 * 150.0f / 400 - 40,
                                                                                 10 * 150.0f / 400 - 10)));
    EXPECT_NEAR(pair.snowballEffect.GetScale().x, 6, 1e-4);
    world.Step(200);
    state->StepSnowball();
    EXPECT_EQ(pair.snowballEffect.GetEffectId(), room_pair::SNOWBALL_HIT_EFFECT);
    EXPECT_TRUE(SameVector(pair.snowballEffect.GetPosition(), plat::D3DXVECTOR3(0, 26, 0)));
    world.Step(1149);
    state->StepSnowball();
    EXPECT_TRUE(pair.snowballActive);
    world.Step(1);
    state->StepSnowball();
    EXPECT_FALSE(pair.snowballActive);
    EXPECT_TRUE(pair.snowballReturn);

    // The partner and the onlookers send nothing; a pair on one spot flies no time.
    EndMotion();
    players.AddPlayer(*records[1], true, true);
    Place(1, 0, 0, 0);
    Receive(PairStart("甲", "乙", room_pair::SNOWBALL_CARD, 1));
    EXPECT_EQ(pair.snowballTime, 0);
    world.Step(10);
    state->StepSnowball();
    EXPECT_EQ(pair.snowballEffect.GetEffectId(), room_pair::SNOWBALL_HIT_EFFECT);
    EXPECT_TRUE(Fenced());
}

}  // namespace
