// The partner-team service inside a running UI: invitation boxes and their answers on the link,
// notices held back during a dance, and the router's rules for the partner messages.
#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "PartnerFixture.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PartnerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"

using plat::CMsg;

namespace {

void Press(const char* name) { UiSession::Current()->Click(name); }

// A control that is absent or is not a label gives a text naming it, so a wrong name shows up as a
// readable mismatch instead of a null access.
std::string LabelText(const char* name) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label " + std::string(name) + ">";
}

// The router's view: the message as it arrives from the link.
void Route(UiSession& ui, const CMsg& arrived) {
    // The router takes a message it can change, so it gets a copy, and the caller's message stays
    // usable.
    CMsg msg = arrived;
    ui.States().OnNetMessage(msg);
}

// Gives the kind and the text in one string. Kind 7 is the box that asks for an answer, kind 1 a
// plain notice.
std::string BoxText(UiSession& ui) {
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    return box ? std::to_string(box->GetKind()) + ":" + box->GetText() : "none";
}

TEST(PartnerWiring, InvitationBoxSendsTheAnswer) {
    UiSession ui;
    CPartnerMgr mgr;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    // The answer repeats the invitation behind one byte, 1 to accept and 0 to refuse. Accepting is
    // followed by message 2000, while refusing sends nothing more. The peer checks the order as
    // well as the fields.
    peer.Expect(12013).U8(1).U32(77).Text("繁星").U16(250).Text("小明");
    peer.Expect(2000);
    peer.Expect(12013).U8(0).U32(78).Text("银河").U16(3).Text("小刚");
    Route(ui, InviteNtf(77, "繁星", 250, "小明"));
    EXPECT_EQ(BoxText(ui), "7:小明 邀请您加入 繁星 搭档队伍，是否同意？");
    ui.Frame();
    Press("Dialog-Accept");
    ui.Frame();
    EXPECT_EQ(LabelText("FangChenMi-Label"), "您已加入 繁星 搭档队伍，请在大厅单击“搭档”按钮查看。");

    // The player reads the notice and closes it before answering the next invitation.
    Route(ui, InviteNtf(78, "银河", 3, "小刚"));
    ui.Frame();
    Press("FangChenMi-OK");
    ui.Frame();
    Press("Dialog-Refuse");
    ui.Frame();
    // Sending is not finished when a button is pressed, so the link is pumped until the peer has
    // seen everything it expects.
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST(PartnerWiring, EveryRequestCarriesItsFields) {
    UiSession ui;
    CPartnerMgr mgr;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));

    // Listed in the order of the calls below, so moving a call means moving its expectation too.
    peer.Expect(12000);
    peer.Expect(12002).Text("星光");
    peer.Expect(12004).Text("月光");
    peer.Expect(12006);
    peer.Expect(12008);
    peer.Expect(12010).Text("小红");
    peer.Expect(12014);
    peer.Expect(12016).U32(9001);
    peer.Expect(12018);
    peer.Expect(12020);
    peer.Expect(12022);
    peer.Expect(12026);
    Route(ui, TeamInfoAck({}));
    ASSERT_NE(mgr.GetPartnerRecord(), nullptr);
    mgr.SendTeamInfoReq();
    // The old record goes when the request is made, so callers must be ready for null between the
    // request and its answer.
    EXPECT_EQ(mgr.GetPartnerRecord(), nullptr);  // until the answer comes
    // This request is built without a service object and sent by the caller, unlike the others,
    // which send themselves.
    SendToServer(CPartnerMgr::CreateTeamRequest("星光"), 1);
    mgr.SendCheckTeamName("月光");
    mgr.SendTransferLeader();
    mgr.SendDisband();
    mgr.SendInvite("小红");
    mgr.SendKick();
    mgr.SendPrizeExchange(9001);
    mgr.SendSignUp();
    mgr.RequestExit();
    mgr.SendLeaveTeam();
    mgr.SendContestReq();
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST(PartnerWiring, AcceptedInvitationShowsWhoAgreed) {
    UiSession ui;
    CPartnerMgr mgr;
    ASSERT_TRUE(ui.StartState());
    Route(ui, CMsg(12011) << int32_t{0} << std::string("小红"));
    EXPECT_EQ(BoxText(ui), "1:小红 已同意加入您的搭档队伍！");
    // The new member is taken from the answer's own name, so no invitation had to be sent first in
    // this test.
    EXPECT_STREQ(mgr.GetTeam().memberName, "小红");
    Route(ui, CMsg(12011) << int32_t{-4});
    EXPECT_EQ(BoxText(ui), "1:该玩家等级不足10级，无法邀请！");
}

