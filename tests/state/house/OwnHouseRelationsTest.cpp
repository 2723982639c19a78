// The relation and ring replies in the own house, against a scripted server: an application of a
// kind that is neither couple nor close friend leaves the open question's applicant alone; an
// answer byte other than yes or no tells nothing; a ring past its table is told without a name
// and is not kept; ring changes of any relation but a couple are close friends'.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogLayouts.h"
#include "HouseLayouts.h"
#include "OwnHouseSession.h"
#include "RoomSessionTest.h"
#include "StateMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "state/house/StateMyHouse.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"

namespace {

constexpr uint16_t kHrrFence = 65013;

class OwnHouseRelationReadTest : public RoomSessionTest<CStateMyHouse> {
protected:
    OwnHouseRelationReadTest() : RoomSessionTest(OwnHouseAndDialogLayouts(), nullptr, OwnHouseOnlyFactory) {
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        me.FillDefaultParts();
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~OwnHouseRelationReadTest() override { ui.States().Release(); }

    void Enter() {
        ASSERT_TRUE(ui.StartState());
        for (uint16_t id : {17008, 6000, 2000, 7017, 13041}) peer.Ignore(id);
        ui.States().RequestState(CStateMyHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
    }
    bool Fenced() {
        peer.Expect(kHrrFence);
        SendToServer(CMsg(kHrrFence), 0);
        return ui.PumpUntil([&] { return peer.Done(); });
    }
    CSceneMgr scene;
    CCameraMgr cameras;
};

// A kind-2 application between the question and its answer: Yes still answers the applicant
// that was asked about (with the kind the later message wrote).
TEST_F(OwnHouseRelationReadTest, AnApplicationOfAnotherKindLeavesTheAskedApplicant) {
    Enter();
    Send(CMsg(6501) << uint8_t{0} << int32_t{1} << std::string("求者") << uint8_t{3} << std::string("誓言"));
    ASSERT_EQ(BoxText(), "玩家求者向你申请情侣:\n誓言\n你愿意吗？");
    Send(CMsg(6501) << uint8_t{2} << int32_t{1} << std::string("别人") << uint8_t{8} << std::string("别的"));
    EXPECT_EQ(BoxText(), "玩家求者向你申请情侣:\n誓言\n你愿意吗？");
    peer.Expect(6504).U8(1).Text("求者").U8(3).U8(2).Text("誓言");
    Answer("Dialog-Yes");
    EXPECT_TRUE(Fenced());
}

// Results whose answer byte is neither 1 nor 0 open no text; rings past their table are told
// without a name (couple rings end at 10) and a close-friend ring outside it is not kept.
TEST_F(OwnHouseRelationReadTest, OddAnswersAndRingsPastTheTable) {
    Enter();
    CPlayerInfo& own = *CPlayerMgr::Instance()->GetOwnPlayer();
    own.profileByteB = 2;
    const struct {
        CMsg msg;
        const char* text;
        uint8_t closeRing;
    } cases[] = {
        {CMsg(6505) << uint8_t{2} << uint8_t{0} << int32_t{1} << std::string("伴侣"), "<no box>", 2},
        {CMsg(6505) << uint8_t{1} << uint8_t{1} << int32_t{1} << std::string("伴侣"),
         "恭喜您与玩家伴侣正式成为密友。请到邮件箱领取密友礼品。", 2},
        {CMsg(6511) << uint8_t{0} << uint8_t{2} << int32_t{1} << uint8_t{5}, "<no box>", 2},
        {CMsg(6511) << uint8_t{0} << uint8_t{1} << int32_t{1} << uint8_t{11}, "情侣戒指已成功更换成。", 2},
        {CMsg(6511) << uint8_t{1} << uint8_t{1} << int32_t{1} << uint8_t{12}, "密友戒指已成功更换成。", 2},
        {CMsg(6511) << uint8_t{1} << uint8_t{1} << int32_t{1} << uint8_t{11}, "密友戒指已成功更换成恶魔之泪。", 11},
        // Any relation but a couple is told and kept as close friends.
        {CMsg(6511) << uint8_t{2} << uint8_t{0} << int32_t{-1}, "密友双方需同时在线且处于同一频道中", 11},
        {CMsg(6511) << uint8_t{2} << uint8_t{1} << int32_t{1} << uint8_t{6}, "密友戒指已成功更换成星光之恋。", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui.Mgr().CloseMessageBox();
        Send(c.msg);  // each result also asks for the own record, which the house lets through
        ASSERT_TRUE(Fenced());
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(own.profileByteB, c.closeRing);
    }
}

// A change request of any relation but a couple names the close-friend ring, and the answer
// carries the relation and the ring asked about.
TEST_F(OwnHouseRelationReadTest, AChangeRequestOfAnotherRelationNamesTheCloseFriendRing) {
    Enter();
    const struct {
        uint8_t kind, ring;
        const char* text;
    } rings[] = {{2, 6, "您的另一半希望把戒指换为星光之恋"}, {2, 11, "您的另一半希望把戒指换为恶魔之泪"},
                 {0, 11, "您的另一半希望把戒指换为"}};
    for (const auto& r : rings) {
        SCOPED_TRACE(r.text);
        Send(CMsg(6507) << int32_t{1} << r.kind << r.ring);
        EXPECT_EQ(BoxText(), r.text);
    }
    peer.Expect(6510).U8(1).U8(11).U8(0);
    Answer("Dialog-Yes");
    EXPECT_TRUE(Fenced());
}

}  // namespace