TEST(PartnerWiring, NoticesWaitForTheDanceToEnd) {
    UiSession ui;
    CPartnerMgr mgr;
    // Gives the dissolution something to remove, so it is visible when it takes effect.
    mgr.GetTeam().teamId = 9;
    ScriptedPeer peer;  // states change only with a link
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());
    ASSERT_TRUE(ui.RunUntilState(10));
    Route(ui, InviteNtf(77, "繁星", 250, "小明"));
    Route(ui, InviteNtf(78, "银河", 3, "小刚"));  // one of a kind is enough
    Route(ui, CMsg(12028));
    // Three messages came in and two are held: the second invitation is dropped because one is
    // already waiting, and the earlier one, from 小明, is the one kept.
    EXPECT_EQ(mgr.CountHeldMessages(), 2u);
    EXPECT_EQ(BoxText(ui), "none");
    // Holding a message puts off its effect as well as its box, so until it is let go the team
    // still exists.
    EXPECT_TRUE(mgr.HasTeam());
    mgr.Update();
    EXPECT_EQ(mgr.CountHeldMessages(), 2u);

    ASSERT_TRUE(ui.RunUntilState(6));
    // Leaving the dance is not enough: nothing is let go while the new state is still loading.
    ui.State()->loading = true;
    mgr.Update();
    EXPECT_EQ(mgr.CountHeldMessages(), 2u);
    ui.State()->loading = false;

    // The newest first, one per frame.
    mgr.Update();
    EXPECT_EQ(BoxText(ui), "1:您的队长已经解散了队伍！");
    EXPECT_FALSE(mgr.HasTeam());
    mgr.Update();
    EXPECT_EQ(BoxText(ui), "7:小明 邀请您加入 繁星 搭档队伍，是否同意？");
    // The invitation is stored when it is shown, after the dissolution has cleared the team, and
    // so survives it.
    EXPECT_EQ(mgr.GetInvitation().inviteTeamId, 77);
    EXPECT_EQ(mgr.CountHeldMessages(), 0u);
}

TEST(PartnerWiring, BusyContestLobbyLeavesOnExitWithoutATeam) {
    UiSession ui;
    CPartnerMgr mgr;
    CRoomInfo room;
    room.channelGroup = 7;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());
    ASSERT_TRUE(ui.RunUntilState(4));
    // Marks the lobby as busy, which must not stop the exit handled below.
    ui.State()->loading = true;
    const int pending = ui.States().GetPendingStateId();

    mgr.GetTeam().teamId = 3;
    mgr.SetSignedUp(1);
    Route(ui, CMsg(12021) << int32_t{0});
    // The sign-up ends whether or not the state changes afterwards.
    EXPECT_FALSE(mgr.IsSignedUp());  // the service saw it first
    EXPECT_EQ(ui.States().GetPendingStateId(), pending);

    // The one difference from the first message: with no team left, the same answer now asks for
    // state 2.
    mgr.GetTeam().teamId = 0;
    Route(ui, CMsg(12021) << int32_t{0});
    EXPECT_EQ(ui.States().GetPendingStateId(), 2);
    ui.State()->loading = false;
}

}  // namespace
